// Triangle-mesh colliders built from a road strip: they hold bodies up, stop
// fast-falling ones, and answer the suspension's ray casts.
#include <cmath>

#include "platform/physics/physics_fixture.h"
#include "platform/physics/race_load.h"

namespace phystest {
namespace {

class PhysicsMesh : public PhysicsTest {
 protected:
  SceneObject* road() {
    SceneObject* o = world.createObject("Road");
    o->setLayer(layer("Road"));
    RoadStrip s = makeRoadStrip(80, 12);
    o->addComponent<MeshCollider>()->setMesh(std::move(s.vertices), std::move(s.indices));
    return o;
  }
};

TEST_F(PhysicsMesh, TriangleMeshBuiltFromRoadMeshHoldsBodiesUp) {
  road();
  std::vector<SceneObject*> boxes;
  for (float z : {5.f, 22.f, 47.f, 71.f}) boxes.push_back(box("Box", {0.f, roadHeight(z) + 3, z}));
  // One falls fast enough to cross the road in a single step.
  SceneObject* fast = box("Fast", {3, roadHeight(30) + 20, 30});
  fast->getComponent<RigidBody>()->setVelocity({0, -60, 0});
  boxes.push_back(fast);
  step(150);
  for (SceneObject* o : boxes) {
    SCOPED_TRACE(o->name());
    Vec3 p = o->transform().position();
    // On a slope of gradient s, a resting cube's centre is 0.5 * sqrt(1 + s^2)
    // above the surface straight below it.
    float s = roadSlope(p.z);
    EXPECT_NEAR(p.y, roadHeight(p.z) + 0.5f * std::sqrt(1 + s * s), 0.03f);
  }
}

TEST_F(PhysicsMesh, RayDownHitsTheRoadSurfaceWithItsNormal) {
  SceneObject* r = road();
  for (float z : {3.f, 40.f, 66.f}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1.5f, 50, z}, -kUp, hit, 100, Layers::mask({"Road"})));
    EXPECT_EQ(hit.object(), r);
    EXPECT_NEAR(hit.point.y, roadHeight(z), 1e-3f);
    Vec3 n = glm::normalize(Vec3(0, 1, -roadSlope(z)));
    EXPECT_GT(glm::dot(hit.normal, n), 0.999f);
  }
  std::vector<RaycastHit> hits;
  EXPECT_EQ(Physics::raycastAll({1.5f, 50, 40}, -kUp, hits, 100), 1) << "one hit, even on a shared edge";
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({1.5f, 50, 40}, -kUp, hit, 100, Layers::mask({"Vehicle"})));
}

}  // namespace
}  // namespace phystest
