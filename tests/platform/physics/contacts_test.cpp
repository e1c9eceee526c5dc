// Contact begin/stay/end and trigger enter/stay/exit: once per pair, every
// touching step, to the collider's object and its body's object, never to
// destroyed or disabled components.
#include "platform/physics/physics_fixture.h"

namespace phystest {
namespace {

// These tests attach Listener components that record each event with its kind and step, run the
// simulation, then examine the records. Because every record carries a step number, the tests can
// check the timing and order of events as well as their count. Contacts and triggers share the
// same span rule, checked by expectOneContactSpan.
class PhysicsContacts : public PhysicsTest {};

// The events of one listener: exactly one per step from the first to the last,
// Enter first, Exit last, Stay between.
void expectOneContactSpan(const std::vector<Record>& r, Ev enter, Ev stay, Ev exit) {
  // A span needs an enter, at least one stay and an exit. The ASSERT also keeps front() and back()
  // from being called on an empty list, but it returns only from this helper, so the calling test
  // carries on.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r.front().kind, enter);
  EXPECT_EQ(r.back().kind, exit);
  for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].kind, stay) << "event " << i;
  // Consecutive step numbers rule out gaps and double events alike. Five events that begin in step
  // 30 must end with the exit in step 34.
  for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i].step, r[i - 1].step + 1) << "one event per step";
}

TEST_F(PhysicsContacts, BallOnFloorBeginsThenStaysEveryTouchingStepThenEnds) {
  SceneObject* floor = ground(0, "Floor");
  auto* floorEars = floor->addComponent<Listener>();
  // The body on the parent, the sphere on a child: both objects hear.
  SceneObject* ball = world.createObject("Ball");
  ball->transform().setPosition({0, 2, 0});
  auto* body = ball->addComponent<RigidBody>();
  // A resting ball would otherwise be free to fall asleep, and this test expects a stay in each
  // touching step.
  body->setSleepingAllowed(false);
  auto* bodyEars = ball->addComponent<Listener>();
  SceneObject* shape = world.createObject("Shape", &ball->transform());
  shape->addComponent<SphereCollider>();
  auto* shapeEars = shape->addComponent<Listener>();

  // A fall of 1.5 m takes about 0.55 s, or 28 steps, which leaves roughly 50 touching steps for
  // the first span.
  step(80);  // falls about 1.5 m, lands, rests
  ASSERT_EQ(bodyEars->count(Ev::Enter), 1);
  body->setVelocity({0, 6, 0});
  // Thrown up at 6 m/s, the ball is in the air for 2 * 6 / 9.81 = 1.22 s, about 61 steps, so it is
  // back on the floor before the 80 steps are over.
  step(80);  // leaves the floor, lands again
  body->setVelocity({0, 6, 0});
  // The second launch is there to end the second span, so that it has its exit too. Five steps are
  // too few to land again.
  step(5);

  for (Listener* l : {floorEars, bodyEars, shapeEars}) {
    SCOPED_TRACE(l->object().name());
    EXPECT_EQ(l->count(Ev::Enter), 2);
    EXPECT_EQ(l->count(Ev::Exit), 2);
    // Split at the second Enter: two spans of begin, stays, end.
    size_t second = 1;
    while (l->records[second].kind != Ev::Enter) ++second;
    std::vector<Record> first(l->records.begin(), l->records.begin() + static_cast<long>(second));
    std::vector<Record> again(l->records.begin() + static_cast<long>(second), l->records.end());
    expectOneContactSpan(first, Ev::Enter, Ev::Stay, Ev::Exit);
    expectOneContactSpan(again, Ev::Enter, Ev::Stay, Ev::Exit);
    EXPECT_GT(first.size(), 40u) << "stays while resting";
  }
  EXPECT_EQ(bodyEars->records.size(), floorEars->records.size());
  EXPECT_EQ(bodyEars->records[0].step, floorEars->records[0].step);

  // What each side sees of the landing.
  const Collision& onBall = bodyEars->records[0].collision;
  EXPECT_EQ(onBall.object, floor);
  EXPECT_EQ(onBall.rigidBody, nullptr);
  // The listener is on the parent, yet the event names the child's collider that really touched.
  EXPECT_EQ(onBall.thisCollider, shape->getComponent<Collider>());
  ASSERT_GE(onBall.contactCount, 1);
  EXPECT_NEAR(onBall.contacts[0].point.y, 0, 0.1f) << "at the floor, give or take one step of fall";
  EXPECT_NEAR(onBall.contacts[0].normal.y, 1, 1e-3f) << "from the floor toward the ball";
  // The relative velocity is the other side's minus this side's. The ball lands at about 5.4 m/s,
  // so it sees 0 - (-5.4) = 5.4, and the floor sees the same value negated.
  EXPECT_GT(onBall.relativeVelocity.y, 4) << "floor minus the falling ball points up";

  const Collision& onFloor = floorEars->records[0].collision;
  // The object is the one that holds the collider, the child, while rigidBody is the body on its
  // parent. Handlers that look for the moving object must not assume that the two are the same.
  EXPECT_EQ(onFloor.object, shape);
  EXPECT_EQ(onFloor.rigidBody, body);
  EXPECT_NEAR(onFloor.contacts[0].normal.y, -1, 1e-3f);
  EXPECT_LT(onFloor.relativeVelocity.y, -4);
  // Handlers for the end of a contact must not read contacts[0].
  EXPECT_EQ(floorEars->records.back().collision.contactCount, 0) << "an end carries no points";
}

