// The frame order and the effect of active and enabled flags on engine calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"

using namespace sl;

namespace {

// Hooks and system callbacks append a label to this one shared vector, so the order of calls in a
// frame can be compared with an expected list. The fixture empties it before each test, and tests
// clear it again between steps, so a comparison covers just what ran since the last clear. After
// the plain frame order come physics step counts, then what happens when components are disabled,
// destroyed or deactivated, in mid-frame or between frames.
std::vector<std::string> calls;

class Probe : public Component {
 public:
  // The name prefixes each label, which lets a test tell one probe from another.
  explicit Probe(std::string n = "p") : name(std::move(n)) {}
  std::string name;
  void awake() override { calls.push_back(name + ".awake"); }
  void onEnable() override { calls.push_back(name + ".enable"); }
  void start() override { calls.push_back(name + ".start"); }
  void physicsStep() override { calls.push_back(name + ".step"); }
  void update() override { calls.push_back(name + ".update"); }
  void lateUpdate() override { calls.push_back(name + ".late"); }
  void onDisable() override { calls.push_back(name + ".disable"); }
  void onDestroy() override { calls.push_back(name + ".destroy"); }
};

// Marks where the world calls its systems in between the component hooks, so both kinds of call
// appear in one sequence.
class Recorder : public WorldSystem {
 public:
  void beginFrame() override { calls.push_back("sys.begin"); }
  void simulate(float) override { calls.push_back("sys.simulate"); }
  void afterSimulate() override { calls.push_back("sys.contacts"); }
  void afterUpdate() override { calls.push_back("sys.tweens"); }
  void render() override { calls.push_back("sys.render"); }
};

class LifeCycle : public testing::Test {
 protected:
  // The vector outlives each test's world, so labels left by an earlier test would show up in the
  // next comparison.
  void SetUp() override { calls.clear(); }
  World world;
};

TEST_F(LifeCycle, FrameRunsInDocumentedOrder) {
  world.addSystem(std::make_unique<Recorder>());
  SceneObject* o = world.createObject("A");
  o->addComponent<Probe>();
  // Awake and enable run inside addComponent itself, while start waits for the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.awake", "p.enable"}));
  calls.clear();
  world.frame(0.02f);  // exactly one physics step
  EXPECT_EQ(calls, (std::vector<std::string>{"sys.begin", "p.start", "p.step", "sys.simulate", "sys.contacts",
                                             "p.update", "sys.tweens", "p.late", "sys.render"}));
  calls.clear();
  world.destroy(o);
  EXPECT_TRUE(calls.empty()) << "destruction is deferred to the end of the frame";
  // A frame of zero length owes no physics step, so the step, simulate and contacts labels are
  // absent. The doomed object still gets update and late update; its disable and destroy come
  // after render.
  world.frame(0.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"sys.begin", "p.update", "sys.tweens", "p.late", "sys.render",
                                             "p.disable", "p.destroy"}));
}

TEST_F(LifeCycle, PhysicsStepsFollowScaledTimeWithAtMostFivePerFrame) {
  SceneObject* o = world.createObject("A");
  o->addComponent<Probe>();
  auto steps = [&] { return std::count(calls.begin(), calls.end(), "p.step"); };
  world.frame(0.05f);  // 2.5 steps: two now, the half carried over
  EXPECT_EQ(steps(), 2);
  calls.clear();
  // The 0.01 s carried over plus this 0.01 s make one full step of 0.02 s.
  world.frame(0.01f);
  EXPECT_EQ(steps(), 1);
  calls.clear();
  world.frame(1.0f);  // fifty steps owed, five allowed
  EXPECT_EQ(steps(), 5);
  calls.clear();
  world.clock().timeScale = 0;
  // At scale zero this frame adds no simulated time. Expecting zero steps also means that none of
  // the 45 steps refused in the last frame runs here.
  world.frame(0.1f);
  EXPECT_EQ(steps(), 0);
}

TEST_F(LifeCycle, DisabledMidFrameGetsNoFurtherCalls) {
  struct Disabler : Component {
    Component* victim = nullptr;
    // Stays false for one frame, so the probe has started and runs normally before it is disabled.
    bool armed = false;
    void update() override {
      if (armed) victim->setEnabled(false);
    }
  };
  // The disabler is created first, so its update runs before the probe's.
  auto* disabler = world.createObject("D")->addComponent<Disabler>();
  SceneObject* o = world.createObject("A");
  auto* second = o->addComponent<Probe>("second");
  disabler->victim = second;
  world.frame(0.f);
  calls.clear();
  disabler->armed = true;
  world.frame(0.02f);
  // Physics steps come before updates, so the probe had its step before the disabler ran; the
  // update and late update after that point must be missing.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "second.step"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "second.update"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "second.late"), calls.end());
  calls.clear();
  world.frame(0.02f);
  // Searching backwards from position 0 can match only at the start of the label, so this reads as
  // "does not begin with second."
  for (const auto& c : calls) EXPECT_EQ(c.rfind("second.", 0), std::string::npos) << c;
}

