// The road network's queries and authoring operations: height-filtered nearest
// node (the bridge case), ties, direction of travel, naming of new nodes.
#include <gtest/gtest.h>

#include <limits>

#include "platform/anim/spline.h"
#include "platform/core/object_builder.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "race/road/road_markers.h"
#include "race/road/road_system.h"

using sl::Vec3;

namespace {

struct RoadSystemTest : testing::Test {
  sl::World world;
  XRoadSystem* road = nullptr;

  void SetUp() override {
    sl::SceneObject* o = world.createObject("Road");
    road = o->addComponent<XRoadSystem>();
  }
  void addNodes(std::initializer_list<Vec3> ps) {
    // Nodes are numbered in the order they are added, so the position in a test's list is the
    // index it expects back.
    for (const Vec3& p : ps) road->AddPathNode(p);
  }
};

TEST_F(RoadSystemTest, NearestNodeSkipsTheDeckBelowAndReportsNone) {
  // Upper level at y = 5 (the bridge), the road under it at y = 0.
  addNodes({{0, 0, 0}, {1, 0, 0}, {40, 5, 0}, {60, 5, 0}});
  Vec3 car{0, 5, 0};  // right above nodes 0 and 1
  // With a limit of 3, nodes 0 and 1 are 5 below the car and drop out, and node 2 at 40 m beats
  // node 3 at 60 m. A limit of 20 lets all four in, and node 0, straight below, wins.
  EXPECT_EQ(road->GetNearestPathNode(car, 3), 2);
  EXPECT_EQ(road->GetNearestPathNode(car, 20), 0);
  // At y = 10 the upper level is 5 below and the lower one 10, both beyond the limit of 3, so the
  // answer is -1. Callers must test for it before using the result as an index.
  EXPECT_EQ(road->GetNearestPathNode({0, 10, 0}, 3), -1);
  // The height test is strict: nodes 0 and 1, exactly maxY below, do not qualify.
  EXPECT_EQ(road->GetNearestPathNode({0, 3, 0}, 3), 2);
}

TEST_F(RoadSystemTest, NearestNodeTieGoesToTheLowerIndex) {
  addNodes({{10, 0, 0}, {-10, 0, 0}, {0, 0, 10}});
  EXPECT_EQ(road->GetNearestPathNode(Vec3(0), 3), 0);
  float d = 0;
  EXPECT_EQ(road->GetNearestPathNodeDis(Vec3(0), d), 0);
  // All three nodes are 10 m away and the result is 100: the distance handed back is squared.
  EXPECT_FLOAT_EQ(d, 100);
}

TEST_F(RoadSystemTest, NextAndPreviousFollowTheDirection) {
  addNodes({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
  struct Case {
    bool anti;
    int index, next, prev;
  } cases[] = {{false, 3, 0, 2}, {false, 0, 1, 3}, {true, 0, 3, 1}, {true, 3, 2, 0}, {true, 2, 1, 3}};
  for (const Case& c : cases) {
    road->antiClockwise = c.anti;
    EXPECT_EQ(road->GetNextIndex(c.index), c.next) << c.anti << " " << c.index;
    EXPECT_EQ(road->GetPrevIndex(c.index), c.prev) << c.anti << " " << c.index;
  }
  road->antiClockwise = true;
  // The direction is the plain difference to the next node in the direction of travel, here node 0
  // minus node 1. It keeps the leg's length of 10 and is not a unit vector.
  EXPECT_EQ(road->GetPathNodeDirection(1), Vec3(-10, 0, 0));
}

TEST_F(RoadSystemTest, AddPathNodeNamesByIndexUnderThePathRoot) {
  for (int i = 0; i < 12; ++i) road->AddPathNode(Vec3(i * 10.f, 0, 0));
  // Twelve nodes took the numbers 0 to 11, so this one is named 12, after the count before it was
  // added. The path root has been made along the way; the test does not create one.
  sl::SceneObject* n = road->AddPathNode({5, 1, 2});
  EXPECT_EQ(n->name(), "PathNode 12");
  ASSERT_TRUE(road->pathRoot);
  EXPECT_EQ(road->pathRoot->name(), "Path");
  EXPECT_EQ(n->parent(), road->pathRoot.get());
  EXPECT_NE(n->getComponent<XRoadPathNode>(), nullptr);
  EXPECT_EQ(n->transform().position(), Vec3(5, 1, 2));
  EXPECT_EQ(road->nodeCount(), 13);
}

TEST_F(RoadSystemTest, StartingPointsCarryAnIconHandleAndNormalizeDropsEmptyOnes) {
  road->AddStartingPoint({0, 0, 0});
  sl::SceneObject* doomed = road->AddStartingPoint({0, 0, -8});
  sl::SceneObject* last = road->AddStartingPoint({0, 0, -16});
  EXPECT_EQ(last->name(), "StartingPoint 2");
  EXPECT_EQ(road->startingPointRoot->name(), "StartingPoint");
  auto* h = last->getComponent<XNodeHandle>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->displayMode, XNodeHandle::DisplayMode::Icon);
  EXPECT_EQ(h->iconName, "ConfigIcon.png");
  // The destroyed object leaves an empty reference in the middle of the list until Normalize
  // removes it. The order of the others is kept, so the last point moves from index 2 to 1.
  world.destroyImmediate(doomed);
  road->Normalize();
  ASSERT_EQ(road->startingPoints.size(), 2u);
  EXPECT_EQ(road->startingPoints[1].get(), last);
  EXPECT_EQ(road->AddRegionRoot()->name(), "Region");
}

TEST_F(RoadSystemTest, NearestPointOnPathProjectsOntoThePreviousLeg) {
  addNodes({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  // The index names the leg's end: 1 means the leg from node 0 to node 1. The point (4, 3, 7)
  // falls on it at x = 4, height and z being dropped; the leg from node 1 to node 2 would have
  // given (10, 0, 7).
  EXPECT_EQ(road->GetNearestPointOnPath(1, {4, 3, 7}), Vec3(4, 0, 0));
  road->pathNodes.clear();
  float d = 0;
  // With no nodes the distance is still written: the 0 set above becomes the largest float, so a
  // caller comparing distances will not take it for a hit.
  EXPECT_EQ(road->GetNearestPathNodeDis(Vec3(0), d), -1);
  EXPECT_EQ(d, std::numeric_limits<float>::max());
}

TEST(RoadSystemScene, LowestBoundsAreZeroWithoutALowestRoad) {
  sl::World world;
  auto* road = world.createObject("Road")->addComponent<XRoadSystem>();
  EXPECT_EQ(road->lowestBounds.min, Vec3(0));
  EXPECT_EQ(road->lowestBounds.max, Vec3(0));
  EXPECT_EQ(XRoadSystem::instance.get(), road);
  EXPECT_EQ(road->getSplineLength(), 0);
}

TEST(RoadSystemScene, CapturesTheSplineAndTheLowestRoadBounds) {
  sl::World world;
  sl::SceneObject* holder = world.createObject("Holder");
  holder->setActive(false);  // creation calls wait until the fields are set
  sl::SceneObject* o = world.createObject("Road", &holder->transform());
  auto* path = o->addComponent<sl::SplinePath>();
  path->spline.setPoints({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
  sl::SceneObject* deck = world.createObject("Deck");
  deck->transform().setPosition({0, -4, 0});
  auto* mr = deck->addComponent<sl::MeshRenderer>();
  sl::MeshData md;
  // The mesh spans y = 0 to 2 and its object stands at y = -4, so the captured bounds of -4 to -2
  // are in world space.
  md.positions = {{-1, 0, -1}, {1, 0, -1}, {0, 2, 1}};
  md.indices = {0, 1, 2};
  mr->mesh = sl::Mesh::create(md);
  auto* road = o->addComponent<XRoadSystem>();
  road->lowestRoad = mr->ref<sl::MeshRenderer>();
  holder->setActive(true);
  EXPECT_EQ(XRoadSystem::instance.get(), road);
  ASSERT_NE(road->roadSpline, nullptr);
  // The three straight legs between the four points add up to 300 m, which the length must exceed.
  EXPECT_GT(road->getSplineLength(), 300);
  EXPECT_FLOAT_EQ(road->lowestBounds.min.y, -4);
  EXPECT_FLOAT_EQ(road->lowestBounds.max.y, -2);
  // The road is a child of the holder and goes with it, which must also clear the static instance.
  world.destroyImmediate(holder);
  EXPECT_FALSE(XRoadSystem::instance);
}

}  // namespace

namespace {

TEST(RoadMarkers, BrakeRegionBecomesAGreenTriggerOnTheRegionLayer) {
  sl::World world;
  sl::SceneObject* o = world.createObject("BrakeRegion");
  auto* box = o->addComponent<sl::BoxCollider>();
  auto* mr = o->addComponent<sl::MeshRenderer>();
  // Switched on first, so that finding it off later shows the region's doing.
  mr->castShadow = true;
  // The collider and the renderer are added before the region because it reworks both while it is
  // being added; the checks follow without a frame.
  auto* region = o->addComponent<XRoadBrakeRegion>();
  EXPECT_EQ(region->maxSpeedKPH, 80);
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(region->co.get(), box);
  EXPECT_EQ(o->layer(), sl::Layers::nameToLayer("Region"));
  EXPECT_EQ(o->tag(), "Brake");
  EXPECT_FALSE(mr->castShadow);
  ASSERT_TRUE(mr->material);
  EXPECT_EQ(mr->material->color, sl::Color(0, 1, 0, 0.5f));
  EXPECT_EQ(mr->material->blend, sl::BlendMode::Transparent);
}

TEST(RoadMarkers, PathNodesAndHandlesDoNothingAtRunTime) {
  sl::World world;
  auto* node = world.createObject("PathNode 0")->addComponent<XRoadPathNode>();
  auto* handle = world.createObject("StartingPoint 0")->addComponent<XNodeHandle>();
  EXPECT_FALSE(node->enabled());
  EXPECT_FALSE(handle->enabled());
  // Cube is the default of a bare handle; AddStartingPoint is what changes it to an icon.
  EXPECT_EQ(handle->displayMode, XNodeHandle::DisplayMode::Cube);
}

}  // namespace
