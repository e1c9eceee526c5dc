/*
 * Fills a world with objects of four components each, grouped under one root, whose work covers
 * updates, physics steps and waiting routines.
 */
#include "support/busy_scene.h"

#include "platform/core/builtin_components.h"
#include "platform/core/world.h"

namespace testutil {
namespace {

class Ticker : public sl::Component {
 public:
  float acc = 0;
  int steps = 0;

 protected:
  void physicsStep() override { ++steps; }
  void update() override { acc += sl::Time::deltaTime(); }
};

class Pulser : public sl::Component {
 protected:
  void start() override { startRoutine(pulse()); }
  sl::Routine pulse() {
    for (;;) {
      co_await sl::WaitSeconds{0.25f};
      transform().setLocalScale(transform().localScale() * 1.0001f);
      co_await sl::NextFrame{};
    }
  }
};

}  // namespace

void buildBusyScene(sl::World& world, int count) {
  sl::SceneObject* root = world.createObject("Busy");
  sl::SceneObject* group = nullptr;
  // Each pass adds one object with four components, so a count of 10 gives 3 objects and 12
  // components.
  for (int i = 0; i < count; i += 4) {
    // True at i = 0, so group is set before its first use; each group then takes 100 objects.
    if (i % 400 == 0) group = world.createObject("Group", &root->transform());
    sl::SceneObject* o = world.createObject("Item", &group->transform());
    o->addComponent<sl::Rotator>();
    o->addComponent<Ticker>();
    o->addComponent<Ticker>();
    if (i % 40 == 0)
      o->addComponent<Pulser>();
    else
      o->addComponent<Ticker>();
  }
}

}  // namespace testutil
