// The drive model: set-up and freeze, steering, acceleration by state, the
// speed clamps and the velocity write.
#include <cmath>

#include "car_rig.h"
#include "core/config/read_only.h"
#include "platform/render/mesh_renderer.h"

namespace vehicletest {
namespace {

TEST(CarLifecycle, NewCarIsEmptyWithThirtyNitroThenFreezesAfterTwoSeconds) {
  CarRig rig(false, false);
  rig.frames(1);
  XCarController& car = *rig.car;
  EXPECT_EQ(car.drive.state, State::Empty);
  EXPECT_FLOAT_EQ(car.drift.totalNitro, 0.3f * XReadOnly::MAX_NITRO);
  EXPECT_EQ(car.drive.currentSpeedKPH, 0);
  EXPECT_TRUE(car.enabled());
  EXPECT_FALSE(car.rigid->isKinematic());

  rig.frames(95);  // 1.92 s: still settling
  EXPECT_TRUE(car.enabled());
  // Ten more frames make 106 in total, or 2.12 s, just past the two-second limit. Together with
  // the check at 1.92 s this pins the moment of the freeze to a narrow window.
  rig.frames(10);
  EXPECT_FALSE(car.enabled());
  EXPECT_TRUE(car.rigid->isKinematic());
  EXPECT_FALSE(car.drive.autoGas);
  const sl::Vec3 frozenAt = car.trans->position();
  // The HUD's ready flag is raised while the car is frozen, and the position must still be
  // identical 100 frames later. The flag alone does not release the car; readyGo() below does.
  rig.hud.raceSwitches.isReady = true;
  rig.frames(100);
  EXPECT_EQ(car.trans->position(), frozenAt) << "waits frozen until the start";

  car.readyGo();
  EXPECT_EQ(car.drive.state, State::Run);
  EXPECT_TRUE(car.drive.autoGas);
  rig.frames(50);
  EXPECT_GT(car.drive.currentSpeedKPH, 10) << "the engine pulls by itself once released";
}

TEST(CarLifecycle, SettledCarRestsOnItsSprings) {
  CarRig rig(false, false);
  rig.frames(100);
  for (auto* s : {rig.car->suspensionFL.get(), rig.car->suspensionRR.get()}) {
    EXPECT_TRUE(s->isTouchGround);
    // Hit distance less wheel radius is the spring's present length, and dividing by dampTravel
    // gives the share still extended. A spring at half its travel yields 1 - 0.5 = 0.5. The bounds
    // leave room for tuning but reject a spring that hangs loose or is nearly bottomed out.
    const float compression = 1 - (s->hitGround.distance - s->wheelRadius) / s->dampTravel;
    EXPECT_GT(compression, 0.2f);
    EXPECT_LT(compression, 0.8f);
  }
}

TEST(CarSteering, NoSteerInputNeitherTurnsNorRollsNorDrags) {
  CarRig rig;
  rig.driveUpTo(60);
  // A tiny value instead of zero, so the test exercises the dead zone's threshold and not just the
  // case of no input.
  rig.steer(0.000005f);  // inside the dead zone
  const float yaw = rig.yaw();
  for (int i = 0; i < 10; ++i) {
    // Called directly, without rig.frames, so the yaw and drag checked here come from the drive
    // step and not from a running world.
    rig.car->DriveStep();
    EXPECT_EQ(rig.car->drive.accExtend, 0);
  }
  EXPECT_NEAR(rig.yaw(), yaw, 1e-4f);
  EXPECT_FALSE(rig.car->drive.steering);
  EXPECT_EQ(rig.car->drive.steerDirection, Dir::None);
  EXPECT_EQ(rig.car->BodyMeshes->transform().localRotation(), sl::Quat(1, 0, 0, 0));
}

TEST(CarSteering, DragIsHalfThePreviousAccelerationTimesCosPlusATenthOfPeak) {
  CarRig rig;
  rig.driveUpTo(50);
  rig.steer(0.6f);
  // These inputs must be read before DriveStep, because the step replaces the acceleration and
  // velocity they come from. Reading them afterwards would compare the drag with the wrong step's
  // values.
  XCarController& car = *rig.car;
  // Everything the drag depends on, as the step will find it.
  const float previous = car.drive.currentAcceleration;
  const float peak = car.drive.curMaxAcceleration;
  const float speed = glm::length(car.rigid->velocity());
  const float lim = car.drive.steerLimitCurve.evaluate(speed / car.topSpeed());
  const float angle = car.drive.maxSteerAngle * lim * 0.6f * 1.5f;  // the player's gain
  // With a previous acceleration near zero the halved term would vanish, and the check would pass
  // on the peak term alone.
  ASSERT_GT(std::fabs(previous), 1) << "a drag test needs an acceleration to halve";
  car.DriveStep();
  EXPECT_NEAR(car.drive.steerAngle, angle, 1e-4f);
  // Drag carries a minus sign because it works against the pull. With a previous acceleration of
  // 10, a peak of 20 and an angle near zero it is -(5 + 2) = -7. The cosine needs radians, hence
  // the conversion from the angle in degrees.
  EXPECT_NEAR(car.drive.accExtend, -(previous * 0.5f * std::cos(angle * sl::kDeg2Rad) + peak * 0.1f), 1e-4f);
  EXPECT_EQ(car.drive.steerDirection, Dir::Right);
}

TEST(CarSteering, SteeringRightTurnsRightAndRollsTheBodyOut) {
  CarRig rig;
  rig.driveUpTo(40);
  rig.steer(1);
  const float yaw = rig.yaw();
  rig.frames(10);
  EXPECT_GT(sl::deltaAngle(yaw, rig.yaw()), 1) << "a positive steer value turns the nose right";
  EXPECT_GT(rig.car->BodyMeshes->transform().localEulerAngles().z, 0);
}

TEST(CarSteering, AISteerAngleIsTwoThirdsOfThePlayers) {
  CarRig player(false);
  CarRig ai(true);
  // Both cars get the same speed, the same zero acceleration and the same steer value, which
  // leaves the AI flag as the difference between them.
  for (CarRig* r : {&player, &ai}) {
    r->setSpeed(15);
    r->car->drive.currentAcceleration = 0;
    r->steer(0.5f);
    r->car->DriveStep();
  }
  // Guards the division below: two unsteered cars would give a meaningless ratio instead of a
  // clear failure.
  ASSERT_NE(ai.car->drive.steerAngle, 0);
  // The same rule seen from the other side: if the player steers 30 degrees the AI steers 20, and
  // 30 / 20 = 1.5.
  EXPECT_NEAR(player.car->drive.steerAngle / ai.car->drive.steerAngle, 1.5f, 1e-4f);
}

TEST(CarDriving, AtTopSpeedInRunTheSpeedStaysExactlyTheTopSpeed) {
  CarRig rig;
  XCarController& car = *rig.car;
  // Starting 5 m/s above the limit makes the clamp do visible work in a single step.
  rig.setSpeed(car.topSpeed() + 5);
  car.DriveStep();
  EXPECT_EQ(car.drive.currentAcceleration, 0);
  EXPECT_FLOAT_EQ(car.drive.currentSpeed, car.topSpeed());
  // The reading and the body are checked separately: currentSpeed above, and here the horizontal
  // velocity actually written to the rigid body, whose limit is the original top speed plus the
  // current nitro speed.
  EXPECT_NEAR(rig.horizontalSpeed(), car.drive.originTopSpeed_ + car.drift.currentNitroSpeed, 1e-3f);
}

TEST(CarDriving, StalledCarIsResetOnThe101stSlowStepAndNotBefore) {
  CarRig rig;
  XCarController& car = *rig.car;
  // The velocity is zeroed before every step because a step may itself set the car moving. Without
  // that the car would pull away and the count of slow steps would restart.
  auto blocked = [&] {
    car.rigid->setVelocity(sl::Vec3(0));  // held against a wall
    car.DriveStep();
  };
  // One hundred slow steps bring the count to 100 without a reset. The next one triggers it, which
  // puts the count back to 0 and starts the blinking.
  for (int i = 0; i < 100; ++i) blocked();
  EXPECT_EQ(car.contact.stayHitObstacleCount, 100);
  EXPECT_FALSE(car.contact.flashing);
  blocked();
  EXPECT_EQ(car.contact.stayHitObstacleCount, 0);
  EXPECT_TRUE(car.contact.flashing) << "the reset starts the blinking";

  // Ends the blinking from the first half before a new count begins. Sixty slow steps stay well
  // under the limit, so the zero at the end can come from the faster step and not from another
  // reset.
  car.flashCar(false);
  for (int i = 0; i < 60; ++i) blocked();
  rig.setSpeed(5);
  car.DriveStep();
  EXPECT_EQ(car.contact.stayHitObstacleCount, 0) << "one faster step restarts the count";
}

TEST(CarDriving, BrakingFromStandstillReversesAndTheReverseReadingStopsAtMinus20) {
  CarRig rig;
  XCarController& car = *rig.car;
  car.rigid->setVelocity(sl::Vec3(0));
  rig.setBrake(true);
  car.DriveStep();
  EXPECT_EQ(car.drive.state, State::Reverse) << "on the first step";
  // The minimum is tracked over every frame, since the cap has to hold throughout the 600 frames
  // (12 s) and not just at the end. Reverse speed reads as negative, so the cap is compared with
  // its sign flipped.
  float lowest = 0;
  for (int i = 0; i < 600; ++i) {
    rig.frames(1);
    lowest = std::min(lowest, car.drive.currentSpeed);
  }
  EXPECT_GE(lowest, -XCarController::kReverseSpeedCap);
  EXPECT_LT(lowest, -5) << "holding the brake keeps accelerating backwards";

  rig.setBrake(false);
  // The loop ends as soon as the car leaves Reverse. The bound of 400 frames turns a car stuck in
  // reverse into a failed check instead of an endless test.
  for (int i = 0; i < 400 && car.drive.state == State::Reverse; ++i) rig.frames(1);
  EXPECT_EQ(car.drive.state, State::Run) << "released, the speed comes back through zero";
}

TEST(CarDriving, VelocityWriteNeverFallsFasterThan15) {
  CarRig rig;
  // The fall speed is set by hand and followed by a bare DriveStep, so no gravity is added in
  // between: -40 must come out as -15, while -3 must pass through unchanged.
  rig.car->rigid->setVelocity({0, -40, 0});
  rig.car->DriveStep();
  EXPECT_FLOAT_EQ(rig.car->rigid->velocity().y, -15);
  rig.car->rigid->setVelocity({0, -3, 0});
  rig.car->DriveStep();
  EXPECT_FLOAT_EQ(rig.car->rigid->velocity().y, -3) << "slower falls are the physics engine's";
}

TEST(CarStates, SetStateWithTheCurrentStateRaisesNothing) {
  CarRig rig;
  XCarController& car = *rig.car;
  std::vector<State> seen;
  // The listener runs before drive.state is written, so code hooked to this event must use its
  // argument for the new state and drive.state for the old one.
  car.OnStateChanged.add([&](State s) {
    EXPECT_NE(car.drive.state, s) << "listeners still see the old state";
    seen.push_back(s);
  });
  car.SetState(State::Run);
  EXPECT_TRUE(seen.empty());
  car.SetState(State::Empty);
  // Repeating the call is the point: two requests for Empty must produce one event.
  car.SetState(State::Empty);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], State::Empty);
}