TEST_F(PhysicsContacts, BodyCrossingTriggerEntersAndExitsOnceEach) {
  SceneObject* gate = world.createObject("Gate");
  gate->transform().setPosition({0, 0, 10});
  auto* zone = gate->addComponent<BoxCollider>();
  zone->size = {6, 4, 2};
  zone->setTrigger(true);
  auto* gateEars = gate->addComponent<Listener>();

  SceneObject* car = box("Car", {0, 0, 0}, {1.8f, 1, 4});
  auto* rb = car->getComponent<RigidBody>();
  // There is no ground in this scene, so without gravity the car keeps its height and speed all
  // the way through the gate.
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 10});
  auto* carEars = car->addComponent<Listener>();
  step(200);  // 40 m: through the gate and well past it

  EXPECT_NEAR(car->transform().position().z, 40, 0.01f) << "a trigger does not stop a body";
  for (Listener* l : {gateEars, carEars}) {
    SCOPED_TRACE(l->object().name());
    // The gate has no body and the car's collider is no trigger, yet both sides must get the full
    // span.
    expectOneContactSpan(l->records, Ev::TriggerEnter, Ev::TriggerStay, Ev::TriggerExit);
    EXPECT_EQ(l->count(Ev::Enter), 0) << "no contact events for triggers";
  }
  EXPECT_EQ(gateEars->records[0].other, "Car");
  EXPECT_EQ(carEars->records[0].other, "Gate");
  // Overlap from z = 7 to z = 13 at 10 m/s: about 30 steps.
  EXPECT_NEAR(static_cast<int>(gateEars->records.size()), 30, 2);
}

TEST_F(PhysicsContacts, TriggerOnMovingKinematicBodyMeetsStaticColliders) {
  SceneObject* wall = ground(0, "Wall", {1, 4, 1});
  auto* wallEars = wall->addComponent<Listener>();
  SceneObject* sensor = world.createObject("Sensor");
  sensor->transform().setPosition({-5, 0, 0});
  auto* rb = sensor->addComponent<RigidBody>();
  rb->setKinematic(true);
  sensor->addComponent<SphereCollider>()->setTrigger(true);
  for (int i = 1; i <= 100; ++i) {
    // The sensor goes from x = -5 to 5 in steps of 0.1 m, starting and ending clear of the wall.
    // No dynamic body takes part, so the pair must be found for a kinematic body against a static
    // collider.
    rb->movePosition({-5 + i * 0.1f, 0, 0});
    step();
  }
  EXPECT_EQ(wallEars->count(Ev::TriggerEnter), 1);
  EXPECT_EQ(wallEars->count(Ev::TriggerExit), 1);
  EXPECT_EQ(wallEars->records[0].other, "Sensor");
}

// Logs its physics-step calls and contact notifications in order.
class OrderProbe : public Component {
 public:
  // All three hooks append to this one list, so its order shows how steps and notifications
  // interleave.
  std::vector<std::string> log;
  void physicsStep() override { log.push_back("step"); }
  void onCollisionEnter(const Collision&) override { log.push_back("enter"); }
  void onCollisionStay(const Collision&) override { log.push_back("stay"); }
};

