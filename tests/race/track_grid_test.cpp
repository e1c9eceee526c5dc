// Cars on every track's grid: dropped on each slot, as the race director
// places them, every car settles on its four springs, upright, where it was
// put. And free drive starts the current car on the grid and drives off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "race_test_data.h"
#include "vehicle/car_controller.h"
#include "vehicle/sandbox.h"
#include "vehicle/wheel_suspension.h"

using sl::Vec3;

namespace {

// Places cars on built tracks and steps the physics to see where they end up. The fixture holds a
// world that run() advances in fixed frames; the first test builds the track in it and adds a car
// for each starting point. The free-drive test runs the game binary as a separate process, reads
// back the telemetry it wrote, and builds the same track in a local world just to learn where slot
// 0 is. The last test stands outside the fixture and checks the overview camera on one track.
struct TrackGrid : testing::TestWithParam<const char*> {
  // Runs once before the suite's first test. The registry is shared by the whole process, so the
  // components are registered only if an earlier suite has not done so.
  static void SetUpTestSuite() {
    if (!sl::ComponentRegistry::instance().has("RigidBody")) sl::registerPhysicsComponents();
  }
  sl::World world;
  void run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.frame(kFrame);
  }
};

TEST_P(TrackGrid, ACarDroppedOnEachSlotSettlesOnItsSprings) {
  auto* builder = world.createObject("Track")->addComponent<XTrackBuilder>();
  builder->build(GetParam());
  XRoadSystem* road = builder->roadSystem();
  ASSERT_NE(road, nullptr);
  std::vector<XCarController*> cars;
  for (auto& slot : road->startingPoints) {
    sl::SceneObject* o = world.instantiate(carSetupFor(0).templateName);
    o->transform().setPositionAndRotation(slot->transform().position(), slot->transform().rotation());
    auto* car = o->getComponent<XCarController>();
    ASSERT_NE(car, nullptr);
    car->drive.autoGas = false;
    // The car is not in the list yet, so this is false for slot 0 and true for the others: one
    // player's car, the rest AI.
    car->isAI = cars.size() > 0;
    cars.push_back(car);
  }
  run(1.8f);  // settled, just before the cars freeze at 2 s
  for (size_t i = 0; i < cars.size(); ++i) {
    XCarController* car = cars[i];
    const sl::Transform& slot = road->startingPoints[i]->transform();
    for (auto* s : {car->suspensionFL.get(), car->suspensionFR.get(), car->suspensionRL.get(),
                    car->suspensionRR.get()}) {
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->isTouchGround) << "slot " << i << " wheel " << s->object().name();
    }
    ASSERT_TRUE(car->rigid);
    EXPECT_LT(glm::length(car->rigid->velocity()), 0.3f) << "slot " << i;
    // Compared with the slot's own up axis, so a sloping grid does not count as a tilt. A dot
    // product of 0.99 allows about 8 degrees.
    EXPECT_GT(glm::dot(car->trans->up(), slot.up()), 0.99f) << "slot " << i;
    Vec3 moved = car->trans->position() - slot.position();
    EXPECT_LT(glm::length(Vec3(moved.x, 0, moved.z)), 0.3f) << "slot " << i;
    EXPECT_LT(std::abs(moved.y), 1.0f) << "slot " << i;
  }
}

// streetline --headless --scene <track> --free-drive: the car leaves the grid
// under its own power once it has settled.
TEST_P(TrackGrid, FreeDriveStartsTheCarOnTheGrid) {
  std::string csv = std::string(STREETLINE_TEST_TMP) + "/free_drive_" + GetParam() + ".csv";
  std::string cmd = std::string(STREETLINE_BINARY) +
                    " --headless --seed 3 --frames 420 --free-drive --scene " + GetParam() + " --telemetry " +
                    csv + " 2>&1";
  std::system(("mkdir -p " + std::string(STREETLINE_TEST_TMP)).c_str());
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(csv);
  std::string line, first, last;
  std::getline(in, line);  // header
  // The first data row is kept apart, and last is filled from the second row on. A file with a
  // header and one row therefore leaves last empty and fails the assertion below.
  std::getline(in, first);
  while (std::getline(in, line)) last = line;
  ASSERT_FALSE(last.empty()) << "no telemetry rows";
  auto fields = [](const std::string& row) {
    std::vector<float> f;
    std::stringstream ss(row);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(std::stof(cell));
    return f;
  };
  std::vector<float> a = fields(first), b = fields(last);
  sl::World probe;
  auto* builder = probe.createObject("Track")->addComponent<XTrackBuilder>();
  builder->build(GetParam());
  Vec3 slot0 = builder->roadSystem()->startingPoints[0]->transform().position();
  // Columns 1 to 3 are read as the position and column 4 as the speed in km/h, so a change to the
  // telemetry's column order has to be followed here.
  EXPECT_LT(glm::length(Vec3(a[1], a[2], a[3]) - slot0), 1.5f) << "the car did not start on slot 0";
  EXPECT_GT(b[4], 60) << "the car did not drive off (km/h at the end)";
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackGrid, testing::ValuesIn(kTracks));

}  // namespace

// The overview camera takes in the whole loop of any track, fog off while above.
TEST(TrackOverview, TheWholeLoopIsInViewFromAbove) {
  if (!sl::ComponentRegistry::instance().has("RigidBody")) sl::registerPhysicsComponents();
  sl::World world;
  auto* builder = world.createObject("Track")->addComponent<XTrackBuilder>();
  builder->build("LV1_City");
  XRoadSystem* road = builder->roadSystem();
  RaceContext::of(world).setRoad(road);  // as free drive registers the track's road
  sl::SceneObject* camObj = world.createObject("Cam");
  auto* lens = camObj->addComponent<sl::Camera>();
  camObj->addComponent<XOverviewCamera>()->overview = true;
  // One frame lets the overview component act on the camera; the projections below read the lens
  // as that frame left it.
  world.frame(kFrame);
  const sl::Vec2 screen(1280, 720);
  for (int i = 0; i < road->nodeCount(); ++i) {
    Vec3 p = lens->worldToViewportPoint(road->nodePosition(i), screen);
    EXPECT_TRUE(p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1) << "node " << i << " out of view";
    EXPECT_LT(p.z, lens->farClip) << "node " << i << " beyond the far plane";
  }
  auto* env = world.findComponent<sl::SceneEnvironment>();
  ASSERT_NE(env, nullptr);
  EXPECT_FALSE(env->settings.fog);
}
