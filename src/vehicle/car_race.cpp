// The car's lap and rank bookkeeping and its release at the start. What the
// race makes of a lap, a rank or a knock-out goes to the race's progress.
#include <algorithm>

#include "platform/anim/tween.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"

namespace {
constexpr float kStartSmokeTime = 2;                  // s of smoke at the start
constexpr float kAINitroMin = 0.5f, kAINitroMax = 3;  // s after the start
constexpr float kLapDebounce = 0.1f;                  // s: crossings closer than this count once
constexpr float kRankShowEpsilon = 0.05f;             // s left of showRankDelay that still hides ranks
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
  if (race.lapUpdating) return;
  race.lapUpdating = true;
  sl::Ref<XCarController> self = ref<XCarController>();
  sl::tween::delay(*this, kLapDebounce).onComplete([self] {
    if (XCarController* car = self.get()) car->race.lapUpdating = false;
  });
  // A lap counts only with every node but one collected: a car that skipped
  // part of the track, or is crossing the line at the start, gains nothing.
  const XRoadSystem* road = roadSystem ? roadSystem.get() : context().road();
  const int nodes = road ? road->nodeCount() : 0;
  if (static_cast<int>(race.curLapDetectList.size()) < nodes - 1) return;
  race.curLap = std::max(0, race.curLap + addLap);
  race.curLapDetectList.clear();
  context().progress().lapCompleted(*this);
}

void XCarController::updateRankIdx(int idx) {
  if (race.eliminated || isAI || race.showRankDelay >= kRankShowEpsilon || idx == race.rankIdx) return;
  context().progress().rankShown(*this, idx);
  if (idx < race.rankIdx) {
    const int r = world().random().range(0, 100);
    context().audio().playSound(r <= 24 ? "voice_fly" : r <= 49 ? "voice_good_1" : "voice_unbelievebal");
  }
  race.rankIdx = idx;
}

void XCarController::elimination() {
  race.eliminated = true;
  if (isAI) object().setActive(false);
  context().progress().carEliminated(*this);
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
