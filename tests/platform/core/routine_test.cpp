// Routines: scaled and unscaled waits, frames, physics steps, conditions, and
// their end with the owner.
#include <gtest/gtest.h>

#include "platform/core/world.h"

using namespace sl;

namespace {

// Coroutines run on a component, and a counter raised right after each co_await tells how often
// they were resumed. The fixture holds one world with one waiter in it, and run() advances that
// world in small frames. The first tests cover the kinds of wait; the later ones end routines by
// destroying or disabling the owner, or through a handle.
class Waiter : public Component {
 public:
  int resumed = 0;
  Routine waitOneSecond() {
    co_await WaitSeconds{1.f};
    ++resumed;
  }
  Routine everyFrame(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      ++resumed;
    }
  }
  Routine everyStep() {
    for (;;) {
      co_await NextPhysicsStep{};
      ++resumed;
    }
  }
};

struct Routines : testing::Test {
  World world;
  // Must stay below world: members are initialised in the order of declaration, and this one is
  // created inside it.
  Waiter* w = world.createObject("W")->addComponent<Waiter>();
  void run(float seconds, float dt = 0.1f) {
    // The small margin keeps rounding in the summed float from adding a frame, so 0.9 s at 0.1 s
    // gives nine frames.
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.frame(dt);
  }
};

TEST_F(Routines, OneSecondWaitFreezesUnderTimeScaleZero) {
  w->startRoutine(w->waitOneSecond());
  world.clock().timeScale = 0;
  run(5.f);
  EXPECT_EQ(w->resumed, 0);
  world.clock().timeScale = 1;
  run(0.9f);
  EXPECT_EQ(w->resumed, 0);
  // Nine frames came before and two follow, so the wait passes one second however the rounding
  // falls.
  run(0.2f);
  EXPECT_EQ(w->resumed, 1);
}

TEST_F(Routines, NextFrameResumesOncePerFrameStartingNextFrame) {
  w->startRoutine(w->everyFrame(3));
  EXPECT_EQ(w->resumed, 0);
  world.frame(0.016f);
  EXPECT_EQ(w->resumed, 1);
  world.frame(0.016f);
  world.frame(0.016f);
  // A fourth frame after three waits: the routine has finished, so the count must stay at 3.
  world.frame(0.016f);
  EXPECT_EQ(w->resumed, 3);
}

TEST_F(Routines, PhysicsStepWaitsFollowSteps) {
  w->startRoutine(w->everyStep());
  world.frame(0.1f);  // five steps
  EXPECT_EQ(w->resumed, 5);
}

TEST_F(Routines, DestroyedOwnerNeverResumes) {
  w->startRoutine(w->waitOneSecond());
  world.destroy(&w->object());
  run(3.f);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(Routines, ObjectToldToGoDoesNotResumeInTheSameFrame) {
  // Another component destroys the waiter's object in its update, before the
  // routine phase of that frame.
  struct Killer : Component {
    SceneObject* victim = nullptr;
    void update() override {
      if (victim) world().destroy(victim);
      victim = nullptr;
    }
  };
  int resumed = 0;
  // The counter lives in the test and not in the component, so it can still be read after the
  // waiter is gone.
  auto counting = [](int* n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++*n;
    }
  };
  w->startRoutine(counting(&resumed));
  world.createObject("K")->addComponent<Killer>()->victim = &w->object();
  world.frame(0.016f);
  EXPECT_EQ(world.find("W"), nullptr);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(Routines, DisablingStopsAndReEnablingDoesNotRestart) {
  w->startRoutine(w->everyFrame(100));
  world.frame(0.01f);
  EXPECT_EQ(w->resumed, 1);
  w->setEnabled(false);
  w->setEnabled(true);
  run(1.f);
  EXPECT_EQ(w->resumed, 1);
  w->object().setActive(false);
  EXPECT_EQ(w->startRoutine(w->everyFrame(1)), 0u) << "an inactive component starts nothing";
}

TEST_F(Routines, ConditionWaitAndStopByHandle) {
  bool go = false;
  int hits = 0;
  // The coroutine reaches its captures through this lambda object, so the lambda must stay in
  // scope while a routine made from it can still resume.
  auto cond = [&]() -> Routine {
    co_await WaitUntil{[&] { return go; }};
    ++hits;
  };
  w->startRoutine(cond());
  RoutineHandle other = w->startRoutine(cond());
  world.frame(0.01f);
  EXPECT_EQ(hits, 0);
  // Both routines wait for the same condition, so without this stop hits would reach 2.
  w->stopRoutine(other);
  go = true;
  world.frame(0.01f);
  EXPECT_EQ(hits, 1);
}

}  // namespace
