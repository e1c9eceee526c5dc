// The race's physics load allocates nothing once it runs: ten cars on a road
// mesh with spring rays, touching each other and a trigger, for many steps.
#include "platform/physics/physics_fixture.h"
#include "platform/physics/road_strip.h"
#include "support/alloc_counter.h"

namespace phystest {
namespace {

// Four spring rays and a velocity write per step, as a car does; counts its
// notifications without allocating.
class SpringCar : public Component {
 public:
  int contacts = 0, triggers = 0;
  float speed = 10;
  void physicsStep() override {
    auto* rb = object().getComponent<RigidBody>();
    unsigned road = Layers::mask({"Road"});
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.3f, 1.3f}) {
        Vec3 top = transform().transformPoint({x, 0, z});
        RaycastHit hit;
        if (!Physics::raycast(top, -transform().up(), hit, 1.2f, road)) continue;
        float up = (0.6f - hit.distance) * 50000 - rb->pointVelocity(top).y * 4000;
        rb->addForceAtPosition(hit.normal * std::max(up, 0.f), top);
      }
    Vec3 v = transform().forward() * speed;
    rb->setVelocity({v.x, rb->velocity().y, v.z});
  }
  void onCollisionEnter(const Collision&) override { ++contacts; }
  void onCollisionStay(const Collision&) override { ++contacts; }
  void onTriggerStay(Collider&) override { ++triggers; }
};

TEST(PhysicsSteadyState, RaceLoadAllocatesNothingPerStep) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::of(world);
  SceneObject* road = world.createObject("Road");
  road->setLayer(Layers::nameToLayer("Road"));
  RoadStrip strip = makeRoadStrip(400, 16, 1, 4);
  road->addComponent<MeshCollider>()->setMesh(strip.vertices, strip.indices);
  SceneObject* zone = world.createObject("Zone");
  zone->transform().setPosition({0, 0, 60});
  auto* z = zone->addComponent<BoxCollider>();
  z->size = {16, 6, 40};
  z->setTrigger(true);

  std::vector<SpringCar*> cars;
  std::vector<Vec3> grid;
  for (int i = 0; i < 10; ++i) {
    SceneObject* car = world.createObject("Car");
    car->setLayer(Layers::nameToLayer("Vehicle"));
    float zPos = 10 + (i / 2) * 5.5f;
    grid.push_back({i % 2 ? 1.f : -1.f, roadHeight(zPos) + 0.8f, zPos});
    auto* rb = car->addComponent<RigidBody>();
    rb->setMass(1200);
    rb->setSleepingAllowed(false);
    car->addComponent<BoxCollider>()->size = {1.8f, 0.6f, 4};
    auto* c = car->addComponent<SpringCar>();
    c->speed = 10 + (i % 3);  // the back rows catch up and bump the front ones
    cars.push_back(c);
  }
  // Two runs of the same race from the grid: the first fills the pools and
  // lists to their peaks, the second must not touch the heap.
  auto race = [&] {
    for (size_t i = 0; i < cars.size(); ++i) {
      cars[i]->transform().setPositionAndRotation(grid[i], Quat(1, 0, 0, 0));
      cars[i]->object().getComponent<RigidBody>()->setVelocity({0, 0, 0});
      cars[i]->object().getComponent<RigidBody>()->setAngularVelocity({0, 0, 0});
    }
    for (int i = 0; i < 400; ++i) world.frame(Clock::kFixedStep);
  };
  race();

  size_t bulletBefore = physicsLibraryAllocations();
  testutil::AllocCounter counter;
  race();
  size_t ours = counter.stop();
  size_t bullet = physicsLibraryAllocations() - bulletBefore;

  EXPECT_EQ(ours, 0u);
  EXPECT_EQ(bullet, 0u);
  int contacts = 0, triggers = 0;
  for (SpringCar* c : cars) {
    contacts += c->contacts;
    triggers += c->triggers;
  }
  EXPECT_GT(triggers, 0) << "the load includes trigger overlaps";
  EXPECT_EQ(physics.stepCount(), 800);
  EXPECT_GT(contacts, 0) << "the load includes contacts between cars";
}

}  // namespace
}  // namespace phystest
