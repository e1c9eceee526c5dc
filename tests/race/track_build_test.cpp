// Every track builds into a race scene whose road network is sound: the grid
// stands on the road, the spline lies on it, and a car running the racing
// line at speed reaches every path node in order within 35 m.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/object_builder.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "race_test_data.h"

using sl::Vec3;

namespace {

struct TrackBuild : testing::TestWithParam<const char*> {
  sl::World world;
  XTrackBuilder* builder = nullptr;
  XRoadSystem* road = nullptr;
  void SetUp() override {
    builder = world.createObject("Track")->addComponent<XTrackBuilder>();
    builder->build(GetParam());
    road = builder->roadSystem();
    ASSERT_NE(road, nullptr);
    sl::PhysicsWorld::of(world).syncTransforms();
  }
  // The road surface under p (within `depth` below it), or NaN.
  float roadBelow(const Vec3& p, float depth) const {
    sl::RaycastHit hit;
    unsigned mask = sl::Layers::mask({"Road"});
    if (!sl::Physics::raycast(p + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), hit, depth + 0.5f, mask)) return NAN;
    return hit.point.y;
  }
};

TEST_P(TrackBuild, IsAClosedLoopOfTheRightSizeWithASixSlotGrid) {
  EXPECT_EQ(XRoadSystem::instance.get(), road);
  EXPECT_GE(road->getSplineLength(), 1500);
  EXPECT_LE(road->getSplineLength(), 3500);
  EXPECT_EQ(road->startingPoints.size(), 6u);
  EXPECT_GT(road->nodeCount(), 50);
  // The lowest road's bounds reach the lowest road surface.
  EXPECT_LE(road->lowestBounds.min.y, builder->layout().minHeight + 0.01f);
  EXPECT_LE(road->lowestBounds.min.y, road->lowestBounds.max.y);
  EXPECT_GT(road->lowestBounds.size().x, 100);
}

TEST_P(TrackBuild, EveryStartingPointStandsOnTheRoadFacingTheRace) {
  for (size_t i = 0; i < road->startingPoints.size(); ++i) {
    const sl::Transform& t = road->startingPoints[i]->transform();
    float y = roadBelow(t.position(), 1.5f);
    ASSERT_FALSE(std::isnan(y)) << "slot " << i << " is not over the road";
    EXPECT_NEAR(t.position().y - y, TrackLayout::kSlotLift, 0.2f) << "slot " << i;
    // Facing the next path node's way.
    int n = road->GetNearestPathNode(t.position(), 3);
    ASSERT_GE(n, 0);
    EXPECT_LT(sl::angleBetween(t.forward(), road->GetPathNodeDirection(n)), 30) << "slot " << i;
  }
}

TEST_P(TrackBuild, TheSplineLiesOnTheRoadAndResetsLandOnIt) {
  for (int i = 0; i < 200; ++i) {
    float t = i / 200.f;
    Vec3 p = road->getPositionOnSpline(t);
    float y = roadBelow(p + Vec3(0, 0.1f, 0), 1.0f);
    ASSERT_FALSE(std::isnan(y)) << "spline leaves the road at t = " << t;
    EXPECT_NEAR(p.y, y, 0.35f) << t;
    // A reset car faces along the road in the race direction.
    Vec3 fwd = road->getRotationOnSpline(t) * sl::kForward;
    if (road->antiClockwise) fwd = -fwd;
    int n = road->GetNearestPathNode(p, 3);
    ASSERT_GE(n, 0);
    EXPECT_LT(sl::angleBetween(fwd, road->GetPathNodeDirection(n)), 45) << t;
  }
}

TEST_P(TrackBuild, ARacingLineAtSpeedReachesEveryNodeInOrder) {
  // 55 m/s in 0.02 s steps, weaving 5 m either side of the centre line.
  const float L = road->getSplineLength(), step = 55 * 0.02f;
  float dir = road->antiClockwise ? -1.f : 1.f;
  float s = road->getPassedTimeOnSpline(road->startingPoints[0]->transform().position()) * L;
  Vec3 start = road->getPositionOnSpline(s / L);
  int target = road->GetNearestPathNode(start, 3);
  ASSERT_GE(target, 0);
  int reached = 0;
  const int needed = road->nodeCount() + 1;
  for (float run = 0; run < 1.2f * L && reached < needed; run += step) {
    s += dir * step;
    float t = s / L - std::floor(s / L);
    sl::Quat q = road->getRotationOnSpline(t);
    Vec3 p = road->getPositionOnSpline(t) + q * Vec3(5 * std::sin(run / 40), 0, 0);
    if (sl::sqrMagnitude(road->nodePosition(target) - p) < kDetect * kDetect) {
      target = road->GetNextIndex(target);
      ++reached;
    }
  }
  EXPECT_GE(reached, needed) << "stuck before node " << target;
}

TEST_P(TrackBuild, BarriersAreTaggedAndTheFinishFlagSpansTheRoad) {
  sl::SceneObject* barriers = builder->object().find("Barriers");
  ASSERT_NE(barriers, nullptr);
  ASSERT_GT(barriers->transform().childCount(), 100u);
  EXPECT_EQ(barriers->transform().child(0)->object().tag(), "RoadSide");
  EXPECT_NE(builder->object().find("Finish/EndFlag/display/FINISH"), nullptr);
  EXPECT_NE(builder->object().find("Finish/EndFlag/display/LAP2"), nullptr);
  EXPECT_NE(builder->object().find("StartCams/Cam2/P1"), nullptr);
  EXPECT_NE(builder->object().find("TrafficPoints/Point 0"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackBuild, testing::ValuesIn(kTracks));

}  // namespace