TEST(CarStates, WithoutAutoGasTheGasInputDecides) {
  CarRig rig;
  XCarController& car = *rig.car;
  // Switches off the automatic pull that readyGo() turned on, so the state has to come from the
  // gas input. With none bound the car falls to Empty; a value of 0.5 brings it back to Run.
  car.drive.autoGas = false;
  car.DriveStep();
  EXPECT_EQ(car.drive.state, State::Empty) << "no gas input bound";
  sl::SceneObject* g = rig.world.createObject("Gas");
  auto* gas = g->addComponent<XAICarInput>();
  car.inputGas = gas->ref<XCarInput>();
  gas->inputValue = 0.5f;
  car.DriveStep();
  EXPECT_EQ(car.drive.state, State::Run);
}

TEST(CarFrame, PausedCarDoesNoWork) {
  CarRig rig;
  rig.driveUpTo(30);
  rig.hud.raceSwitches.gamePause = true;
  // Frames keep running during the pause, so an unchanged step counter shows that the car skipped
  // its work, not merely that its speed happened to stay level.
  const long steps = rig.car->drive.framecount;
  const float speed = rig.car->drive.currentSpeed;
  rig.frames(20);
  EXPECT_EQ(rig.car->drive.framecount, steps);
  EXPECT_EQ(rig.car->drive.currentSpeed, speed);
}

}  // namespace
}  // namespace vehicletest

