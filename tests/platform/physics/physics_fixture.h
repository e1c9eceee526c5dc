// Shared set-up for the physics tests: a world stepped through the real frame
// loop, ground and body builders, and a component that records notifications.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object_builder.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace phystest {

using namespace sl;

enum class Ev { Enter, Stay, Exit, TriggerEnter, TriggerStay, TriggerExit };

struct Record {
  Ev kind;
  long step;
  std::string other;  // the other collider's object
  Collision collision;
};

// Records every contact and trigger notification with the step it came in.
class Listener : public Component {
 public:
  std::vector<Record> records;
  int count(Ev k) const {
    int n = 0;
    for (const Record& r : records) n += r.kind == k;
    return n;
  }
  void onCollisionEnter(const Collision& c) override { add(Ev::Enter, c.object, c); }
  void onCollisionStay(const Collision& c) override { add(Ev::Stay, c.object, c); }
  void onCollisionExit(const Collision& c) override { add(Ev::Exit, c.object, c); }
  void onTriggerEnter(Collider& c) override { add(Ev::TriggerEnter, &c.object(), {}); }
  void onTriggerStay(Collider& c) override { add(Ev::TriggerStay, &c.object(), {}); }
  void onTriggerExit(Collider& c) override { add(Ev::TriggerExit, &c.object(), {}); }

 private:
  void add(Ev k, SceneObject* other, const Collision& c) {
    long step = Physics::world() ? Physics::world()->stepCount() : -1;
    records.push_back({k, step, other ? other->name() : "", c});
  }
};

class PhysicsTest : public testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = PhysicsWorld::of(world);

  // One frame of exactly one physics step.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(Clock::kFixedStep);
  }

  // A static box whose top face is at y = top.
  SceneObject* ground(float top = 0, const std::string& name = "Ground", Vec3 size = {40, 1, 40}) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition({0, top - size.y / 2, 0});
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }

  SceneObject* box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, float mass = 1) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition(pos);
    o->addComponent<RigidBody>()->setMass(mass);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }

  static int layer(const char* name) { return Layers::nameToLayer(name); }
};

}  // namespace phystest
