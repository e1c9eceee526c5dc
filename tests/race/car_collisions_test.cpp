// A car's contacts, air time, recovery and flashing: barrier hits deflected
// or not by angle and speed, the pinned and flown-too-long resets, landing,
// the reset onto the road spline, the blink, car and traffic-car hits and
// the safe-drive bonus. Contacts are handed to the car as the physics layer
// delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/object_builder.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "race/road/road_system.h"
#include "vehicle/car_rig.h"

using sl::Vec3;
using namespace vehicletest;

namespace {

// The voice lines the car asks the audio player for.
struct RecordingAudio : CarAudioLink {
  std::vector<std::string> sounds;
  void playSound(const char* name) override { sounds.push_back(name); }
};

struct CarCollisions : testing::Test {
  CarRig rig;
  RecordingHud& hud = rig.hud;
  RecordingAudio audio;
  sl::SceneObject* wall = nullptr;
  sl::SceneObject* road = nullptr;
  XRoadSystem* roadSystem = nullptr;

  CarCollisions() : rig(false) {
    wall = rig.world.createObject("Barrier");
    wall->setTag("RoadSide");
    rig.race().setAudio(&audio);
  }
  // The race holds a plain pointer to the audio member, which is destroyed before the rig because
  // it is declared after it. The link has to be cut here, while both still exist.
  ~CarCollisions() override { rig.race().setAudio(nullptr); }
  XCarController& car() { return *rig.car; }

