/*
 * Plays a small controller, written inline as JSON, on a panel with two children and checks the
 * state reached, the values the clips write and the events they raise. The fixture tests set
 * parameters, step the world in fixed frames, then read the animator, the scene objects and the
 * event counters. Those counters belong to one fixture and add up across a test, so later
 * expectations include what earlier steps fired. The last test needs no world: it hands broken
 * data to the parser and checks how it is refused.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

using namespace sl;

namespace {

// 0.02 s a frame, so the 0.5 s entrance clip takes about 25 frames.
constexpr float kDt = 1.f / 50;

// Counts the clip events it hears, by name.
class EventCounter : public Component, public AnimEventListener {
 public:
  int ends = 0, sounds = 0;
  std::string lastSound;
  EventCounter() {
    onAnimEvent("EnterEnd", [this](const AnimEvent&) { ++ends; });
    onAnimEvent("PlaySound", [this](const AnimEvent& e) {
      ++sounds;
      lastSound = e.stringParameter;
    });
  }
};

// A stand-in for a UI graphic: alpha and colour that clips can drive.
class FakeGraphic : public Component, public AnimPropertyTarget {
 public:
  Vec4 color{1, 1, 1, 1};
  bool animates(AnimProperty p) const override { return p != AnimProperty::Position; }
  // Alpha travels in the x component: reading spreads color.w over the vector, and writing takes
  // v.x back and leaves the colour channels alone.
  Vec4 animValue(AnimProperty p) const override { return p == AnimProperty::Alpha ? Vec4(color.w) : color; }
  void setAnimValue(AnimProperty p, const Vec4& v) override {
    if (p == AnimProperty::Alpha)
      color.w = v.x;
    else
      color = v;
  }
};

// Track paths are relative to the animator's object: "" is the panel itself, "Icon" and "Badge"
// its children. Enter and Exit can start from any state while State holds 1 or 4, whereas Enter
// moves on to Normal only once its clip has finished and State is 2. Exit gives no length, and its
// last key is at 0.3 s.
const char* kController = R"({
  "parameters": [{"name": "State", "type": "int"}, {"name": "Go", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle"}, {"name": "Enter", "clip": "Enter"}, {"name": "Normal", "clip": "Pulse"},
             {"name": "Exit", "clip": "Exit"}],
  "transitions": [
    {"from": "*", "to": "Enter", "conditions": [["State", "==", 1]]},
    {"from": "*", "to": "Exit", "conditions": [["State", "==", 4]]},
    {"from": "Idle", "to": "Normal", "conditions": [["Go", "true"]]},
    {"from": "Enter", "to": "Normal", "exitTime": 1.0, "conditions": [["State", "==", 2]]}
  ],
  "clips": {
    "Enter": {"length": 0.5,
      "tracks": [{"path": "", "property": "scale", "x": [[0, 0], [0.5, 1]], "y": [[0, 0], [0.5, 1]]},
                 {"path": "Icon", "property": "alpha", "curve": [[0, 0], [0.5, 1]]},
                 {"path": "Icon", "property": "position.y", "curve": [[0, -100], [0.5, 0]]},
                 {"path": "Badge", "property": "active", "curve": [[0, 0], [0.25, 1]]}],
      "events": [{"time": 0.0, "name": "PlaySound", "string": "sfx_whoosh"},
                 {"time": 0.5, "name": "EnterEnd"}]},
    "Pulse": {"length": 0.2, "loop": true, "events": [{"time": 0.1, "name": "PlaySound", "string": "tick"}]},
    "Exit": {"tracks": [{"path": "", "property": "active", "curve": [[0, 1], [0.3, 0]]}]}
  }
})";

struct AnimatorFixture : ::testing::Test {
  World world;
  SceneObject* panel = world.createObject("Panel");
  SceneObject* icon = world.createObject("Icon", &panel->transform());
  SceneObject* badge = world.createObject("Badge", &panel->transform());
  FakeGraphic* graphic = icon->addComponent<FakeGraphic>();
  EventCounter* events = panel->addComponent<EventCounter>();
  Animator* anim = nullptr;

  void SetUp() override {
    anim = panel->addComponent<Animator>();
    anim->setController(AnimatorController::parse(Json::parse(kController), "test"));
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count: 0.26 / 0.02 gives 13 even if the float
    // quotient falls just below it.
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) world.frame(kDt);
  }
};

}  // namespace

TEST_F(AnimatorFixture, StateOnePlaysTheClipAndFiresItsEndEventOnce) {
  run(0.2f);
  EXPECT_TRUE(anim->isInState("Idle"));
  EXPECT_EQ(events->ends, 0);
  anim->setInteger("State", 1);
  // 13 frames put the 0.5 s clip about halfway, so the bounds below leave room for a frame of
  // difference in when the clip starts.
  run(0.26f);
  EXPECT_TRUE(anim->isInState("Enter"));
  Vec3 s = panel->transform().localScale();
  EXPECT_GT(s.x, 0.3f);
  EXPECT_LT(s.x, 0.8f);
  EXPECT_FLOAT_EQ(s.z, 1);  // no curve: untouched
  EXPECT_GT(graphic->color.w, 0.3f);
  EXPECT_LT(icon->transform().localPosition().y, 0);
  EXPECT_TRUE(badge->activeSelf());
  // The sound event sits at time 0, so this also shows that an event on the clip's very first
  // instant is not skipped.
  EXPECT_EQ(events->sounds, 1);
  EXPECT_EQ(events->lastSound, "sfx_whoosh");
  EXPECT_EQ(events->ends, 0);
  // Four times the clip's length: State is still 1, so a restart of Enter would raise the end
  // event again.
  run(2.f);
  EXPECT_EQ(events->ends, 1);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(graphic->color.w, 1);
  EXPECT_TRUE(anim->isInState("Enter"));  // holds: no transition into itself
}

TEST_F(AnimatorFixture, ExitTimeTransitionAndLoopingEvents) {
  anim->setInteger("State", 1);
  run(0.1f);
  anim->setInteger("State", 2);  // the entrance still finishes first
  // 0.3 s in all, short of the 0.5 s clip, so the condition on State alone must not cause the
  // move.
  run(0.2f);
  EXPECT_TRUE(anim->isInState("Enter"));
  run(0.3f);
  EXPECT_TRUE(anim->isInState("Normal"));
  int before = events->sounds;
  run(1.0f);  // five loops of 0.2 s, one tick each
  // The tolerance of one covers where in the loop the counting starts.
  EXPECT_NEAR(events->sounds - before, 5, 1);
}

TEST_F(AnimatorFixture, TriggersAreConsumedAndUnknownNamesIgnored) {
  anim->setTrigger("Go");
  anim->setInteger("NoSuchParam", 3);
  run(0.1f);
  EXPECT_TRUE(anim->isInState("Normal"));
  // Taking the transition from Idle clears the trigger, so it cannot fire a second time.
  EXPECT_FALSE(anim->getBool("Go"));
}

TEST_F(AnimatorFixture, ReactivationStartsOverFromTheDefaultState) {
  anim->setInteger("State", 1);
  run(1.f);
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_TRUE(anim->isInState("Idle"));
  // Switching the panel off and on resets parameters too; a State left at 1 would start the
  // entrance again by itself.
  EXPECT_EQ(anim->getInteger("State"), 0);
  anim->setInteger("State", 1);  // replays the entrance from its start
  run(1.f);
  EXPECT_EQ(events->ends, 2);
}

TEST_F(AnimatorFixture, ClipCanSwitchItsOwnObjectOff) {
  anim->setInteger("State", 4);
  run(1.f);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AnimatorFixture, ScaledTimeZeroFreezesUnlessUnscaled) {
  world.clock().timeScale = 0;
  anim->setInteger("State", 1);
  run(1.f);
  EXPECT_EQ(events->ends, 0);
  // State is still 1 from before, so the entrance plays now without being requested again.
  anim->unscaledTime = true;
  run(1.f);
  EXPECT_EQ(events->ends, 1);
}

TEST(AnimatorController, BadDataNamesTheProblem) {
  // One defect per entry, among them an empty state list, names that lead nowhere, a transition
  // with neither condition nor exit time, numbers out of range and keys out of time order.
  const char* cases[] = {
      R"({"states": []})",
      R"({"states": [{"name": "A", "clip": "Missing"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": [["P", "==", 1]]}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})",
      R"({"clips": {"C": {"tracks": [{"property": "wobble", "curve": []}]}}, "states": [{"name": "A"}]})",
      R"({"clips": {"C": {"loop": 3.4e38}}, "states": [{"name": "A", "clip": "C"}]})",
      R"({"clips": {"C": {"length": 1e39}}, "states": [{"name": "A", "clip": "C"}]})",
      R"({"clips": {"C": {"events": [{"name": "E", "time": -1}]}}, "states": [{"name": "A", "clip": "C"}]})",
      R"({"clips": {"C": {"events": [{"name": "E", "int": 4294967296}]}}, "states": [{"name": "A"}]})",
      R"({"parameters": [{"name": "P", "default": 1e39}], "states": [{"name": "A"}]})",
      R"({"clips": {"C": {"tracks": [{"property": "alpha", "curve": [[1, 0], [0, 1]]}]}}, "states": [{"name": "A"}]})",
  };
  for (const char* c : cases) {
    try {
      // Reaching the next line means the data was accepted; that failure is recorded without
      // stopping, so the remaining cases still run.
      AnimatorController::parse(Json::parse(c), "bad.json");
      ADD_FAILURE() << "accepted " << c;
    } catch (const DataError& e) {
      // rfind with position 0 matches only at the start, so the message must open with the source
      // name given to parse.
      EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
    }
  }
}
