// The virtual inputs: the button ramp and jump, mainInput redirection, press
// events, tilt steering and the keyboard driving the buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/device_input.h"
#include "vehicle/race_context.h"

namespace {

// A tutorial step the test sets.
struct TestGuide : CarGuideLink {
  // The defaults describe a race without a tutorial, so a test that leaves them alone gets
  // ordinary input behaviour.
  bool forced = false;
  int32_t step = None;
  bool forceGuiding() const override { return forced; }
  int32_t curGuideType() const override { return step; }
};

struct InputRig {
  sl::World world;
  TestGuide guide;
  InputRig() { RaceContext::of(world).setGuide(&guide); }
  // The guide is unregistered before the members are destroyed. They go in reverse order, guide
  // first, so otherwise the world would be torn down while its context still pointed at a dead
  // guide.
  ~InputRig() { RaceContext::of(world).setGuide(nullptr); }
  XCarButtonInput* button(const char* name) {
    return world.createObject(name)->addComponent<XCarButtonInput>();
  }
};

TEST(CarButtonInput, RampsUpForAQuarterSecondToHalfThenBackToZero) {
  InputRig rig;
  XCarButtonInput* b = rig.button("BtnR");
  b->onTouchDown();
  // 25 steps of 0.01 s are a quarter second, and reaching 0.5 means a rate of 2 per second.
  for (int i = 0; i < 25; ++i) b->ramp(0.01f);
  EXPECT_NEAR(b->inputValue, 0.5f, 1e-5f);
  b->onTouchUp();
  // 24 steps back take off 0.48 and leave about 0.02. The next step lands near zero, give or take
  // rounding, and the one after it would go below, so the exact zero proves the clamp.
  for (int i = 0; i < 24; ++i) b->ramp(0.01f);
  EXPECT_GT(b->inputValue, 0);
  b->ramp(0.01f);
  b->ramp(0.01f);
  EXPECT_EQ(b->inputValue, 0) << "never below zero";
  b->onTouchDown();
  // A full second is twice the time needed to reach 1, so the upper clamp is exercised as well.
  for (int i = 0; i < 100; ++i) b->ramp(0.01f);
  EXPECT_EQ(b->inputValue, 1) << "never above maxValue";
}

TEST(CarButtonInput, WithoutSimulateTheValueJumps) {
  InputRig rig;
  XCarButtonInput* b = rig.button("BtnBrake");
  b->simulate = false;
  b->maxValue = -1;  // negative ranges ramp towards a negative maximum
  // With simulate off the value is set by the touch itself; the check comes before any ramp call,
  // and a later ramp must leave it alone.
  b->onTouchDown();
  EXPECT_EQ(b->inputValue, -1);
  b->ramp(0.01f);
  EXPECT_EQ(b->inputValue, -1);
  b->onTouchUp();
  EXPECT_EQ(b->inputValue, 0);
}

TEST(CarButtonInput, ASecondButtonDrivesTheFirstOnesInputAndRaisesItsEvents) {
  InputRig rig;
  XCarButtonInput* first = rig.button("BtnNitroL");
  XCarButtonInput* second = rig.button("BtnNitroR");
  second->mainInput = first->ref<XCarInput>();
  std::vector<XCarInput*> senders;
  first->OnPressDown.add([&](XCarInput* s) { senders.push_back(s); });
  int secondOwn = 0;
  second->OnPressDown.add([&](XCarInput*) { ++secondOwn; });
  second->onTouchDown();
  // The release between the touches makes the second one a new press. It has to reach the first
  // button too, or that button would still count as held.
  second->onTouchUp();
  second->onTouchDown();
  EXPECT_TRUE(first->pressed);
  EXPECT_FALSE(second->pressed);
  ASSERT_EQ(senders.size(), 2u) << "two presses, two events";
  // The sender is the first button, so a listener cannot tell which of the two was touched.
  EXPECT_EQ(senders[0], first);
  EXPECT_EQ(secondOwn, 0);
}

TEST(CarButtonInput, ForcedGuideIgnoresAButtonThatIsNotInteractable) {
  InputRig rig;
  XCarButtonInput* b = rig.button("BtnL");
  auto* widget = b->object().addComponent<sl::Button>();
  widget->setInteractable(false);
  sl::PointerEventData e;
  rig.guide.forced = true;
  b->onPointerDown(e);
  EXPECT_FALSE(b->pressed);
  widget->setInteractable(true);
  b->onPointerDown(e);
  rig.guide.forced = false;
  EXPECT_TRUE(b->pressed);
  b->object().getComponent<sl::Button>()->setInteractable(false);
  // The release comes first so that the final pressed state can come from nothing but the new
  // pointer-down on the disabled widget.
  b->onPointerUp(e);
  b->onPointerDown(e);
  EXPECT_TRUE(b->pressed) << "outside the tutorial the widget's state does not matter";
}

TEST(CarTiltInput, DeadZoneGainAndClamp) {
  InputRig rig;
  auto* tilt = rig.world.createObject("Tilt")->addComponent<XCarTiltInput>();
  auto* left = rig.world.createObject("BtnL")->addComponent<XCarInput>();
  auto* right = rig.world.createObject("BtnR")->addComponent<XCarInput>();
  tilt->leftInput = left->ref<XCarInput>();
  tilt->rightInput = right->ref<XCarInput>();
  struct Case {
    float g, left, right;
  } cases[] = {{0.04f, 0, 0}, {0.3f, 0, 0.6f}, {0.8f, 0, 1}, {-0.3f, 0.6f, 0}, {-0.04f, 0, 0}};
  // The rows share one tilt object, so their order matters: -0.3 after 0.8 also shows that the
  // right input is cleared when the tilt changes sides.
  for (const Case& c : cases) {
    tilt->applyTilt(c.g);
    EXPECT_NEAR(left->inputValue, c.left, 1e-6f) << c.g;
    EXPECT_NEAR(right->inputValue, c.right, 1e-6f) << c.g;
    EXPECT_FALSE(right->pressed);
  }
  rig.guide.forced = true;
  rig.guide.step = CarGuideLink::SelectControl;
  // The last row left both inputs at zero, so a zero here means the strong tilt was held back.
  tilt->applyTilt(0.8f);
  EXPECT_EQ(right->inputValue, 0) << "the tutorial's first steps hold tilt steering";
}

// Kept at namespace scope because fakeKey is a plain function and cannot capture a test's local
// set.
std::set<std::string> heldKeys;
bool fakeKey(const char* name) { return heldKeys.count(name) != 0; }

TEST(CarKeyboardInput, KeysPressAndReleaseTheButtons) {
  InputRig rig;
  auto* keys = rig.world.createObject("Keys")->addComponent<XCarKeyboardInput>();
  XCarButtonInput* left = rig.button("BtnL");
  XCarButtonInput* nitro = rig.button("BtnNitro");
  keys->steerLeft.button = left->ref<XCarButtonInput>();
  keys->nitro.button = nitro->ref<XCarButtonInput>();
  int presses = 0;
  nitro->OnPressDown.add([&](XCarInput*) { ++presses; });
  CarDeviceInput::keyFeed = fakeKey;
  heldKeys = {"A", "N"};
  keys->poll();
  keys->poll();
  EXPECT_TRUE(left->pressed);
  EXPECT_EQ(presses, 1) << "a held key is one press";
  // Both buttons change keys within one poll. Since the other key is already down, neither button
  // sees a release and the nitro press count stays at 1.
  heldKeys = {"Left", "Left Shift"};
  keys->poll();
  EXPECT_TRUE(left->pressed) << "either steering key holds the button";
  EXPECT_EQ(presses, 1);
  heldKeys.clear();
  keys->poll();
  EXPECT_FALSE(left->pressed);
  // The feed is static and outlives the test, so it is cleared to keep later tests from reading
  // these fake keys.
  CarDeviceInput::keyFeed = nullptr;
}

}  // namespace