TEST_F(PhysicsContacts, NotificationsComeAfterTheSimulationAndBeforeTheNextPhysicsStep) {
  ground();
  // The crate starts exactly at its resting height, so the contact begins in the very first step
  // and the expected log has no falling phase.
  SceneObject* crate = box("Crate", {0, 0.5f, 0});
  auto* probe = crate->addComponent<OrderProbe>();
  step(3);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"step", "enter", "step", "stay", "step", "stay"}));
  world.clock().timeScale = 0;
  step(3);
  EXPECT_EQ(probe->log.size(), 6u) << "time scale 0: no step, no notification";
}

// Destroys its own object at the first contact.
class SelfDestruct : public Component {
 public:
  int enters = 0;
  void onCollisionEnter(const Collision&) override {
    ++enters;
    // The object is destroyed from inside its own notification, while events are still being
    // delivered, so delivery has to cope with objects that go away midway.
    world().destroy(&object());
  }
};

TEST_F(PhysicsContacts, DestroyedAndDisabledComponentsHearNothing) {
  SceneObject* floor = ground(0, "Floor");
  auto* floorEars = floor->addComponent<Listener>();
  // This second listener sits on the same object as the enabled one, which shows that the disabled
  // state is checked per component.
  auto* deaf = floor->addComponent<Listener>();
  deaf->setEnabled(false);

  SceneObject* ball = world.createObject("Ball");
  ball->transform().setPosition({0, 1, 0});
  ball->addComponent<RigidBody>();
  ball->addComponent<SphereCollider>();
  auto* bomb = ball->addComponent<SelfDestruct>();
  // References are kept instead of pointers because they turn false once their target is
  // destroyed, so they can still be tested after the landing.
  Ref<Listener> after = ball->addComponent<Listener>()->ref<Listener>();
  Ref<SceneObject> ballRef = ball->ref();

  step(40);
  EXPECT_FALSE(ballRef) << "destroyed at the end of the landing frame";
  EXPECT_FALSE(after);
  (void)bomb;
  EXPECT_EQ(floorEars->count(Ev::Enter), 1);
  // The floor hears one enter and no exit. Code that counts enters against exits would therefore
  // stay one too high after such a destruction.
  EXPECT_EQ(floorEars->records.size(), 1u) << "a pair whose collider is destroyed ends without notifications";
  EXPECT_TRUE(deaf->records.empty());
}

TEST_F(PhysicsContacts, CollidersOfOneBodyAreOnePartEachInEvents) {
  // A body of two colliders landing on the floor: two pairs, each naming its
  // own collider, both heard on the body's object.
  SceneObject* floor = ground(0, "Floor");
  SceneObject* cart = world.createObject("Cart");
  cart->transform().setPosition({0, 0.6f, 0});
  cart->addComponent<RigidBody>()->setMass(10);
  auto* ears = cart->addComponent<Listener>();
  SceneObject* left = world.createObject("Left", &cart->transform());
  // Offsets of -1 and 1 leave a 1 m gap between the unit boxes, so each makes its own contact with
  // the floor.
  left->transform().setLocalPosition({-1, 0, 0});
  left->addComponent<BoxCollider>();
  SceneObject* right = world.createObject("Right", &cart->transform());
  right->transform().setLocalPosition({1, 0, 0});
  right->addComponent<BoxCollider>();
  step(30);
  // The ASSERT also guarantees that mine[0] and mine[1] exist below.
  ASSERT_EQ(ears->count(Ev::Enter), 2);
  std::vector<Collider*> mine;
  for (const Record& r : ears->records)
    if (r.kind == Ev::Enter) {
      EXPECT_EQ(r.collision.object, floor);
      mine.push_back(r.collision.thisCollider);
    }
  // The order in which the two colliders report is left open; they only have to differ.
  EXPECT_NE(mine[0], mine[1]);
  EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.01f);
  // Pairs are counted per collider, not per body, so one cart on one floor makes two.
  EXPECT_EQ(physics.touchingPairCount(), 2);
}

}  // namespace
}  // namespace phystest
