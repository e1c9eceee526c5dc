// The car's lap and rank bookkeeping and its release at the start.
//
// The release (readyGo) and the node lists are complete; lap validation,
// ranking and elimination hold only what a car alone can do until the race
// director's progress work lands.
#include <algorithm>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "vehicle/car_controller.h"

namespace {
constexpr float kStartSmokeTime = 2;                  // s of smoke at the start
constexpr float kAINitroMin = 0.5f, kAINitroMax = 3;  // s after the start
}  // namespace

void XCarController::readyGo() {
  if (rigid) rigid->setKinematic(false);
  autoGas = true;
  setEnabled(true);
  initState();
  SetState(CarState::Run);
  startRoutine([](XCarController* car) -> sl::Routine {
    co_await sl::WaitSeconds{car->showRankDelay};
    car->showRankDelay = 0;
  }(this));
  if (isAI) {
    const float delay = world().random().range(kAINitroMin, kAINitroMax);
    startRoutine([](XCarController* car, float wait) -> sl::Routine {
      co_await sl::WaitSeconds{wait};
      car->setNitroState(NosState::Step1, false);
    }(this, delay));
  }
  if (!isObstacleCar()) {
    firstStartSmokeTime = kStartSmokeTime;
    showStartSmoke();
  }
}

void XCarController::addDetectedPoint(int idx) {
  if (std::find(curLapDetectList.begin(), curLapDetectList.end(), idx) != curLapDetectList.end()) return;
  curLapDetectList.push_back(idx);
  totalLapDetectList.push_back(idx);
}

void XCarController::removeDetectedPoint(int idx) {
  auto it = std::find(curLapDetectList.begin(), curLapDetectList.end(), idx);
  if (it == curLapDetectList.end()) return;
  curLapDetectList.erase(it);
  auto t = std::find(totalLapDetectList.begin(), totalLapDetectList.end(), idx);
  if (t != totalLapDetectList.end()) totalLapDetectList.erase(t);
}

void XCarController::updateLap(int addLap) {
  curLap = std::max(0, curLap + addLap);
  curLapDetectList.clear();
}

void XCarController::updateRankIdx(int idx) {
  if (eliminated || isAI || showRankDelay >= 0.05f || idx == rankIdx) return;
  rankIdx = idx;
}

void XCarController::elimination() {
  eliminated = true;
  if (isAI) object().setActive(false);
}

void XCarController::goDie() {
  totalNitro = 100;
  if (!rigid || rigid->isKinematic()) return;
  sl::Vec3 flat(runningForward.x, 0, runningForward.z);
  const sl::Vec3 v = rigid->velocity();
  const sl::Vec3 h = flat * topSpeed();
  rigid->setVelocity(sl::Vec3(h.x, v.y, h.z));
}

bool XCarController::raceClockRunning() const { return !eliminated; }

bool XCarController::isObstacleCar() const {
  // Traffic cars are told apart by their AI driver's traffic mode; until the
  // AI driver exists every car is a racer.
  return false;
}
