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
  drive.autoGas = true;
  setEnabled(true);
  initState();
  SetState(CarState::Run);
  startRoutine([](XCarController* car) -> sl::Routine {
    co_await sl::WaitSeconds{car->race.showRankDelay};
    car->race.showRankDelay = 0;
  }(this));
  if (isAI) {
    const float delay = world().random().range(kAINitroMin, kAINitroMax);
    startRoutine([](XCarController* car, float wait) -> sl::Routine {
      co_await sl::WaitSeconds{wait};
      car->setNitroState(NosState::Step1, false);
    }(this, delay));
  }
  if (!isObstacleCar()) {
    fx.firstStartSmokeTime = kStartSmokeTime;
    showStartSmoke();
  }
}

void XCarController::addDetectedPoint(int idx) {
  if (std::find(race.curLapDetectList.begin(), race.curLapDetectList.end(), idx) !=
      race.curLapDetectList.end())
    return;
  race.curLapDetectList.push_back(idx);
  race.totalLapDetectList.push_back(idx);
}

void XCarController::removeDetectedPoint(int idx) {
  auto it = std::find(race.curLapDetectList.begin(), race.curLapDetectList.end(), idx);
  if (it == race.curLapDetectList.end()) return;
  race.curLapDetectList.erase(it);
  auto t = std::find(race.totalLapDetectList.begin(), race.totalLapDetectList.end(), idx);
  if (t != race.totalLapDetectList.end()) race.totalLapDetectList.erase(t);
}

void XCarController::updateLap(int addLap) {
  race.curLap = std::max(0, race.curLap + addLap);
  race.curLapDetectList.clear();
}

void XCarController::updateRankIdx(int idx) {
  if (race.eliminated || isAI || race.showRankDelay >= 0.05f || idx == race.rankIdx) return;
  race.rankIdx = idx;
}

void XCarController::elimination() {
  race.eliminated = true;
  if (isAI) object().setActive(false);
}

void XCarController::goDie() {
  drift.totalNitro = 100;
  if (!rigid || rigid->isKinematic()) return;
  sl::Vec3 flat(drive.runningForward.x, 0, drive.runningForward.z);
  const sl::Vec3 v = rigid->velocity();
  const sl::Vec3 h = flat * topSpeed();
  rigid->setVelocity(sl::Vec3(h.x, v.y, h.z));
}

bool XCarController::raceClockRunning() const { return context().progress().raceClockRunning(*this); }
