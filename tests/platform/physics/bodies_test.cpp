// Rigid bodies: resting, kinematic motion, written velocities, forces, teleports,
// sleeping and determinism.
#include <cmath>

#include "platform/physics/physics_fixture.h"

namespace phystest {
namespace {

// The empty fixture gives these tests their own suite name on top of PhysicsTest. A typical test
// builds a scene with ground() and box(), advances it with step(), then reads the result from the
// object's transform or its RigidBody. Steps last 0.02 s, so 50 of them are one second of
// simulated time, and the expected distances and speeds are worked out from that.
class PhysicsBodies : public PhysicsTest {};

// The expected height is half the collider's height after scaling, size.y * scale.y / 2, because
// the ground's top is at y = 0. The scaled cube gives 1 * 0.5 / 2 = 0.25.
struct RestCase {
  const char* what;
  Vec3 size;      // box collider size
  Vec3 scale;     // object scale
  float expectY;  // resting height of the object's origin
};

TEST_F(PhysicsBodies, BoxDroppedOnGroundComesToRestAtItsHalfExtent) {
  const RestCase cases[] = {
      {"unit cube", {1, 1, 1}, {1, 1, 1}, 0.5f},
      {"flat slab", {2, 0.6f, 1.4f}, {1, 1, 1}, 0.3f},
      {"cube scaled by its object", {1, 1, 1}, {2, 0.5f, 2}, 0.25f},
  };
  float x = -12;
  std::vector<SceneObject*> boxes;
  ground();
  for (const RestCase& c : cases) {
    // x starts at -12 and grows before use, so the boxes land at x = -6, 0 and 6, too far apart to
    // touch.
    SceneObject* o = box(c.what, {x += 6, 3, 0}, c.size);
    // The scale is written after box() has attached the collider, so this also checks that a later
    // scale change reaches the shape.
    o->transform().setLocalScale(c.scale);
    boxes.push_back(o);
  }
  step(150);  // 3 s
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Transform& t = boxes[i]->transform();
    EXPECT_NEAR(t.position().y, cases[i].expectY, 0.01f);
    EXPECT_LT(angleBetween(t.rotation(), Quat(1, 0, 0, 0)), 0.5f) << "lands flat and stays upright";
    EXPECT_LT(glm::length(boxes[i]->getComponent<RigidBody>()->velocity()), 0.01f);
  }
}

TEST_F(PhysicsBodies, SphereOnChildObjectRestsOnItsRadius) {
  ground();
  SceneObject* ball = world.createObject("Ball");
  ball->transform().setPosition({0, 4, 0});
  ball->addComponent<RigidBody>();
  SceneObject* shape = world.createObject("Shape", &ball->transform());
  shape->transform().setLocalPosition({0, 1, 0});  // the collider sits 1 m above the body's origin
  shape->addComponent<SphereCollider>()->radius = 0.4f;
  step(150);
  EXPECT_NEAR(shape->transform().position().y, 0.4f, 0.01f);
  // The sphere's centre rests at 0.4 and the body's origin is 1 m below it, so the origin ends at
  // 0.4 - 1 = -0.6, under the ground's surface. Only colliders are held up, not origins.
  EXPECT_NEAR(ball->transform().position().y, -0.6f, 0.01f);
}

TEST_F(PhysicsBodies, KinematicBodyIgnoresGravityAndPushesDynamicBodies) {
  ground();
  SceneObject* paddle = box("Paddle", {0, 1, 0}, {1, 2, 4});
  auto* rb = paddle->getComponent<RigidBody>();
  rb->setKinematic(true);
  rb->addForce({0, 100, 0});  // ignored: only code moves a kinematic body
  step(50);
  EXPECT_FLOAT_EQ(paddle->transform().position().y, 1);

  SceneObject* crate = box("Crate", {2, 0.5f, 0});
  step(10);
  // Sweep the paddle through the crate's place at 5 m/s.
  for (int i = 1; i <= 50; ++i) {
    // Each call asks for a target 0.1 m further on, and the step that follows carries the body
    // there. 0.1 m in 0.02 s is the 5 m/s that velocity() must report below, although no velocity
    // is ever written.
    rb->movePosition({i * 0.1f, 1, 0});
    step();
  }
  EXPECT_FLOAT_EQ(paddle->transform().position().x, 5);
  EXPECT_FLOAT_EQ(paddle->transform().position().y, 1);
  EXPECT_NEAR(rb->velocity().x, 5, 0.01f) << "a moved kinematic body reports its speed";
  // The paddle is 1 m thick, so its front face ends at 5 + 0.5 = 5.5. A crate that was passed
  // through would have stayed near x = 2.
  EXPECT_GT(crate->transform().position().x, 5.4f) << "pushed ahead of the paddle, not passed through";
}

// A car-like body held above the ground by four spring rays, as the suspension
// does it, or a frictionless box sliding on the ground.
class Driver : public Component {
 public:
  // Only x and z are used; the vertical speed is left to gravity, the springs and contacts.
  Vec3 velocity{0};
  bool springs = false;
  // The extremes start beyond any real speed, so the first sample replaces both. Tests reset them
  // to begin a new measurement.
  float minSpeedSeen = 1e9f, maxSpeedSeen = 0;
  // The speed is sampled before it is overwritten, so it shows what the previous simulation step
  // left of the last written velocity. Sampling after setVelocity would only read back the written
  // value and hide any loss to drag or friction.
  void physicsStep() override {
    auto* rb = object().getComponent<RigidBody>();
    if (springs) holdUp(*rb);
    Vec3 seen = rb->velocity();
    float horizontal = glm::length(Vec3(seen.x, 0, seen.z));
    minSpeedSeen = std::min(minSpeedSeen, horizontal);
    maxSpeedSeen = std::max(maxSpeedSeen, horizontal);
    // Writing back the body's own y keeps the fall and the spring motion alive; a zero here would
    // cancel gravity's work at each step.
    rb->setVelocity({velocity.x, rb->velocity().y, velocity.z});
  }

