// The AI driver: its bang-bang steering with the drift rules, node following
// and the start-up advance past nodes behind it, traffic's own node direction
// and wake-up distance.
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "race/ai/ai_car.h"
#include "race/ai/ai_race_view.h"
#include "race/road/road_system.h"
#include "vehicle/car_rig.h"

using sl::Vec3;
using CarState = XCarController::CarState;
using Dir = XCarController::SteerDirection;

namespace {

TEST(AISteering, Cases) {
  struct Case {
    const char* what;
    // Both are signed, positive meaning the aim lies to the right. lastS is the aim of the step
    // before: 0.15 after -0.2 is a change of sides and releases the drift, while 0.3 after 0.2
    // holds it.
    float s, lastS;
    bool wasPressed;
    CarState state;
    Dir drift;
    float value;
    bool pressed;
  };
  const Case cases[] = {
      {"aim to the right: full lock right", 0.1f, 0.1f, false, CarState::Run, Dir::None, 1, true},
      {"aim to the left: full lock left", -0.05f, 0, false, CarState::Run, Dir::None, -1, true},
      {"nearly straight: straight, the pressed flag kept", 0.02f, 0.1f, true, CarState::Run, Dir::None, 0,
       true},
      {"nearly straight, not pressed", -0.02f, 0, false, CarState::Run, Dir::None, 0, false},
      {"drift with the aim flipping sides: released", 0.15f, -0.2f, true, CarState::Drift, Dir::Right, 0,
       false},
      {"drift with a small aim: released", 0.08f, 0.09f, true, CarState::Drift, Dir::Right, 0, false},
      {"drift held on one side", 0.3f, 0.2f, true, CarState::Drift, Dir::Right, 1, true},
      {"swinging back, still aiming into the drift", 0.15f, 0.15f, true, CarState::DriftOver, Dir::Right, 1,
       true},
      {"swinging back, counter-steer beyond 0.2", 0.25f, 0.25f, true, CarState::DriftOver, Dir::Left, 1,
       true},
      {"swinging back, a small counter-steer: released", 0.15f, 0.15f, true, CarState::DriftOver, Dir::Left,
       0, false},
  };
  for (const Case& c : cases) {
    // The flag is checked as well because a value of 0 does not settle it: an aim of 0.02 in Run
    // leaves a pressed wheel pressed, whereas a released drift clears it.
    const SteerCommand cmd = steerDecision(c.s, c.lastS, c.wasPressed, c.state, c.drift);
    EXPECT_EQ(cmd.value, c.value) << c.what;
    EXPECT_EQ(cmd.pressed, c.pressed) << c.what;
  }
}

// The race around the drivers: a leader and a player the test places.
struct TestView : AIRaceView {
  XCarController* lead = nullptr;
  bool racing() const override { return true; }
  XCarController* leader() const override { return lead; }
  XCarController* player() const override { return lead; }
  // Registers this view as the current one while it lives; the destructor clears the pointer, so
  // no later test reaches a destroyed view.
  TestView() { setCurrent(this); }
  ~TestView() override { setCurrent(nullptr); }
};

// A car with its AI driver on a road whose nodes the test lays out.
struct DriverRig {
  // Declared first, so the view is registered before the rig builds its car and unregistered after
  // that car is gone.
  TestView view;
  vehicletest::CarRig rig{true, false};
  XRoadSystem* road = nullptr;
  XAICar* ai = nullptr;

  explicit DriverRig(const std::vector<Vec3>& nodes) {
    road = rig.world.createObject("Road")->addComponent<XRoadSystem>();
    for (const Vec3& n : nodes) road->AddPathNode(n);
    ai = rig.car->aiCar.get();
    ai->roadSystem = road->ref<XRoadSystem>();
    rig.car->roadSystem = ai->roadSystem;
    rig.car->trans->setPositionAndRotation(Vec3(0, 0.5f, 0), sl::Quat(1, 0, 0, 0));  // facing +z
  }
  XCarController& car() { return *rig.car; }
};

// Node 0 falls on the origin, since sin 0 = 0 and radius * cos 0 - radius = 0. With 30 nodes and a
// radius of 150, neighbours are 12° or about 31 m apart.
std::vector<Vec3> ring(int n, float radius) {
  std::vector<Vec3> v;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * sl::kPi * i / n;
    v.emplace_back(radius * std::sin(a), 0.5f, radius * std::cos(a) - radius);
  }
  return v;
}

// The aim point is 50 m ahead and 5 m to the right, so its sideways share is 5 / sqrt(50² + 5²) =
// 0.0995. That is past the near-straight band, and the wheel goes straight to 1.
TEST(AIDriver, AnOffsetOfFiveMetresAtFiftyMetresSteersRightAtFullLock) {
  DriverRig d({Vec3(0, 0.5f, 50), Vec3(0, 0.5f, 100), Vec3(50, 0.5f, 100)});
  d.car().race.curTargetIdx = 0;
  d.ai->curOffsetLocalX = 5;
  d.ai->autoSteering();
  EXPECT_NEAR(d.ai->lastCosA, 0.0995f, 0.001f);
  EXPECT_EQ(d.ai->steerInput->inputValue, 1);
  EXPECT_TRUE(d.ai->steerInput->pressed);
}