// Components keeping the base version of a hook drop out of that call list;
// the hooks they do override keep coming, in creation order, frame after frame.
TEST_F(LifeCycle, OnlyOverriddenHooksKeepBeingCalled) {
  struct LateOnly : Component {
    void lateUpdate() override { calls.push_back("late-only.late"); }
  };
  struct StepOnly : Component {
    void physicsStep() override { calls.push_back("step-only.step"); }
  };
  world.createObject("L")->addComponent<LateOnly>();
  world.createObject("S")->addComponent<StepOnly>();
  world.createObject("P")->addComponent<Probe>();
  for (int frame = 0; frame < 3; ++frame) {
    calls.clear();
    world.frame(0.02f);
    // Phases come first and creation order counts within each phase: the late-only object was made
    // first, so its label precedes p.late, yet both follow every step and update.
    std::vector<std::string> want{"step-only.step", "p.step", "p.update", "late-only.late", "p.late"};
    // Start runs once, ahead of the first physics step, so it leads the list in frame 0 only.
    if (frame == 0) want.insert(want.begin(), "p.start");
    EXPECT_EQ(calls, want) << "frame " << frame;
  }
}

// A tree torn down from inside a hook is never called again, not even later
// in the same list.
TEST_F(LifeCycle, ObjectDestroyedImmediatelyMidPhaseIsSkipped) {
  struct Killer : Component {
    SceneObject* victim = nullptr;
    void update() override {
      // The exchange empties the pointer before the teardown begins, so later updates find null
      // and do not destroy the object twice.
      if (victim) world().destroyImmediate(std::exchange(victim, nullptr));
    }
  };
  // Created before the victim, so its update comes earlier in the same list and the victim's own
  // update is still ahead when it is destroyed.
  auto* killer = world.createObject("K")->addComponent<Killer>();
  SceneObject* o = world.createObject("A");
  o->addComponent<Probe>("victim");
  world.frame(0.f);
  killer->victim = o;
  calls.clear();
  world.frame(0.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"victim.disable", "victim.destroy"}));
}

TEST_F(LifeCycle, InactiveHierarchyGetsNoCallsAndWakesOnActivation) {
  SceneObject* parent = world.createObject("Parent");
  parent->setActive(false);
  SceneObject* child = world.createObject("Child", &parent->transform());
  child->addComponent<Probe>();
  EXPECT_TRUE(calls.empty()) << "no creation call while the hierarchy is inactive";
  world.frame(0.02f);
  EXPECT_TRUE(calls.empty());
  parent->setActive(true);
  // Awake was put off, not lost: activating the parent delivers it together with enable.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.awake", "p.enable"}));
  calls.clear();
  parent->setActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.disable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone; only the combined state over its
  // ancestors changes.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifeCycle, DestroyedReferencesReadEmpty) {
  SceneObject* o = world.createObject("A");
  auto* p = o->addComponent<Probe>();
  Ref<SceneObject> ro = o->ref();
  Ref<Probe> rp = p->ref<Probe>();
  SceneObject* child = world.createObject("C", &o->transform());
  Ref<SceneObject> rc = child->ref();
  world.destroy(o);
  EXPECT_TRUE(ro && rp && rc) << "still there until the end of the frame";
  world.frame(0.f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc) << "children go with their parent";
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST_F(LifeCycle, ChildLookupByPath) {
  SceneObject* top = world.createObject("TOP");
  SceneObject* bg = world.createObject("BG", &top->transform());
  SceneObject* btn = world.createObject("BtnBack", &bg->transform());
  // A path given to an object starts below that object, while a path given to the world starts
  // with the root's own name.
  EXPECT_EQ(top->find("BG/BtnBack"), btn);
  EXPECT_EQ(world.find("TOP/BG/BtnBack"), btn);
  EXPECT_EQ(top->find("BG/Missing"), nullptr);
  EXPECT_EQ(btn->path(), "TOP/BG/BtnBack");
}

}  // namespace