 private:
  // Each corner ray acts as a damped spring that is 0.5 m long when unloaded. At rest a 1200 kg
  // car puts 1200 * 9.81 / 4 = 2943 N on each ray, which is a compression of 2943 / 60000, about
  // 0.05 m, so the origin floats near 0.45 m and the box does not touch the road.
  void holdUp(RigidBody& rb) {
    constexpr float kRest = 0.5f, kStiffness = 60000, kDamping = 4000;
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.3f, 1.3f}) {
        Vec3 top = transform().transformPoint({x, 0, z});
        RaycastHit hit;
        // The rays start inside the car's own box. The mask limits them to the Road layer, so the
        // car, which is on Vehicle, cannot hold itself up. A ray that finds no road adds no force.
        if (!Physics::raycast(top, -kUp, hit, 1.f, Layers::mask({"Road"}))) continue;
        float compression = kRest - hit.distance;
        // A rising corner has a positive y velocity and gets less force, a sinking one gets more,
        // which damps the bouncing.
        float up = compression * kStiffness - rb.pointVelocity(top).y * kDamping;
        // The clamp lets the spring push but never pull: a hit at 0.9 m gives a compression of
        // -0.4, which would otherwise drag the car down. Applying the force at the corner lets
        // uneven loads level the body.
        rb.addForceAtPosition({0, std::max(up, 0.f), 0}, top);
      }
  }
};

TEST_F(PhysicsBodies, VelocityWrittenEveryStepMovesBodyAtExactlyThatSpeedOnFlatGround) {
  SceneObject* road = ground();
  road->setLayer(layer("Road"));
  road->getComponent<BoxCollider>()->setFriction(0);

  SceneObject* car = box("Car", {0, 0.9f, -15}, {1.8f, 0.6f, 4}, 1200);
  car->setLayer(layer("Vehicle"));
  // The car must stay awake while it settles, since its support comes from forces added in each
  // step.
  car->getComponent<RigidBody>()->setSleepingAllowed(false);
  auto* carDriver = car->addComponent<Driver>();
  carDriver->springs = true;

  SceneObject* sled = box("Sled", {6, 0.5f, -15}, {1, 1, 1}, 50);
  sled->getComponent<BoxCollider>()->setFriction(0);
  auto* sledDriver = sled->addComponent<Driver>();

  step(100);  // settle on the springs and on the ground
  Vec3 carStart = car->transform().position(), sledStart = sled->transform().position();
  carDriver->velocity = sledDriver->velocity = {3, 0, 12};
  carDriver->minSpeedSeen = sledDriver->minSpeedSeen = 1e9f;
  // In this step the drivers still sample the standstill speed before their first write. The
  // resets that follow discard that sample, while the distance travelled still counts this step.
  step();  // the first written step
  carDriver->minSpeedSeen = sledDriver->minSpeedSeen = 1e9f;
  carDriver->maxSpeedSeen = sledDriver->maxSpeedSeen = 0;
  step(99);
  // 100 steps of 0.02 s at (3, 0, 12) m/s.
  for (SceneObject* o : {car, sled}) {
    SCOPED_TRACE(o->name());
    Vec3 moved = o->transform().position() - (o == car ? carStart : sledStart);
    EXPECT_NEAR(moved.x, 6, 1e-3f);
    EXPECT_NEAR(moved.z, 24, 1e-3f);
  }
  for (Driver* d : {carDriver, sledDriver}) {
    // The horizontal speed is sqrt(3 * 3 + 12 * 12) = sqrt(153), about 12.37 m/s. Checking both
    // the minimum and the maximum shows that it held in each sampled step, not just on average.
    EXPECT_NEAR(d->minSpeedSeen, std::sqrt(153.f), 1e-3f) << "no drag or friction ate into the speed";
    EXPECT_NEAR(d->maxSpeedSeen, std::sqrt(153.f), 1e-3f);
  }
  EXPECT_NEAR(car->transform().position().y, carStart.y, 0.01f) << "the springs still hold the car";
}