namespace vehicletest {
namespace {

TEST(CarSetup, MapMarkerLightsAndHighSpeedEffectByKindOfCar) {
  // One row each for the player, a racing AI and a traffic car. The marker height and colour of
  // the traffic row are placeholders, as the loop skips them for a hidden marker.
  struct Case {
    bool ai, traffic, night;
    float markerY;
    sl::Color markerColor;
  } cases[] = {{false, false, true, 150, XReadOnly::PLAYER_MAP_COLOR},
               {true, false, false, 100, XReadOnly::RACER_MAP_COLOR},
               {true, true, false, 0, {}}};
  for (const Case& c : cases) {
    CarRig rig(c.ai, false);
    // Both flags are set before the first frame because the car's set-up reads them there. Setting
    // them later would leave the marker and lights as first chosen.
    rig.car->fx.nightLightOn = c.night;
    rig.car->race.obstacleCar = c.traffic;  // as the AI driver marks a traffic car
    rig.frames(1);
    XCarController& car = *rig.car;
    sl::SceneObject* marker = car.object().find("MapCarPoint");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->activeSelf(), !c.traffic) << "traffic cars are not on the map";
    if (!c.traffic) {
      EXPECT_EQ(marker->transform().localPosition().y, c.markerY);
      EXPECT_EQ(marker->getComponent<sl::MeshRenderer>()->material->color, c.markerColor);
    }
    EXPECT_EQ(car.nightLightL->activeSelf(), c.night);
    EXPECT_EQ(car.nightLightR->activeSelf(), c.night);
    EXPECT_FALSE(car.frontLightL->activeSelf());
    EXPECT_FALSE(car.fastSpeedFx->activeSelf());
    EXPECT_FALSE(car.brakeLightL->activeSelf());
    // Start smoke is checked after the release, since the smoke belongs to the start and not to
    // the set-up.
    rig.settleAndRelease();
    EXPECT_EQ(car.fx.firstStartSmokeTime > 0, !c.traffic) << "only racers smoke at the start";
  }
}

TEST(CarSetup, RebindingTheNitroInputNeverDoublesThePressHandler) {
  CarRig rig;
  // Two rebinds in a row would leave extra handlers if the old one were not removed first. One
  // press would then advance the nitro twice, past Step1. The handler count checks the same rule
  // directly.
  rig.car->resetInputNitro();
  rig.car->resetInputNitro();
  rig.pressNitro();
  EXPECT_EQ(rig.car->drift.nitroState, Nos::Step1) << "one press is one stage, not two";
  EXPECT_EQ(rig.nitro->OnPressDown.count(), 1);
}

}  // namespace
}  // namespace vehicletest
