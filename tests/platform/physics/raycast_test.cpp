// Ray casts: the nearest collider of the masked layers, all hits in order,
// triggers on request, each collider's own layer inside a compound body.
#include "platform/physics/physics_fixture.h"

namespace phystest {
namespace {

class PhysicsRaycast : public PhysicsTest {
 protected:
  // Three walls across the +z axis at z = 2, 4, 6 (front faces 0.25 nearer),
  // on the layers "Default", "Road" and "Item", and a trigger at z = 1.
  void SetUp() override {
    wall("A", 2, "Default");
    wall("B", 4, "Road");
    wall("C", 6, "Item");
    wall("Zone", 1, "Road")->getComponent<BoxCollider>()->setTrigger(true);
  }
  SceneObject* wall(const char* name, float z, const char* layerName) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition({0, 0, z});
    o->setLayer(layer(layerName));
    o->addComponent<BoxCollider>()->size = {4, 4, 0.5f};
    return o;
  }
  const char* nearest(unsigned mask, bool triggers = false, float maxDistance = 100) {
    RaycastHit hit;
    if (!Physics::raycast({0, 0, 0}, {0, 0, 3}, hit, maxDistance, mask, triggers)) return "none";
    names.push_back(hit.object()->name());
    return names.back().c_str();
  }
  std::vector<std::string> names;
};

TEST_F(PhysicsRaycast, HitsNearestColliderOfMaskedLayersAndPassesThroughOthers) {
  unsigned road = Layers::mask({"Road"}), item = Layers::mask({"Item"});
  struct Case {
    unsigned mask;
    bool triggers;
    float maxDistance;
    std::string expect;
  } cases[] = {
      {Physics::kAllLayers, false, 100, "A"},
      {road | item, false, 100, "B"},
      {item, false, 100, "C"},
      {road, true, 100, "Zone"},
      {road | item, false, 3.5f, "none"},  // B's face is at 3.75
      {0, true, 100, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(nearest(c.mask, c.triggers, c.maxDistance), c.expect);
  }

  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, road | item));
  EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 3.75f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  EXPECT_EQ(hit.rigidBody, nullptr);
}

TEST_F(PhysicsRaycast, AllHitsComeNearestFirst) {
  std::vector<RaycastHit> hits;
  hits.resize(7);  // a reused list is cleared first
  int n = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, Physics::kAllLayers, true);
  ASSERT_EQ(n, 4);
  const char* order[] = {"Zone", "A", "B", "C"};
  for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i].object()->name(), order[i]);
  EXPECT_NEAR(hits[2].distance, 3.75f, 1e-3f);
  EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, Layers::mask({"Item"})), 1);
}

TEST_F(PhysicsRaycast, CompoundBodyIsHitByEachCollidersOwnLayer) {
  // A car whose body box is on "Vehicle" and whose bumper child is on "Item".
  SceneObject* car = box("Car", {0, 10, 0}, {2, 1, 4});
  car->setLayer(layer("Vehicle"));
  car->getComponent<RigidBody>()->setKinematic(true);
  SceneObject* bumper = world.createObject("Bumper", &car->transform());
  bumper->setLayer(layer("Item"));
  bumper->transform().setLocalPosition({0, 0, 2.5f});
  bumper->addComponent<BoxCollider>()->size = {2, 1, 1};

  RaycastHit hit;
  // Along the car's length from behind: the body first, then the bumper.
  ASSERT_TRUE(Physics::raycast({0, 10, -10}, {0, 0, 1}, hit, 50, Layers::mask({"Item"})));
  EXPECT_EQ(hit.object(), bumper);
  EXPECT_EQ(hit.rigidBody, car->getComponent<RigidBody>());
  EXPECT_NEAR(hit.point.z, 2, 1e-3f);
  ASSERT_TRUE(Physics::raycast({0, 10, -10}, {0, 0, 1}, hit, 50, Layers::mask({"Vehicle"})));
  EXPECT_EQ(hit.object(), car);
  EXPECT_NEAR(hit.point.z, -2, 1e-3f);
  EXPECT_FALSE(Physics::raycast({0, 10, -10}, {0, 0, 1}, hit, 50, Layers::mask({"Flash"})));
}