// Gravity is set globally, so the destructor puts it back even when a failed ASSERT leaves the
// test early. It restores the fixed value -9.81, not whatever was set before.
struct NoGravity {
  NoGravity() { Physics::setGravity({0, 0, 0}); }
  ~NoGravity() { Physics::setGravity({0, -9.81f, 0}); }
};

TEST_F(PhysicsBodies, ForceAtPointOffCentreOfMassProducesRotation) {
  NoGravity noGravity;
  SceneObject* plain = box("Plain", {0, 0, 0}, {2, 1, 1}, 2);
  SceneObject* shifted = box("Shifted", {0, 0, 10}, {2, 1, 1}, 2);
  // This moves the centre of mass to the right end of the bar, exactly where the force is applied
  // below, so the lever arm is zero. The plain bar keeps an arm of 1 m.
  shifted->getComponent<RigidBody>()->setCenterOfMass({1, 0, 0});
  step();
  for (SceneObject* o : {plain, shifted}) {
    Vec3 at = o->transform().transformPoint({1, 0, 0});  // the right end of the bar
    o->getComponent<RigidBody>()->addForceAtPosition({0, 100, 0}, at);
  }
  step();
  auto* a = plain->getComponent<RigidBody>();
  auto* b = shifted->getComponent<RigidBody>();
  EXPECT_NEAR(a->velocity().y, 100 / 2.f * 0.02f, 1e-4f) << "the force acts for one step";
  EXPECT_GT(a->angularVelocity().z, 0.5f) << "up at +x turns the bar about +z";
  EXPECT_NEAR(a->angularVelocity().x, 0, 1e-5f);
  EXPECT_NEAR(b->velocity().y, 1, 1e-4f);
  EXPECT_NEAR(glm::length(b->angularVelocity()), 0, 1e-5f)
      << "a force through the centre of mass does not turn";

  // An impulse is divided by the mass, 4 / 2 = 2 m/s, while VelocityChange ignores the mass and
  // adds 1 to reach 3. No step runs in between, so both must act immediately.
  b->addForce({0, 0, 4}, ForceMode::Impulse);
  EXPECT_NEAR(b->velocity().z, 2, 1e-5f) << "an impulse changes the velocity at once";
  b->addForce({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(b->velocity().z, 3, 1e-5f);
}

TEST_F(PhysicsBodies, TransformWrittenByCodeTeleportsBodyAndKeepsItsVelocity) {
  ground();
  SceneObject* o = box("Crate", {0, 0.5f, 0});
  auto* rb = o->getComponent<RigidBody>();
  step(20);
  // The velocity is written after the transform but before the step, so applying the teleport must
  // not clear it. One step at 1 m/s then gives z = 3 + 0.02.
  o->transform().setPosition({10, 5, 3});
  rb->setVelocity({0, 0, 1});
  step();
  Vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4f);
  EXPECT_NEAR(p.z, 3.02f, 1e-4f);
  EXPECT_LT(p.y, 5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({10, 10, 3.02f}, -kUp, hit, 20));
  EXPECT_EQ(hit.object(), o) << "ray casts see the body where it went";
  rb->setVelocity({0, 0, 0});
  step(150);
  EXPECT_NEAR(o->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsBodies, RestingBodySleepsUntilWrittenUnlessSleepingIsOff) {
  ground();
  SceneObject* sleeper = box("Sleeper", {0, 0.5f, 0});
  SceneObject* car = box("Car", {3, 0.5f, 0});
  car->getComponent<RigidBody>()->setSleepingAllowed(false);
  step(200);
  auto* s = sleeper->getComponent<RigidBody>();
  EXPECT_TRUE(s->isSleeping());
  EXPECT_FALSE(car->getComponent<RigidBody>()->isSleeping());
  // Writing a velocity must wake the body. One step at nearly 4 m/s lifts it by almost 0.08 m,
  // past the 0.55 limit below.
  s->setVelocity({0, 4, 0});
  step();
  EXPECT_FALSE(s->isSleeping());
  EXPECT_GT(sleeper->transform().position().y, 0.55f);
}

TEST_F(PhysicsBodies, CollidersJoinAndLeaveBodiesAddedRemovedOrDeactivated) {
  ground();
  SceneObject* crate = world.createObject("Crate");
  crate->transform().setPosition({0, 3, 0});
  crate->addComponent<BoxCollider>();
  step(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3) << "a collider without a body is static";

  auto* rb = crate->addComponent<RigidBody>();
  step(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f) << "joined the body added after it";

  // Only the body component is destroyed; the crate and its collider stay. The step lets the
  // removal take effect before the transform is moved.
  world.destroy(rb);
  step();
  crate->transform().setPosition({0, 3, 0});
  step(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3) << "static again once its body is gone";
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, -kUp, hit, 20));
  EXPECT_EQ(hit.object(), crate) << "and moved where its transform went";
  EXPECT_EQ(hit.rigidBody, nullptr);

  // No step runs between the switch and the ray cast, so queries must notice activation changes at
  // once, in both directions.
  crate->setActive(false);
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, -kUp, hit, 20));
  EXPECT_EQ(hit.object()->name(), "Ground") << "an inactive object's collider is out of the world";
  crate->setActive(true);
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, -kUp, hit, 20));
  EXPECT_EQ(hit.object(), crate);
}

