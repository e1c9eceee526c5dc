// A real car driven round every track at full throttle by a simple line
// follower (it steers at the road spline 30 m ahead, as an AI racer steers
// at its target node): it passes within 35 m of every path node in order and
// completes the lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "race_test_data.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/sandbox.h"

using sl::Vec3;

namespace {

constexpr float kLookAhead = 30;    // metres along the spline the driver aims at
constexpr float kMaxLapTime = 150;  // seconds of game time before giving up

struct TrackLap : testing::TestWithParam<const char*> {
  static void SetUpTestSuite() {
    if (!sl::ComponentRegistry::instance().has("RigidBody")) sl::registerPhysicsComponents();
  }
  sl::World world;
};

TEST_P(TrackLap, ACarAtSpeedReachesEveryNodeInOrder) {
  auto* builder = world.createObject("Track")->addComponent<XTrackBuilder>();
  builder->build(GetParam());
  XRoadSystem* road = builder->roadSystem();
  const sl::Transform& slot = road->startingPoints[0]->transform();
  sl::SceneObject* o = world.instantiate(carSetupFor(0).templateName);
  o->transform().setPositionAndRotation(slot.position(), slot.rotation());
  auto* car = o->getComponent<XCarController>();
  ASSERT_NE(car, nullptr);
  assignCarArguments(*car, carSetupFor(0));
  car->isAI = true;
  auto* steer = o->addComponent<XAICarInput>();
  car->inputSteerL.reset();
  car->inputSteerR = steer->ref<XCarInput>();
  // As the race director fills the race's context.
  ManualHud hud;
  RaceContext& race = RaceContext::of(world);
  race.setHud(&hud);
  race.setRoad(road);
  for (int i = 0; i < 150; ++i) world.frame(kFrame);  // settle and freeze
  hud.raceSwitches.isReady = true;                    // the count-down is over
  car->readyGo();

  const float L = road->getSplineLength(), dir = road->antiClockwise ? -1.f : 1.f;
  int target = road->GetNearestPathNode(car->trans->position(), 3);
  if (car->trans->inverseTransformPoint(road->nodePosition(target)).z < 0)
    target = road->GetNextIndex(target);
  const int needed = road->nodeCount() + 1;  // back to the first node: a lap
  int reached = 0, resets = 0;
  bool wasFlashing = false;
  float topKph = 0, t = 0;
  for (; t < kMaxLapTime && reached < needed; t += kFrame) {
    Vec3 p = car->trans->position();
    float s = road->getPassedTimeOnSpline(p) * L + dir * kLookAhead;
    Vec3 aim = road->getPositionOnSpline(s / L - std::floor(s / L));
    Vec3 local = car->trans->inverseTransformPoint(aim);
    steer->inputValue = std::clamp(local.x / std::max(1.f, glm::length(local)) * 4, -1.f, 1.f);
    world.frame(kFrame);
    if (sl::sqrMagnitude(road->nodePosition(target) - car->trans->position()) < kDetect * kDetect) {
      target = road->GetNextIndex(target);
      ++reached;
    }
    if (car->contact.flashing && !wasFlashing) ++resets;
    wasFlashing = car->contact.flashing;
    topKph = std::max(topKph, car->drive.currentSpeedKPH);
  }
  race.setHud(nullptr);
  EXPECT_GE(reached, needed) << "stuck before node " << target << " of " << road->nodeCount();
  EXPECT_GT(topKph, 150);
  std::printf("  %s: lap in %.1f s, top %.0f km/h, %d resets\n", GetParam(), t, topKph, resets);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackLap, testing::ValuesIn(kTracks));

}  // namespace