  // A road spline running along +x at height 0 (90° yaw), lowest road at y = 0.
  void makeRoad(bool antiClockwise = false) {
    sl::SceneObject* holder = rig.world.createObject("Holder");
    // The holder stays off while the spline points and the direction are filled in, so the road
    // becomes active with both already set.
    holder->setActive(false);
    road = rig.world.createObject("Road", &holder->transform());
    auto* sp = road->addComponent<sl::SplinePath>();
    sp->spline.setPoints({{-500, 0, 0}, {500, 0, 0}}, false);
    roadSystem = road->addComponent<XRoadSystem>();
    roadSystem->antiClockwise = antiClockwise;
    holder->setActive(true);
    car().roadSystem = roadSystem->ref<XRoadSystem>();
  }
  // Moving at `kph` along the nose (+z).
  void moving(float kph) {
    // Speed is held in three places that have to agree: m/s, km/h and the body's velocity. For 108
    // km/h that is 30 m/s along the nose.
    car().drive.currentSpeed = kph / 3.6f;
    car().drive.currentSpeedKPH = kph;
    car().rigid->setVelocity(car().trans->forward() * car().drive.currentSpeed);
  }
  // A barrier contact whose wall normal makes `angle` degrees with the nose.
  sl::Collision wallHit(float angle, Vec3 rel = Vec3(0, 0, -40)) {
    sl::Collision c;
    c.object = wall;
    c.contactCount = 1;
    // 0° is a head-on hit and 90° a wall alongside on the right. The angle is taken from world +z,
    // so it equals the angle to the nose while the car faces +z. At 30° the vector is (0.5, 0,
    // 0.87), and the speed along such a wall is sin 30° = half of the whole.
    Vec3 into(std::sin(angle * sl::kDeg2Rad), 0, std::cos(angle * sl::kDeg2Rad));  // car -> wall
    c.contacts[0].normal = -into;  // the physics layer's normal points at the car
    c.contacts[0].point = car().trans->position() + into * 2.f;
    c.relativeVelocity = rel;
    return c;
  }
  sl::Collision carHit(XCarController& other, Vec3 rel) {
    sl::Collision c;
    c.object = &other.object();
    c.contactCount = 1;
    c.contacts[0].point = other.trans->position();
    c.contacts[0].normal = glm::normalize(car().trans->position() - other.trans->position());
    c.relativeVelocity = rel;
    return c;
  }
  void setTouching(bool t) {
    for (auto* s : {car().suspensionFL.get(), car().suspensionFR.get(), car().suspensionRL.get(),
                    car().suspensionRR.get()})
      s->isTouchGround = t;
  }
  // Leaves out the vertical part, because a deflection sets that to its own value (-0.5) whatever
  // speed is kept along the wall.
  float horizontal(Vec3 v) const { return std::sqrt(v.x * v.x + v.z * v.z); }
};

// The share kept is the sine of the angle, and the player keeps nine tenths of that: 0.5 * 0.9 =
// 0.45 at 30°. The smallest angle that deflects grows with speed: 30° is enough at 200 km/h but
// not at 250, where 40° still is.
TEST_F(CarCollisions, BarrierHitsDeflectByAngleAndSpeed) {
  struct Case {
    float kph, angle;
    bool ai;
    float share;  // of the speed kept along the wall; 0: not deflected
  } cases[] = {
      {150, 30, true, 0.5f}, {150, 30, false, 0.45f},
      {250, 30, true, 0},    {250, 40, true, std::sin(40 * sl::kDeg2Rad)},
      {200, 30, true, 0.5f}, {200, 40, true, std::sin(40 * sl::kDeg2Rad)},
      {150, 20, true, 0},
  };
  for (const Case& c : cases) {
    car().isAI = c.ai;
    // A deflection in the case before has turned the car and its running direction, so both go
    // back to +z; otherwise the next angle would not be the one in the table.
    car().trans->setRotation(sl::Quat(1, 0, 0, 0));
    car().drive.runningForward = sl::kForward;
    moving(c.kph);
    Vec3 before = car().rigid->velocity();
    car().onCollisionEnter(wallHit(c.angle));
    Vec3 v = car().rigid->velocity();
    std::string what =
        std::to_string(c.kph) + " km/h at " + std::to_string(c.angle) + (c.ai ? " AI" : " player");
    if (c.share == 0) {
      EXPECT_NEAR(glm::length(v - before), 0, 1e-3) << what;
      EXPECT_EQ(car().trans->forward(), sl::kForward) << what;
    } else {
      // For the first case, 150 / 3.6 = 41.7 m/s, of which half, 20.8 m/s, is left.
      EXPECT_NEAR(horizontal(v), c.kph / 3.6f * c.share, 0.05f) << what;
      EXPECT_FLOAT_EQ(v.y, -0.5f) << what;
      // Turned 5 % of the way toward the wall's direction, and runs that way.
      float yaw = car().trans->eulerAngles().y;
      // A wall hit at 30° runs 90 - 30 = 60° away from the nose, and 5 % of that is a turn of 3°.
      // The size alone is compared, as the turn is to the left, away from the wall.
      EXPECT_NEAR(std::abs(sl::deltaAngle(0, yaw)), 0.05f * (90 - c.angle), 0.05f) << what;
      Vec3 rf = car().drive.runningForward;
      // The running direction is turned into a yaw in degrees first, and deltaAngle compares the
      // two across the 0/360 wrap.
      EXPECT_NEAR(sl::deltaAngle(std::atan2(rf.x, rf.z) * sl::kRad2Deg, yaw), 0, 1e-2) << what;
      if (!c.ai) {
        EXPECT_NEAR(sl::deltaAngle(0, car().trans->eulerAngles().x), -2, 1e-3) << what;
      }
    }
  }
}

TEST_F(CarCollisions, AHeadOnBarrierHitIsNotDeflectedButCountsAsACrash) {
  moving(150);
  car().SetState(State::Drift);
  car().drive.carAngle = 12;
  car().contact.safeDriveTime = 9;
  car().rigid->setAngularVelocity({0, 2, 0});
  // The counter is read before the hit so that the check rests on the 0.1 added, not on the value
  // the HUD starts with.
  float wear = hud.reduceMaintainNum;
  Vec3 before = car().rigid->velocity();
  car().onCollisionEnter(wallHit(10));
  EXPECT_NEAR(glm::length(car().rigid->velocity() - before), 0, 1e-3);
  // The hit leaves a tenth of the spin: 2 * 0.1 = 0.2 rad/s.
  EXPECT_NEAR(car().rigid->angularVelocity().y, 0.2f, 1e-4);
  EXPECT_EQ(car().drive.state, State::DriftOver);
  // The angle the car had in the drift, 12°, is handed on as the angle the swing back starts from.
  EXPECT_FLOAT_EQ(car().drift.driftOverAngle, 12);
  EXPECT_EQ(car().contact.safeDriveTime, 0);
  EXPECT_NEAR(hud.reduceMaintainNum, wear + 0.1f, 1e-5);
  EXPECT_EQ(audio.sounds.size(), 1u);  // a crash voice line
}

TEST_F(CarCollisions, TwoCrashesWithinFiveSecondsPlayOneVoiceLine) {
  moving(100);
  car().onCollisionEnter(wallHit(10));
  rig.frames(100);  // 2 s
  car().onCollisionEnter(wallHit(10));
  EXPECT_EQ(audio.sounds.size(), 1u);
  // 100 + 160 steps of 0.02 s make 5.2 s since the first crash but just 3.2 s since the second.
  // The wait therefore runs from the last line played; a silent crash does not restart it.
  rig.frames(160);  // past 5 s since the first
  car().onCollisionEnter(wallHit(10));
  EXPECT_EQ(audio.sounds.size(), 2u);
}

// The speed is compared as a square: 7.0² = 49 counts as slow, 7.1² = 50.41 does not. Slow steps
// have to follow one another, and the thirtieth resets the car and puts the counter back to 0. The
// road is needed because the reset places the car on its spline.
TEST_F(CarCollisions, APinnedCarResetsOnItsThirtiethSlowStepAndLosesNitroOnTheFirst) {
  makeRoad();
  car().drift.totalNitro = 80;
  car().setNitroState(Nos::Step1, true);
  sl::Collision slow = wallHit(10, Vec3(0, 0, -7.0f));  // 49 (m/s)²: under 50
  car().onCollisionStay(slow);
  EXPECT_EQ(car().drift.nitroState, Nos::None);
  EXPECT_EQ(car().contact.stayHitRoadSideCount, 1);
  // A faster contact step restarts the count.
  car().onCollisionStay(wallHit(10, Vec3(0, 0, -7.1f)));
  EXPECT_EQ(car().contact.stayHitRoadSideCount, 0);
  for (int i = 0; i < 29; ++i) car().onCollisionStay(wallHit(10, Vec3(0, 0, -7.0f)));
  EXPECT_EQ(car().contact.stayHitRoadSideCount, 29);
  EXPECT_FALSE(car().contact.flashing);
  car().onCollisionStay(wallHit(10, Vec3(0, 0, -7.0f)));
  EXPECT_EQ(car().contact.stayHitRoadSideCount, 0);
  EXPECT_TRUE(car().contact.flashing);  // reset onto the road
}

TEST_F(CarCollisions, StayingAgainstAWallDampsSteeringIntoItAndSlidesAlong) {
  rig.steer(1);  // into a wall on the right
  moving(120);
  sl::Collision c = wallHit(60);
  car().onCollisionStay(c);
  // Steering input toward the wall is cut to a tenth, from 1 to 0.1. The wall has to be on the
  // steered side for this, which wallHit(60) gives with its contact to the right.
  EXPECT_NEAR(rig.steerR->inputValue, 0.1f, 1e-5);
  Vec3 v = car().rigid->velocity();
  EXPECT_LE(v.y, 0.f);  // never upward off a wall
  EXPECT_EQ(car().rigid->angularVelocity(), Vec3(0));
  EXPECT_GT(sl::angleBetween(car().trans->forward(), sl::kForward), 0.5f);
}

TEST_F(CarCollisions, AirTimeOfFifteenSecondsIsKeptAndBeyondResets) {
  makeRoad();
  car().trans->setPosition({0, 30, 0});
  setTouching(false);
  // The flight is set up by hand, as if the car had left the ground at 5 s, so the clock can be
  // put right on the limit instead of running 15 s of steps.
  car().contact.floating = true;
  car().contact.floatStartTime = 5;
  rig.world.clock().time = 20;  // exactly 15 s up
  car().CheckException();
  EXPECT_FLOAT_EQ(car().contact.curFlyTime, 15);
  EXPECT_TRUE(car().contact.floating);
  EXPECT_FALSE(car().contact.flashing);
  rig.world.clock().time = 20.02;
  car().CheckException();
  EXPECT_TRUE(car().contact.flashing);
  EXPECT_FALSE(car().contact.floating);
  // The reset drops the car from 30 m to 0.1 m above the spline, which lies at height 0.
  EXPECT_NEAR(car().trans->position().y, 0.1f, 1e-3);
}

TEST_F(CarCollisions, TakeOffFlightAndLandingIntoRunWithTheTankBonus) {
  car().drift.totalNitro = 0;
  float flown = hud.totalFlyTime;
  setTouching(false);
  car().SetState(State::Run);
  // Flight times are set from this start value rather than added up step by step, so the fiftieth
  // step lands at one second without gathering rounding errors.
  double t = rig.world.clock().time;
  car().CheckException();  // take-off
  EXPECT_TRUE(car().contact.floating);
  EXPECT_EQ(car().drive.state, State::Empty);
  EXPECT_EQ(hud.flyTipShows, 1);
  for (int i = 1; i <= 50; ++i) {  // one second in the air
    rig.world.clock().time = t + i * 0.02;
    car().CheckException();
  }
  // One second in the air is worth 10 units of nitro, and the tank was emptied above so that the
  // gain can be read directly.
  EXPECT_NEAR(car().drift.totalNitro, 10, 1e-3);
  // The nose seeks -7° in the air.
  EXPECT_LT(sl::deltaAngle(0, car().trans->eulerAngles().x), -1.f);
  setTouching(true);
  car().CheckException();
  EXPECT_FALSE(car().contact.floating);
  EXPECT_EQ(car().drive.state, State::Run);
  EXPECT_NEAR(hud.totalFlyTime - flown, 1, 1e-3);
  EXPECT_EQ(car().contact.curFlyTime, 0);
  EXPECT_EQ(hud.flyTipHides, 1);
  EXPECT_LE(sl::deltaAngle(0, car().trans->eulerAngles().x), -2.f + 1e-3f);
  EXPECT_NEAR(sl::deltaAngle(0, car().trans->eulerAngles().z), 0, 1e-3);
}

TEST_F(CarCollisions, ResetPutsTheCarOnTheSplineFacingAlongIt) {
  for (bool anti : {false, true}) {
    makeRoad(anti);
    // The car starts 14 m beside the road, 6 m up and tilted on every axis. The reset keeps its
    // place along the road (x = 37) and replaces the height, the sideways offset and the rotation.
    car().trans->setPositionAndRotation({37, 6, 14}, sl::quatFromEuler({20, 200, 35}));
    car().setNitroState(Nos::Step1, true);
    rig.setBrake(true);
    car().drive.braking = true;
    car().resetCar();
    Vec3 p = car().trans->position();
    EXPECT_NEAR(p.x, 37, 0.5f);
    EXPECT_NEAR(p.y, 0.1f, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-3);
    Vec3 e = car().trans->eulerAngles();
    // The spline runs along +x, which is a yaw of 90°; on an anticlockwise road the car faces the
    // other way, 270°.
    EXPECT_NEAR(sl::deltaAngle(e.y, anti ? 270.f : 90.f), 0, 0.5f) << anti;
    EXPECT_NEAR(sl::deltaAngle(0, e.x), 0, 1e-3);
    EXPECT_NEAR(sl::deltaAngle(0, e.z), 0, 1e-3);
    EXPECT_TRUE(car().contact.flashing);
    EXPECT_FLOAT_EQ(car().contact.flashTime, 2);
    EXPECT_EQ(car().drift.nitroState, Nos::None);
    EXPECT_FALSE(rig.brake->pressed);
    EXPECT_EQ(rig.brake->inputValue, 0);
    EXPECT_FALSE(car().drive.braking);
    float kph = glm::length(car().rigid->velocity()) * 3.6f;
    // The car does not restart from rest: it leaves the reset at about half its top speed, within
    // 15.5 km/h.
    EXPECT_NEAR(kph, car().drive.originTopSpeed_ * 3.6f * 0.5f, 15.5f);
    // Destroying the holder takes the road with it, so the second pass does not run with two roads
    // in the world.
    rig.world.destroyImmediate(road->parent());
  }
}

TEST_F(CarCollisions, FallingBelowTheLowestRoadOrTurningOverResets) {
  makeRoad();  // no lowest road: the zero box, so anything under y = -1
  car().trans->setPosition({10, -0.9f, 0});
  // With the wheels on the ground no flight begins, so a reset can come from the height or the
  // tilt alone.
  setTouching(true);
  car().CheckException();
  EXPECT_FALSE(car().contact.flashing);
  car().trans->setPosition({10, -1.1f, 0});
  car().CheckException();
  EXPECT_TRUE(car().contact.flashing);
  // The blink is ended by hand so that the next check proves a reset of its own. The car is then
  // put at 0.5 m, well above the limit, which leaves the 85° roll as the cause.
  car().flashCar(false);
  car().trans->setPositionAndRotation({10, 0.5f, 0}, sl::quatFromEuler({0, 0, 85}));
  car().CheckException();
  EXPECT_TRUE(car().contact.flashing);
}

// Every component in the car's tree that draws something, and how many are on.
struct Drawn {
  int total = 0, on = 0, sprites = 0, particles = 0;
};
// Walks the car's tree and adds up the children's counts. Comparing on with total shows whether
// the whole car is visible (equal), hidden (on is 0) or caught half way.
Drawn drawnOf(sl::SceneObject& o) {
  Drawn d;
  auto count = [&](sl::Component* c) {
    if (!c) return;
    ++d.total;
    if (c->enabled()) ++d.on;
  };
  count(o.getComponent<sl::MeshRenderer>());
  count(o.getComponent<sl::LightSprite>());
  count(o.getComponent<sl::ParticleSystem>());
  count(o.getComponent<sl::BlobShadow>());
  if (o.getComponent<sl::LightSprite>()) ++d.sprites;
  if (o.getComponent<sl::ParticleSystem>()) ++d.particles;
  for (sl::Transform* c : o.transform().children()) {
    Drawn k = drawnOf(c->object());
    d.total += k.total;
    d.on += k.on;
    d.sprites += k.sprites;
    d.particles += k.particles;
  }
  return d;
}

TEST_F(CarCollisions, TheBlinkStartsInvisibleTogglesAndEndsVisible) {
  ASSERT_FALSE(car().contact.carAllRenders.empty());
  auto visible = [&] { return car().contact.carAllRenders.front()->enabled(); };
  int flash = sl::Layers::nameToLayer("Flash"), normal = sl::Layers::nameToLayer("Vehicle");
  const Drawn before = drawnOf(car().object());
  // Without sprites or particles in the model the checks below would pass while showing nothing
  // about them, so the test stops here instead.
  ASSERT_GT(before.sprites, 0);
  ASSERT_GT(before.particles, 0);
  ASSERT_EQ(before.on, before.total);
  car().flashCar(true);
  EXPECT_FALSE(visible());
  EXPECT_EQ(drawnOf(car().object()).on, 0) << "lights, sprites and particles blink with the meshes";
  EXPECT_EQ(car().BodyMeshes->layer(), flash);
  EXPECT_EQ(car().object().layer(), flash) << "the body's collider leaves the cars' layer";
  int toggles = 0;
  bool last = visible();
  float t = 0;
  // The blink is stepped by hand, with t counting 0.02 s a step; the 3 s bound keeps a blink that
  // never ends from hanging the test.
  while (car().contact.flashing && t < 3) {
    car().flashStep();
    t += 0.02f;
    const Drawn now = drawnOf(car().object());
    EXPECT_TRUE(now.on == 0 || now.on == now.total) << "all at once, at " << t << " s";
    if (visible() != last) ++toggles, last = visible();
  }
  EXPECT_NEAR(t, 2.02f, 0.03f);
  EXPECT_TRUE(visible());
  EXPECT_EQ(car().BodyMeshes->layer(), normal);
  EXPECT_EQ(car().object().layer(), normal);
  // Two seconds divided by 0.15 s is a little over 13 changes; 12 leaves room for rounding to
  // whole steps.
  EXPECT_GE(toggles, 12);  // every 0.15 s
  EXPECT_EQ(drawnOf(car().object()).on, before.total);
}

// Two real cars in the physics world: the player drives into a parked car,
// once solid and once blinking.
TEST(CarBlink, ABlinkingCarDrivesThroughAnotherCarAndASolidOneDoesNot) {
  for (bool blinking : {false, true}) {
    CarRig rig(false, false);
    sl::SceneObject* o = rig.world.instantiate("Car00");
    o->transform().setPosition({0, 0.05f, 12});
    XCarController& parked = *o->getComponent<XCarController>();
    parked.isAI = true;
    rig.settleAndRelease();  // the parked car waits frozen, as on a grid
    XCarController& car = *rig.car;
    float furthest = -1e9f;
    for (int i = 0; i < 250; ++i) {
      // The blink starts once the car is past z = 3 and is started again when it runs out, so the
      // car is still blinking when it reaches the parked one at z = 12.
      if (blinking && car.trans->position().z > 3 && !car.contact.flashing) car.flashCar(true);
      rig.frames(1);
      furthest = std::max(furthest, car.trans->position().z);
    }
    // Read after the run, so that a parked car that was pushed is compared at the place where it
    // ended up.
    const float parkedZ = parked.trans->position().z;
    if (blinking)
      EXPECT_GT(furthest, parkedZ + 5) << "through the parked car";
    else
      EXPECT_LT(furthest, parkedZ - 3) << "stopped behind the parked car";
  }
}

TEST_F(CarCollisions, HittingCarsAheadSlowsAndATrafficCarLeavesATenth) {
  sl::SceneObject* o = rig.world.instantiate("Car00");
  o->transform().setPosition({0, 0.05f, 5});  // ahead of the player
  XCarController& other = *o->getComponent<XCarController>();
  rig.frames(2);
  other.isAI = true;
  moving(108);  // 30 m/s
  car().onCollisionEnter(carHit(other, Vec3(0, 0, -4)));
  // The loss is the closing speed but at least 10 m/s: 4 is raised to 10, and 30 - 10 = 20.
  EXPECT_NEAR(car().drive.currentSpeed, 20, 1e-3);  // m = max(4, 10)
  EXPECT_EQ(car().contact.safeDriveTime, 0);
  other.race.obstacleCar = true;  // as its AI driver marks a traffic car
  // The first hit left 20 m/s, so the speed is set to 30 again. This time the closing speed of 12
  // is above the minimum, and a tenth of what remains is kept: (30 - 12) * 0.1 = 1.8 m/s.
  moving(108);
  car().onCollisionEnter(carHit(other, Vec3(0, 0, -12)));
  EXPECT_NEAR(car().drive.currentSpeed, (30 - 12) * 0.1f, 1e-3);
  // The traffic car's own side: it blinks and slows the player to a tenth.
  moving(100);
  float before = car().drive.currentSpeed;
  other.onCollisionEnter(carHit(car(), Vec3(0, 0, 3)));
  EXPECT_TRUE(other.contact.flashing);
  EXPECT_NEAR(car().drive.currentSpeed, before * 0.1f, 1e-3);
}

TEST_F(CarCollisions, SafeDriveBonusEveryTwentySecondsNeverForAI) {
  car().drift.totalNitro = 0;
  car().contact.safeDriveTime = 0;
  for (int i = 0; i < 995; ++i) car().safeDriveStep();  // 19.9 s
  EXPECT_EQ(hud.safeDriveCount, 0);
  for (int i = 0; i < 10; ++i) car().safeDriveStep();  // 20.1 s
  EXPECT_EQ(hud.safeDriveCount, 1);
  EXPECT_EQ(hud.safeTips, 1);
  EXPECT_NEAR(car().drift.totalNitro, 20, 1e-4);
  // The timer starts over when the bonus is paid, so what is left is the short time driven since
  // then.
  EXPECT_LT(car().contact.safeDriveTime, 0.2f);
  car().isAI = true;
  // 3000 steps are 60 s, enough for three more bonuses if the car were still the player's.
  for (int i = 0; i < 3000; ++i) car().safeDriveStep();
  EXPECT_EQ(hud.safeDriveCount, 1);
}

TEST_F(CarCollisions, ContactEndReturnsToRunUnlessDrifting) {
  car().SetState(State::Empty);
  // An empty collision is enough, since the outcome follows from the car's state: Empty goes back
  // to Run, while a drift has to survive the end of a contact.
  car().onCollisionExit(sl::Collision{});
  EXPECT_EQ(car().drive.state, State::Run);
  car().SetState(State::Drift);
  car().onCollisionExit(sl::Collision{});
  EXPECT_EQ(car().drive.state, State::Drift);
}

}  // namespace
