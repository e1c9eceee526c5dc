// Brush pasts and perfect drifts: the rules on their own (passes, contacts,
// speeds, the repeat window; drift chains and contacts), then the watch on a
// player's car feeding the HUD's counters and tips.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "race/bonus/bonus_rules.h"
#include "race/bonus/bonus_watch.h"
#include "race/parked_cars_rig.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_rig.h"

namespace {

constexpr float kStep = kFrame;

// Slot 0 goes by from `from` to `to` metres ahead over `seconds`, `gap` metres
// off the player's side; returns the passes confirmed by `settleAt`.
struct Pass {
  float from = 4, to = -3, seconds = 0.3f, gap = 0.6f, kph = 140;
};
int run(BrushPastRule& rule, float start, const Pass& p, float contactAt = -1) {
  int counted = 0;
  for (float t = 0; t <= p.seconds + 1; t += kStep) {
    const float k = std::min(1.f, t / p.seconds);
    rule.observe(0, start + t, p.from + (p.to - p.from) * k, p.gap, p.kph);
    if (contactAt >= 0 && t >= contactAt && t < contactAt + kStep) rule.contact(0, start + t);
    counted += rule.settle(start + t);
  }
  return counted;
}

TEST(BrushPast, AFastClosePassCountsOnceAndTheSameCarAgainOnlyAfterThreeSeconds) {
  BrushPastRule rule;
  EXPECT_EQ(run(rule, 0, {}), 1);
  // Dropping back and passing again within 3 s of the first pass.
  EXPECT_EQ(run(rule, 1.4f, {}), 0);
  EXPECT_EQ(run(rule, 3.5f, {}), 1);
  // A second car counts on its own.
  rule.observe(1, 10, 2, 0.5f, 150);
  rule.observe(1, 10.1f, -1, 0.5f, 150);
  EXPECT_EQ(rule.settle(10.7f), 1);
}

TEST(BrushPast, NotWithContactNotSlowNotWideAndNotWithoutPassing) {
  struct Case {
    const char* what;
    Pass pass;
    float contactAt;
  };
  for (const Case& c :
       {Case{"touched just after", {}, 0.55f}, Case{"touched alongside", {}, 0.05f},
        Case{"under 100 km/h", {4, -3, 0.3f, 0.6f, 99}, -1}, Case{"1.5 m off", {4, -3, 0.3f, 1.5f, 140}, -1},
        Case{"stays ahead", {4, 0.5f, 0.3f, 0.6f, 140}, -1},
        Case{"far ahead, seen behind next", {30, -3, 0.01f, 0.6f, 140}, -1}}) {
    SCOPED_TRACE(c.what);
    BrushPastRule rule;
    EXPECT_EQ(run(rule, 0, c.pass, c.contactAt), 0);
  }
  // A contact half a second before the pass spoils it; one a second before does not.
  BrushPastRule rule;
  rule.contact(0, 0);
  EXPECT_EQ(run(rule, 0.3f, {4, -3, 0.3f, 0.6f, 140}), 0);
  BrushPastRule rule2;
  rule2.contact(0, 0);
  EXPECT_EQ(run(rule2, 0.8f, {4, -3, 0.3f, 0.6f, 140}), 1);
}

TEST(PerfectDrift, ALongCleanDriftCountsAtItsSwingBackIntoRun) {
  using S = PerfectDriftRule::State;
  PerfectDriftRule rule;
  EXPECT_FALSE(rule.stateChanged(S::Run, S::Drift, 0));
  EXPECT_FALSE(rule.stateChanged(S::Drift, S::DriftOver, 30));
  // A flick the other way carries the same drift on.
  EXPECT_FALSE(rule.stateChanged(S::DriftOver, S::Drift, 30));
  EXPECT_FALSE(rule.stateChanged(S::Drift, S::DriftOver, 44));
  EXPECT_TRUE(rule.stateChanged(S::DriftOver, S::Run, 44));
  EXPECT_FALSE(rule.drifting());

  struct Case {
    const char* what;
    float distance;
    bool contact;
    S end;
    bool counts;
  };
  for (const Case& c :
       {Case{"short", 39.5f, false, S::Run, false}, Case{"a barrier", 80, true, S::Run, false},
        Case{"took off", 80, false, S::Empty, false}, Case{"exactly 40 m", 40, false, S::Run, true}}) {
    SCOPED_TRACE(c.what);
    PerfectDriftRule r;
    r.stateChanged(S::Run, S::Drift, 0);
    if (c.contact) r.contact();
    r.stateChanged(S::Drift, S::DriftOver, c.distance);
    EXPECT_EQ(r.stateChanged(S::DriftOver, c.end, c.distance), c.counts);
  }
  // A contact before the drift began spoils nothing.
  PerfectDriftRule r;
  r.contact();
  r.stateChanged(S::Run, S::Drift, 0);
  EXPECT_TRUE(r.stateChanged(S::Drift, S::Run, 50));
}

// ---- the watch on a car -----------------------------------------------------------

// The player's car with the watch on it, and one other car beside it.
struct WatchRig : racetest::ParkedCarsRig {
  XCarController* me = nullptr;
  XCarController* other = nullptr;
  XBonusWatch* watch = nullptr;

