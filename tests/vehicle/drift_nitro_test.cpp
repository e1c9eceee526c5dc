// Drift entry, swing-out, swing-back and flick; the tank; the two nitro stages.
#include <cmath>

#include "car_rig.h"
#include "core/config/read_only.h"

namespace vehicletest {
namespace {

// A car at drift speed, steering right.
struct DriftRig : CarRig {
  // The base has already released the car. Two frames of steering follow, so the car has taken up
  // the steering before any test touches the brake.
  DriftRig() {
    driveUpTo(90);
    steer(1);
    frames(2);
  }
  // Brake down for one step (a drift starts), then released.
  void tapBrake() {
    setBrake(true);
    frames(1);
    // This only writes the input; the car sees the release at the next frame the test runs.
    setBrake(false);
  }
};

TEST(CarDrift, StartsOnlyWhenTheBrakeGoesDownWhileSteering) {
  DriftRig rig;
  rig.tapBrake();
  EXPECT_EQ(rig.car->drive.state, State::Drift);
  EXPECT_EQ(rig.car->drift.driftDirection, Dir::Right);

  // The opposite order: the brake has been down for three steps when the steering begins, so the
  // moment of pressing is past and no drift may start.
  CarRig held;
  held.driveUpTo(90);
  held.setBrake(true);
  held.frames(3);
  held.steer(1);
  held.frames(3);
  EXPECT_NE(held.car->drive.state, State::Drift) << "brake held before steering";
}

TEST(CarDrift, BodySwingsOutToExactlyTheDriftAngleAndNeverOvershoots) {
  DriftRig rig;
  rig.tapBrake();
  float most = 0;
  // 60 steps are 1.2 s, long enough to reach the full angle and then stay on it, where an
  // overshoot would show in the maximum.
  for (int i = 0; i < 60; ++i) {
    rig.frames(1);
    ASSERT_EQ(rig.car->drive.state, State::Drift) << "step " << i;
    most = std::max(most, rig.car->CalcCarAngle());
  }
  EXPECT_LE(most, rig.car->drift.driftCarAngleMax + 0.01f);
  EXPECT_NEAR(rig.car->CalcCarAngle(), 30, 0.05f);
  EXPECT_TRUE(rig.car->drift.driftInMaxAngle);
}

TEST(CarDrift, ReleasingTheSteeringSwingsBackIntoRun) {
  DriftRig rig;
  rig.tapBrake();
  rig.frames(30);
  rig.steer(0);
  rig.frames(1);
  EXPECT_EQ(rig.car->drive.state, State::DriftOver);
  EXPECT_GT(rig.car->drift.driftOverAngle, 0);
  float last = rig.car->CalcCarAngle();
  int steps = 0;
  // The limit of 300 steps, 6 s, turns a swing-back that never ends into a failed check and not a
  // hang.
  while (rig.car->drive.state == State::DriftOver && steps < 300) {
    rig.frames(1);
    const float a = rig.car->CalcCarAngle();
    // The last step may already have gone over to Run, where the angle no longer has to shrink, so
    // it is left out of the comparison.
    if (rig.car->drive.state == State::DriftOver) {
      EXPECT_LT(a, last + 1e-3f) << "the gap only closes";
    }
    last = a;
    ++steps;
  }
  EXPECT_EQ(rig.car->drive.state, State::Run);
  EXPECT_LT(std::fabs(rig.car->CalcCarAngle()), 3);
}

TEST(CarDrift, FlickIntoTheOppositeDriftKeepsTheDriftDistance) {
  DriftRig rig;
  rig.tapBrake();
  rig.frames(40);
  const float before = rig.car->drift.curDriftDis;
  EXPECT_GT(before, 5);
  // The flick takes two steps: the first leaves the right-hand drift for DriftOver, the second
  // enters the left-hand one.
  rig.steer(-1);  // the other way while the body is still well out
  rig.frames(1);
  EXPECT_EQ(rig.car->drive.state, State::DriftOver);
  rig.frames(1);
  ASSERT_EQ(rig.car->drive.state, State::Drift);
  EXPECT_EQ(rig.car->drift.driftDirection, Dir::Left);
  // Angles are signed: a drift to the right ends at +30 and one to the left at -30.
  EXPECT_EQ(rig.car->drift.driftCarAngleEnd, -30);
  // A new drift after a pause would count from zero; a flick has to carry the distance on.
  EXPECT_GE(rig.car->drift.curDriftDis, before);
  float angle = 0;
  for (int i = 0; i < 300 && rig.car->drive.state == State::Drift; ++i) {
    rig.frames(1);
    angle = rig.car->CalcCarAngle();
    // -30 is the far limit on this side, so anything below it beyond rounding is an overshoot.
    ASSERT_GE(angle, -30.01f);
    if (std::fabs(angle + 30) < 0.05f) break;
  }
  EXPECT_NEAR(angle, -30, 0.05f) << "the body swings through to the other side's angle";
}

TEST(CarDrift, TenMetresOfDriftAddOneUnitAndTheTankStopsAt100) {
  CarRig rig;
  XCarController& car = *rig.car;
  const float tank = car.drift.totalNitro;
  // Moves the remembered point 10 m behind the car, so a single update sees exactly 10 m of drift
  // without driving them.
  car.drift.lastDriftPos = car.trans->position() - car.trans->forward() * 10.f;
  car.updateDriftDis();
  EXPECT_NEAR(car.drift.totalNitro, tank + 1, 1e-4f);
  EXPECT_NEAR(car.drift.curDriftDis, 10, 1e-4f);

  DriftRig full;
  // 0.1 unit short of full, which 1 m of drift supplies. At about 25 m/s, 20 steps cover some 10
  // m, so without the stop the tank would pass 100.
  full.car->drift.totalNitro = 99.9f;
  full.tapBrake();
  full.frames(20);
  EXPECT_EQ(full.car->drift.totalNitro, XReadOnly::MAX_NITRO);
}

TEST(CarDrift, DriftBelowTheMinimumSpeedEndsAtItsFirstStep) {
  CarRig rig;
  rig.driveUpTo(20);
  rig.frames(5);  // the display speed is refreshed every fifth step
  ASSERT_LT(rig.car->drive.currentSpeedKPH, 35);
  rig.steer(1);
  rig.frames(2);
  rig.setBrake(true);
  rig.frames(1);
  // The drift does start at this speed; the minimum is only applied in the step that follows.
  ASSERT_EQ(rig.car->drive.state, State::Drift);
  rig.frames(1);
  EXPECT_EQ(rig.car->drive.state, State::DriftOver);
}

TEST(CarNitro, EmptyTankIgnoresThePressAndHalfAUnitBurnsOutAfterAFiftiethOfASecondOfBurning) {
  CarRig rig;
  XCarController& car = *rig.car;
  car.drift.totalNitro = 0;
  rig.pressNitro();
  // No frame has run: the press is handled at once inside pressNitro, so the state can be checked
  // straight away.
  EXPECT_EQ(car.drift.nitroState, Nos::None) << "an empty tank ignores the press";

  car.drift.totalNitro = 0.5f;
  rig.pressNitro();
  EXPECT_EQ(car.drift.nitroState, Nos::Step1);
  // DriveStep is called directly so that exactly one burning step passes per call. Each takes 10 *
  // 0.02 = 0.2 units: 0.5, 0.3, 0.1.
  car.DriveStep();
  car.DriveStep();  // 0.04 s of burning at 10 a second: 0.1 left
  EXPECT_EQ(car.drift.nitroState, Nos::Step1);
  // 0.1 is less than a step needs, so the tank is held at exactly 0 rather than going to -0.1, and
  // the stage ends with it.
  car.DriveStep();
  EXPECT_EQ(car.drift.nitroState, Nos::None);
  EXPECT_EQ(car.drift.totalNitro, 0);
  EXPECT_EQ(car.drive.curMaxAcceleration, car.drive.maxAcceleration);
}

TEST(CarNitro, SecondPressIsThePerfectNitroAndAThirdDoesNothing) {
  CarRig rig;
  RecordingHud& hud = rig.hud;
  XCarController& car = *rig.car;
  std::vector<Nos> seen;
  // The handler keeps a reference to seen, so it must not fire after the test body has ended.
  car.OnNosStateChanged.add([&](Nos s) { seen.push_back(s); });
  rig.pressNitro();
  rig.frames(5);
  rig.pressNitro();
  EXPECT_EQ(car.drift.nitroState, Nos::Step2);
  EXPECT_EQ(hud.perfectNitroCount, 1);
  EXPECT_EQ(hud.perfectNitroTips, 1);
  rig.pressNitro();
  EXPECT_EQ(car.drift.nitroState, Nos::Step2);
  EXPECT_EQ(hud.perfectNitroCount, 1);
  // Two entries for three presses: the third must not even send a repeated notice.
  EXPECT_EQ(seen, (std::vector<Nos>{Nos::Step1, Nos::Step2}));
  EXPECT_TRUE(car.fxAccNitro2[0]->activeSelf());
  EXPECT_FALSE(car.fxAccNitro1[0]->activeSelf());

  // Stage two burns 20 units a second and lifts the acceleration by up to 10.
  const float tank = car.drift.totalNitro;
  // 50 steps are one second, so the tank drops by 20, and that is also enough time for the
  // acceleration to reach its full extra.
  rig.frames(50);
  EXPECT_NEAR(car.drift.totalNitro, tank - 20, 0.05f);
  EXPECT_NEAR(car.drive.curMaxAcceleration, car.drive.maxAcceleration + car.drift.nitro2Acceleration, 1e-4f);
}

TEST(CarNitro, NitroStraightensADriftAndTheBrakeCancelsItWithAFlame) {
  DriftRig rig;
  rig.tapBrake();
  rig.frames(10);
  ASSERT_EQ(rig.car->drive.state, State::Drift);
  rig.pressNitro();
  // Nitro ends the drift within the press itself, without passing through DriftOver.
  EXPECT_EQ(rig.car->drive.state, State::Run);
  EXPECT_EQ(rig.car->drift.nitroState, Nos::Step1);
  // 30 steps are 0.6 s, longer than the half second a flame shows. The flame seen after braking is
  // therefore a new one.
  rig.frames(30);  // the straightening burst is over
  EXPECT_FALSE(rig.car->fxRunNitro[0]->activeSelf());

  rig.setBrake(true);
  rig.frames(1);
  EXPECT_EQ(rig.car->drift.nitroState, Nos::None);
  EXPECT_TRUE(rig.car->fxRunNitro[0]->activeSelf()) << "the boost ends with an exhaust flame";
}

TEST(CarNitro, TopSpeedBleedsBackAtTwoMetresPerSecondPerSecond) {
  CarRig rig;
  XCarController& car = *rig.car;
  rig.pressNitro();
  // 1.2 s of burning brings the added top speed to its full value, so the bleed below starts from
  // a known number.
  rig.frames(60);
  ASSERT_FLOAT_EQ(car.drift.currentNitroSpeed, car.drift.originNitroAddMaxSpeed);
  EXPECT_GT(car.topSpeed(), car.drive.originTopSpeed_);
  car.setNitroState(Nos::None, false);
  car.DriveStep();
  // 2 m/s lost per second over one step of 0.02 s is 0.04.
  EXPECT_NEAR(car.drift.currentNitroSpeed, car.drift.originNitroAddMaxSpeed - 0.04f, 1e-5f);
  // 200 steps can take off up to 8 m/s. The value must stop at exactly 0, or the top speed would
  // sink below the car's own.
  for (int i = 0; i < 200; ++i) car.DriveStep();
  EXPECT_EQ(car.drift.currentNitroSpeed, 0);
  EXPECT_FLOAT_EQ(car.topSpeed(), car.drive.originTopSpeed_);
}

TEST(CarNitro, AIPickupStartsStageOneAfterItsTimer) {
  CarRig rig(true);
  rig.frames(200);  // past the start's own nitro
  rig.car->setNitroState(Nos::None, false);
  rig.car->addNitro(10, ItemType::NitroBlue);
  EXPECT_TRUE(rig.car->fx.blueNitroEf->activeSelf());
  // 20 steps are 0.4 s, just past the 0.3 s the flash is shown.
  rig.frames(20);
  EXPECT_FALSE(rig.car->fx.blueNitroEf->activeSelf()) << "the flash shows for 0.3 s";
  bool started = false;
  // With the 20 steps above this makes 150, or 3 s, just beyond the longest wait of 2.9 s. The
  // state is looked at after each step so that a stage which soon ends again is not missed.
  for (int i = 0; i < 130 && !started; ++i) {
    rig.frames(1);
    started = rig.car->drift.nitroState == Nos::Step1;
  }
  EXPECT_TRUE(started) << "within 2.9 s";
}

}  // namespace
}  // namespace vehicletest
