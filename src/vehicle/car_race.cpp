// The car's lap and rank bookkeeping and its release at the start. What the
// race makes of a lap, a rank or a knock-out goes to CarRaceRules.
#include <algorithm>

#include "platform/anim/tween.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_race_services.h"
#include "vehicle/car_race_state.h"

namespace {
constexpr float kStartSmokeTime = 2;                  // s of smoke at the start
constexpr float kAINitroMin = 0.5f, kAINitroMax = 3;  // s after the start
constexpr float kLapDebounce = 0.1f;                  // s: crossings closer than this count once
constexpr float kRankShowEpsilon = 0.05f;             // s left of showRankDelay that still hides ranks

CarRaceRules* registeredRules = nullptr;
}  // namespace

CarRaceRules::~CarRaceRules() {
  if (registeredRules == this) registeredRules = nullptr;
}

bool CarRaceRules::clockRuns(const XCarController& car) const { return !car.eliminated; }

CarRaceRules& CarRaceRules::current() {
  static CarRaceRules silent;
  return registeredRules ? *registeredRules : silent;
}

void CarRaceRules::setCurrent(CarRaceRules* rules) { registeredRules = rules; }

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
  if (lapUpdating) return;
  lapUpdating = true;
  sl::Ref<XCarController> self = ref<XCarController>();
  sl::tween::delay(*this, kLapDebounce).onComplete([self] {
    if (XCarController* car = self.get()) car->lapUpdating = false;
  });
  // A lap counts only with every node but one collected: a car that skipped
  // part of the track, or is crossing the line at the start, gains nothing.
  const XRoadSystem* road = roadSystem ? roadSystem.get() : XRoadSystem::instance.get();
  const int nodes = road ? road->nodeCount() : 0;
  if (static_cast<int>(curLapDetectList.size()) < nodes - 1) return;
  curLap = std::max(0, curLap + addLap);
  curLapDetectList.clear();
  CarRaceRules::current().lapCompleted(*this);
}

void XCarController::updateRankIdx(int idx) {
  if (eliminated || isAI || showRankDelay >= kRankShowEpsilon || idx == rankIdx) return;
  CarRaceRules::current().rankShown(*this, idx);
  if (idx < rankIdx && CarRaceServices::playSound) {
    const int r = world().random().range(0, 100);
    CarRaceServices::playSound(r <= 24 ? "voice_fly" : r <= 49 ? "voice_good_1" : "voice_unbelievebal");
  }
  rankIdx = idx;
}

void XCarController::elimination() {
  eliminated = true;
  if (isAI) object().setActive(false);
  CarRaceRules::current().carEliminated(*this);
}

void XCarController::goDie() {
  totalNitro = 100;
  if (!rigid || rigid->isKinematic()) return;
  sl::Vec3 flat(runningForward.x, 0, runningForward.z);
  const sl::Vec3 v = rigid->velocity();
  const sl::Vec3 h = flat * topSpeed();
  rigid->setVelocity(sl::Vec3(h.x, v.y, h.z));
}

bool XCarController::raceClockRunning() const { return CarRaceRules::current().clockRuns(*this); }

bool XCarController::isObstacleCar() const {
  return CarRaceServices::isObstacleCar ? CarRaceServices::isObstacleCar(*this) : false;
}