  WatchRig() {
    hud.raceSwitches.isReady = true;
    me = parked({0, 0, 0});
    other = parked({2.7f, 0, 4});
    watch = me->object().addComponent<XBonusWatch>();
    watch->watch(&other, 1);
    world->frame(kStep);
  }
  // With its controller off: the test sets its speed and moves it.
  XCarController* parked(const sl::Vec3& at) {
    XCarController* c = parkedCar(at);
    c->setEnabled(false);
    return c;
  }
};

TEST(BonusWatch, ThePlayerPassingACarCloseAndFastEarnsABrushPastTip) {
  WatchRig rig;
  rig.me->drive.currentSpeedKPH = 130;
  rig.frames(0.1f);
  rig.other->object().transform().setPosition({2.7f, 0, -1});
  rig.frames(0.6f);
  EXPECT_EQ(rig.hud.brushPastCount, 1);
  EXPECT_EQ(rig.hud.tips, std::vector<TipType>{TipType::BrushPast});
}

TEST(BonusWatch, ACarOnTheRoadBelowIsNotPassed) {
  WatchRig rig;
  rig.me->drive.currentSpeedKPH = 130;
  rig.other->object().transform().setPosition({2.7f, -9, 4});
  rig.frames(0.1f);
  rig.other->object().transform().setPosition({2.7f, -9, -1});
  rig.frames(0.6f);
  EXPECT_EQ(rig.hud.brushPastCount, 0);
}

TEST(BonusWatch, ACarContactSpoilsTheBrushPastAndABarrierThePerfectDrift) {
  WatchRig rig;
  rig.me->drive.currentSpeedKPH = 130;
  rig.frames(0.1f);
  rig.other->object().transform().setPosition({2.7f, 0, -1});
  rig.frames(0.2f);
  sl::Collision c;
  c.object = &rig.other->object();
  rig.watch->onCollisionEnter(c);
  rig.frames(0.6f);
  EXPECT_EQ(rig.hud.brushPastCount, 0);

  using CS = XCarController::CarState;
  auto drift = [&](bool barrier) {
    rig.me->SetState(CS::Drift);
    rig.me->drift.curDriftDis = 45;
    if (barrier) {
      sl::SceneObject* wall = rig.world->createObject("Barrier");
      wall->setTag(XReadOnly::ROAD_SIDE_FLAG);
      sl::Collision w;
      w.object = wall;
      rig.watch->onCollisionEnter(w);
    }
    rig.me->SetState(CS::DriftOver);
    rig.me->SetState(CS::Run);
  };
  drift(true);
  EXPECT_EQ(rig.hud.perfectDrift, 0);
  drift(false);
  EXPECT_EQ(rig.hud.perfectDrift, 1);
  EXPECT_EQ(rig.hud.tips, std::vector<TipType>{TipType::PerfectDrift});
}

}  // namespace

namespace {

// A real drift on the vehicle tests' flat road, watched.
struct DrivenWatch : vehicletest::CarRig {
  DrivenWatch() {
    car->object().addComponent<XBonusWatch>();
    driveUpTo(90);
    steer(1);
    frames(2);
  }
  // Drifts for `steps` physics steps, then lets the body swing back into Run.
  void drift(int steps) {
    setBrake(true);
    frames(1);
    setBrake(false);
    frames(steps);
    steer(0);
    for (int i = 0; i < 300 && car->drive.state != vehicletest::State::Run; ++i) frames(1);
  }
};

TEST(BonusWatch, ARealDriftCountsWhenItIsLongEnough) {
  {
    DrivenWatch rig;
    rig.drift(20);
    EXPECT_EQ(rig.car->drive.state, vehicletest::State::Run);
    EXPECT_LT(rig.car->drift.curDriftDis, PerfectDriftRule::kMinDistance);
    EXPECT_EQ(rig.hud.perfectDrift, 0);
  }
  DrivenWatch rig;
  rig.drift(150);
  EXPECT_EQ(rig.car->drive.state, vehicletest::State::Run);
  EXPECT_GE(rig.car->drift.curDriftDis, PerfectDriftRule::kMinDistance);
  EXPECT_EQ(rig.hud.perfectDrift, 1);
}

}  // namespace