TEST_F(PhysicsRaycast, SeesCollidersCreatedAndMovedSinceTheLastStep) {
  SceneObject* post = wall("Post", 20, "Default");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.object(), post) << "created this frame, before any step";
  step();
  post->transform().setPosition({0, 0, 30});
  ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.point.z, 29.75f, 1e-3f) << "moved by code after the step";
  SceneObject* car = box("Car", {0, 0, 50});
  car->getComponent<RigidBody>()->setKinematic(true);
  step();
  ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100));
  car->transform().setPosition({0, 0, 15});  // a reset between two ray casts of one step
  ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.object(), car);
  EXPECT_NEAR(hit.point.z, 14.5f, 1e-3f);
  post->getComponent<BoxCollider>()->setEnabled(false);
  car->setActive(false);
  EXPECT_FALSE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100)) << "a disabled collider is gone";
}

// Static colliders are looked at only when code moves them or changes their
// layer: moves through a parent, layer changes and a collider switched off
// and on again must all still be seen.
TEST_F(PhysicsRaycast, StaticCollidersFollowParentsLayersAndReenabling) {
  SceneObject* gate = world.createObject("Gate");
  SceneObject* bar = wall("Bar", 0, "Default");
  bar->transform().setParent(&gate->transform(), false);
  gate->transform().setPosition({0, 0, 40});
  step();
  const unsigned road = 1u << layer("Road"), all = ~0u;
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit, 100, all, false));
  ASSERT_TRUE(Physics::raycast({0, 0, 30}, {0, 0, 1}, hit, 100, all, false));
  EXPECT_EQ(hit.object(), bar) << "placed through its parent";
  gate->transform().setPosition({0, 0, 50});  // the parent moves, the collider's own transform does not
  step();
  ASSERT_TRUE(Physics::raycast({0, 0, 30}, {0, 0, 1}, hit, 100, all, false));
  EXPECT_NEAR(hit.point.z, 49.75f, 1e-3f);
  bar->setLayer(layer("Road"));
  ASSERT_TRUE(Physics::raycast({0, 0, 30}, {0, 0, 1}, hit, 100, road, false));
  EXPECT_EQ(hit.object(), bar) << "moved to another layer";
  auto* box = bar->getComponent<BoxCollider>();
  box->setEnabled(false);
  step();
  gate->transform().setPosition({0, 0, 60});  // moved while off
  box->setEnabled(true);
  step();
  ASSERT_TRUE(Physics::raycast({0, 0, 30}, {0, 0, 1}, hit, 100, road, false));
  EXPECT_NEAR(hit.point.z, 59.75f, 1e-3f) << "switched on again where it now is";
  gate->transform().setPosition({0, 0, 70});
  ASSERT_TRUE(Physics::raycast({0, 0, 30}, {0, 0, 1}, hit, 100, road, false));
  EXPECT_NEAR(hit.point.z, 69.75f, 1e-3f) << "and still followed after that";
}

TEST(PhysicsRaycastLargeBox, ShortRaysJustAboveAHugeBoxHitItsTop) {
  // A wheel's spring ray starts a few centimetres above the ground; on a big
  // flat box that must still hit, wherever on the box it is.
  World world;
  SceneObject* ground = world.createObject("Ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<BoxCollider>()->size = {1000, 1, 1000};
  world.frame(0.02f);
  for (float x : {0.f, 120.f, -333.f, 480.f})
    for (float h : {0.02f, 0.1f, 0.2f, 0.5f, 1.f}) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::raycast({x, h, 17}, {0, -1, 0}, hit, 2)) << "x " << x << " h " << h;
      EXPECT_NEAR(hit.point.y, 0, 1e-3f) << "x " << x << " h " << h;
      EXPECT_NEAR(hit.distance, h, 1e-3f);
    }
}

TEST(PhysicsRaycastNoWorld, MissesWithoutAPhysicsWorldOrDirection) {
  World w;
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, -1, 0}, hit, 10));
  PhysicsWorld::of(w);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit, 10));
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, -1, 0}, hit, 0));
}

}  // namespace
}  // namespace phystest