TEST(AIDriver, ARacerPastItsNearestNodeAdvancesPastUpToFourNodesBehindIt) {
  // Node 0 just behind the car, nodes 1-3 further behind, node 4 ahead.
  DriverRig d({Vec3(0, 0.5f, -1), Vec3(3, 0.5f, -30), Vec3(6, 0.5f, -60), Vec3(9, 0.5f, -90),
               Vec3(0, 0.5f, 60), Vec3(0, 0.5f, 120), Vec3(-40, 0.5f, 60)});
  // The limit is a squared distance: 0.01 means 0.1 m, and the nearest node is 1 m away. The
  // advance from 0 to 4 therefore comes from nodes lying behind the car.
  d.ai->sqrPathNodeDetectDis = 0.01f;  // nothing counts as reached
  d.ai->resetPos();
  EXPECT_EQ(d.car().race.curTargetIdx, 4);
}

TEST(AIDriver, TrafficAgainstTheRaceWrapsFromTheFirstNodeToTheLast) {
  DriverRig d(ring(30, 150));
  d.ai->obstacleAI = true;
  d.ai->clockwise = false;
  // Standing on the target node makes the distance zero, so a single UpdateTargetNode() counts it
  // as reached.
  d.car().trans->setPosition(d.road->nodePosition(0));
  d.car().race.curTargetIdx = 0;
  d.ai->UpdateTargetNode();
  EXPECT_EQ(d.car().race.curTargetIdx, 29);
  EXPECT_EQ(d.car().race.curLapDetectList, (std::vector<int>{0}));
  d.ai->clockwise = true;
  // The target is still 29 from the first half, so the car is moved there; going with the race, 29
  // + 1 wraps to 0.
  d.car().trans->setPosition(d.road->nodePosition(29));
  d.ai->UpdateTargetNode();
  EXPECT_EQ(d.car().race.curTargetIdx, 0);
}

TEST(AIDriver, AParkedTrafficCarWakesWhenTheLeaderIsWithinAHundredMetres) {
  for (float gap : {99.f, 101.f}) {
    DriverRig d(ring(30, 150));
    d.ai->obstacleAI = true;
    d.ai->actived = false;
    vehicletest::CarRig other(true, false);  // the leader, in its own world: only its position is read
    d.view.lead = other.car;
    // The offset is along x alone, so gap is the whole distance between the cars, one metre either
    // side of the limit.
    other.car->trans->setPosition(d.car().trans->position() + Vec3(gap, 0, 0));
    d.ai->checkActived();
    EXPECT_EQ(d.ai->actived, gap < 100) << gap;
  }
}

TEST(AIDriver, TheRearmedTrafficCarTakesItsOwnSpeedAndDrives) {
  DriverRig d(ring(30, 150));
  d.ai->obstacleAI = true;
  d.ai->topSpeedKPH = 90;
  d.ai->maxAcc = 4;
  d.ai->originPos = Vec3(0, 0.5f, 0);
  d.ai->resetObstacleCar(true);
  EXPECT_TRUE(d.ai->actived);
  // The driver's figure is in km/h and the drive's in m/s: 90 / 3.6 = 25.
  EXPECT_NEAR(d.car().drive.originTopSpeed_, 25, 0.01f);
  EXPECT_FLOAT_EQ(d.car().drive.maxAcceleration, 4);
  EXPECT_TRUE(d.car().drive.autoGas);
  d.ai->resetObstacleCar(false);
  EXPECT_FALSE(d.car().object().activeSelf());
}

}  // namespace

namespace {

TEST(AIDriver, BadDesignerNumbersAreOneLineNamingTheField) {
  sl::World w;
  sl::SceneObject* o = w.createObject("Traffic00");
  auto* ai = o->addComponent<XAICar>();
  for (const char* bad : {R"({"type": "XAICar", "maxAcc": -1})", R"({"type": "XAICar", "activeDis": 1e9})"}) {
    std::vector<std::function<void()>> none;
    const sl::Json data = sl::Json::parse(bad);
    sl::FieldReader r(data, "templates/Traffic00.json", *o, none, [](const std::string&) { return nullptr; });
    try {
      ai->readFields(r);
      ADD_FAILURE() << bad;
    } catch (const sl::DataError& e) {
      const std::string what = e.what();
      // rfind with position 0 matches at the very start or not at all, so the message has to open
      // with file, object and component.
      EXPECT_EQ(what.rfind("templates/Traffic00.json: Traffic00: XAICar.", 0), 0u) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