TEST_F(PhysicsBodies, TimeScaleZeroStopsTheSimulation) {
  SceneObject* o = box("Falling", {0, 5, 0});
  world.clock().timeScale = 0;
  step(20);
  EXPECT_FLOAT_EQ(o->transform().position().y, 5);
  world.clock().timeScale = 1;
  step();
  EXPECT_LT(o->transform().position().y, 5);
}

// The same scene twice gives bit-identical results: nothing in physics depends
// on addresses, timing or random draws.
std::vector<float> runPile() {
  World w;
  // The result is unused; the call is made for its effect on the world, before any object is
  // added.
  PhysicsWorld::of(w);
  SceneObject* g = w.createObject("Ground");
  g->transform().setPosition({0, -0.5f, 0});
  g->addComponent<BoxCollider>()->size = {30, 1, 30};
  std::vector<SceneObject*> bodies;
  for (int i = 0; i < 12; ++i) {
    SceneObject* o = w.createObject("B" + std::to_string(i));
    // The x and z offsets repeat every 3 and 4 bodies, so all 12 columns differ, and the slight
    // overlaps make the bodies collide and tumble. Body 5 starts at (0.8, 5.5, 0.3).
    o->transform().setPosition({(i % 3) * 0.4f, 1 + i * 0.9f, (i % 4) * 0.3f});
    o->transform().setEulerAngles({i * 7.f, i * 13.f, i * 3.f});
    o->addComponent<RigidBody>();
    if (i % 2) {
      o->addComponent<BoxCollider>();
    } else {
      o->addComponent<SphereCollider>();
    }
    bodies.push_back(o);
  }
  for (int i = 0; i < 200; ++i) w.frame(Clock::kFixedStep);
  std::vector<float> out;
  for (SceneObject* o : bodies) {
    Vec3 p = o->transform().position();
    Quat q = o->transform().rotation();
    // Each body adds seven floats, so a mismatch at value 16 is body 16 / 7 = 2, component 2, its
    // z position.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(PhysicsDeterminism, SameSceneGivesIdenticalResults) {
  std::vector<float> a = runPile();
  std::vector<float> padding(1000, 1.f);  // shifts later heap addresses
  std::vector<float> b = runPile();
  ASSERT_EQ(a.size(), b.size());
  // The comparison is exact on purpose. A tolerance would hide small differences that depend on
  // order or addresses.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "value " << i;
}

}  // namespace
}  // namespace phystest
