/*
 * Drives the widgets the way a finger would: pointer presses, moves and releases go into the UI
 * system at screen points computed from the laid-out rectangles, and the tests then read widget
 * state and callback counts. Most touches come straight from the fixture's tap and drag helpers;
 * two tests inject them into an Input system instead and let world.frame carry them to the UI.
 * Frames also matter where something runs over time, as with a toggle group's start, scroll
 * inertia and tweens.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace sl;
using uitest::UIFixture;

namespace {

// Members are initialised in order after the base has built the canvas, so btnObj has to stay
// ahead of button, which is added to it. The listener records both the number of clicks and the
// button passed along, so a test can tell a missing click from one that names the wrong button.
struct ButtonFixture : UIFixture {
  SceneObject* btnObj = imageElement("BtnBack", nullptr, {-200, 0}, {200, 80});
  Button* button = btnObj->addComponent<Button>();
  int clicks = 0;
  Button* clicked = nullptr;
  ButtonFixture() {
    button->onClick.add([this](Button& b) {
      ++clicks;
      clicked = &b;
    });
  }
};

}  // namespace

TEST_F(ButtonFixture, TouchAtTheCentreClicksOnceAndCarriesTheButton) {
  tap(centre(btnObj));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, button);
  EXPECT_EQ(clicked->object().name(), "BtnBack");
  tap(centre(btnObj) + Vec2(0, 200));  // beside it: nothing
  EXPECT_EQ(clicks, 1);
  // The scripted tap still respects what lies on top: it returns true when the button gets the
  // click, and false without clicking once the full-screen cover has been added as a later
  // sibling.
  EXPECT_TRUE(ui.tap(*btnObj));  // the scripted form
  EXPECT_EQ(clicks, 2);
  imageElement("Cover", nullptr, {0, 0}, {1280, 720});
  EXPECT_FALSE(ui.tap(*btnObj));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonFixture, DisabledCoveredOrReleasedElsewhereDoesNotClick) {
  Vec2 c = centre(btnObj);
  button->setInteractable(false);
  tap(c);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(btnObj->getComponent<Image>()->tint, button->disabledColor);
  button->setInteractable(true);

  // Press, then release off the button.
  ui.pointerDown(0, c);
  EXPECT_TRUE(button->isPressed());
  // A click needs press and release on the same element. The release 300 pixels away still clears
  // the pressed state, or the button would stay down.
  ui.pointerUp(0, c + Vec2(0, 300));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isPressed());

  // A later sibling covering it takes the touch.
  SceneObject* cover = imageElement("Mask", nullptr, {0, 0}, {1280, 720});
  tap(c);
  EXPECT_EQ(clicks, 0);
  // Unless the cover lets touches through.
  cover->getComponent<Image>()->raycastTarget = false;
  tap(c);
  EXPECT_EQ(clicks, 1);
  // A canvas group that switches interaction off greys the button out.
  cover->getComponent<Image>()->raycastTarget = true;
  // With the cover gone, nothing but the canvas group can stop the next tap, so the unchanged
  // count of 1 is down to the group.
  cover->setActive(false);
  btnObj->addComponent<CanvasGroup>()->interactable = false;
  tap(c);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, PressOnUIIsConsumedUntilReleased) {
  Vec2 c = centre(btnObj);
  EXPECT_TRUE(ui.pointerDown(0, c));
  EXPECT_TRUE(ui.pointerOnUI(0));
  // Each pointer id is tracked separately: the first finger holding the button does not make the
  // second one count as on the UI.
  EXPECT_FALSE(ui.pointerDown(1, c + Vec2(0, 300)));  // a second finger on the world
  EXPECT_FALSE(ui.pointerOnUI(1));
  ui.pointerUp(0, c);
  ui.pointerUp(1, c);
  EXPECT_FALSE(ui.pointerOnUI(0));
  // An inactive element takes nothing.
  btnObj->setActive(false);
  EXPECT_EQ(ui.raycast(c), nullptr);
}

TEST_F(UIFixture, ToggleGroupKeepsOneToggleOn) {
  SceneObject* groupObj = element("Group", nullptr, {0, 0}, {600, 100});
  auto* group = groupObj->addComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = imageElement("T" + std::to_string(i), groupObj, {-200.f + 200 * i, 0}, {150, 80});
    SceneObject* check = imageElement("Check", o, {0, 0}, {40, 40});
    o->setActive(false);  // set up before enabling, as a layout loader does
    auto* t = o->addComponent<Toggle>();
    t->graphic = check->getComponent<Image>()->ref<Graphic>();
    t->setGroup(group);
    o->setActive(true);
    t->setGroup(group);
    toggles.push_back(t);
  }
  // The group picks its first toggle when it starts, which takes a frame; without it the checks
  // below would find no toggle on.
  world.frame(1.f / 60);  // starts: the group turns its first toggle on
  EXPECT_TRUE(toggles[0]->isOn());
  int changes = 0;
  // Turning on adds 10 and turning off adds 1, so a total of exactly 1 proves a single "off"
  // report and no "on" report.
  toggles[0]->onValueChanged.add([&](bool on) { changes += on ? 10 : 1; });
  tap(centre(&toggles[2]->object()));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(toggles[0]->graphic->fade, 0);
  EXPECT_FLOAT_EQ(toggles[2]->graphic->fade, 1);
  tap(centre(&toggles[2]->object()));  // tapping the one that is on keeps it on
  EXPECT_TRUE(toggles[2]->isOn());
  int on = 0;
  for (Toggle* t : toggles) on += t->isOn();
  EXPECT_EQ(on, 1);
  group->allowSwitchOff = true;
  tap(centre(&toggles[2]->object()));
  EXPECT_FALSE(group->anyTogglesOn());
}

// The fill and handle areas are anchored from 0 to 1 with no extra size, so they stretch over the
// whole slider. The slider shows its value by moving anchors inside them: at 0.5 the fill's right
// anchor is at 0.5.
TEST_F(UIFixture, SliderDraggedToTheMiddleReadsHalf) {
  SceneObject* sObj = imageElement("Slider", nullptr, {0, 0}, {400, 40});
  SceneObject* fillArea = element("Fill Area", sObj, {0, 0}, {0, 0});
  auto* faRt = fillArea->getComponent<RectTransform>();
  faRt->anchorMin = {0, 0};
  faRt->anchorMax = {1, 1};
  SceneObject* fill = element("Fill", fillArea, {0, 0}, {0, 0});
  SceneObject* handleArea = element("Handle Slide Area", sObj, {0, 0}, {0, 0});
  auto* haRt = handleArea->getComponent<RectTransform>();
  haRt->anchorMin = {0, 0};
  haRt->anchorMax = {1, 1};
  SceneObject* handle = imageElement("Handle", handleArea, {0, 0}, {30, 50});
  auto* slider = sObj->addComponent<Slider>();
  slider->fillRect = fill->getComponent<RectTransform>()->ref<RectTransform>();
  slider->handleRect = handle->getComponent<RectTransform>()->ref<RectTransform>();
  // Starts outside the slider's range, so a callback that never fires cannot pass for a reported
  // value.
  float reported = -1;
  slider->onValueChanged.add([&](float v) { reported = v; });

  Vec2 left = ui.screenPointOf(*sObj->getComponent<RectTransform>(), {0.1f, 0.5f});
  Vec2 middle = ui.screenPointOf(*sObj->getComponent<RectTransform>(), {0.5f, 0.5f});
  drag(left, middle);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4);
  EXPECT_NEAR(reported, 0.5f, 1e-4);
  EXPECT_NEAR(fill->getComponent<RectTransform>()->anchorMax.x, 0.5f, 1e-4);
  // Dragging past the end clamps.
  drag(middle, middle + Vec2(900, 0));
  EXPECT_FLOAT_EQ(slider->value(), 1);
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  slider->setValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
}

namespace {
// A 1000-unit list in a 300-unit view, which leaves 700 units to scroll. Anchor and pivot are both
// at the top, so an anchored y of 0 shows the start of the list and larger values show lower
// parts. Inertia is off by default here so that a position read after a drag is final; the flick
// test turns it back on.
struct ScrollFixture : UIFixture {
  SceneObject* viewObj = imageElement("Scroll View", nullptr, {0, 0}, {400, 300});
  SceneObject* contentObj = element("Content", viewObj, {0, 0}, {400, 1000}, {0.5f, 1});
  ScrollRect* scroll = viewObj->addComponent<ScrollRect>();
  RectTransform* content = contentObj->getComponent<RectTransform>();
  int clicks = 0;
  ScrollFixture() {
    viewObj->addComponent<RectMask>();
    content->pivot = {0.5f, 1};
    scroll->content = content->ref<RectTransform>();
    scroll->horizontal = false;
    scroll->inertia = false;
    // A button at the top of the list.
    SceneObject* b = imageElement("Item0", contentObj, {0, -60}, {300, 80});
    b->getComponent<RectTransform>()->setAnchors({0.5f, 1});
    b->addComponent<Button>()->onClick.add([this](Button&) { ++clicks; });
    ui.layoutNow();
  }
};
}  // namespace

TEST_F(ScrollFixture, ClampsAtBothEnds) {
  Vec2 c = centre(viewObj);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);  // showing the top
  drag(c, c + Vec2(0, 200));                           // pull down at the top: stays
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  // Screen y runs down, so subtracting moves the finger up, and the content's anchored y grows by
  // the same 250.
  drag(c, c - Vec2(0, 250));  // push up: scrolls by the drag
  EXPECT_NEAR(content->anchoredPosition.y, 250, 1);
  for (int i = 0; i < 5; ++i) drag(c, c - Vec2(0, 300));  // far past the bottom
  EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3);    // 1000 content - 300 view
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0);
  scroll->setNormalizedPosition({0, 1});
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
}

// The press lands on the button, but once the finger has moved far enough the scroll view takes
// over the gesture and the button loses its click. The centre is computed again before the tap
// because the button has moved with the content.
TEST_F(ScrollFixture, DraggingFromAButtonScrollsWithoutClicking) {
  Vec2 item = centre(&contentObj->transform().child(0)->object());
  drag(item, item - Vec2(0, 30));
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content->anchoredPosition.y, 30, 1);
  tap(centre(&contentObj->transform().child(0)->object()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollFixture, FlickKeepsMovingThenStopsAtTheEnd) {
  scroll->inertia = true;
  Vec2 c = centre(viewObj);
  // Four steps make 50 pixels a frame, fast enough to leave speed at release. The 300 frames that
  // follow are 5 seconds, time for the motion to die out or reach the end at 700; either way the
  // velocity must be exactly zero.
  drag(c, c - Vec2(0, 200), 4);
  float afterDrag = content->anchoredPosition.y;
  for (int i = 0; i < 300; ++i) world.frame(1.f / 60);
  EXPECT_GT(content->anchoredPosition.y, afterDrag);
  EXPECT_LE(content->anchoredPosition.y, 700 + 1e-3);
  EXPECT_EQ(scroll->velocity(), Vec2(0));
}

TEST_F(UIFixture, EventTriggerReportsPressReleaseAndDragOfAnyElement) {
  SceneObject* pad = imageElement("Turntable", nullptr, {0, 0}, {600, 400});
  auto* trigger = pad->addComponent<EventTrigger>();
  std::vector<std::string> seen;
  Vec2 dragged(0);
  trigger->onDown.add([&](PointerEventData&) { seen.push_back("down"); });
  trigger->onUp.add([&](PointerEventData&) { seen.push_back("up"); });
  trigger->onClick.add([&](PointerEventData&) { seen.push_back("click"); });
  trigger->onBeginDragEvent.add([&](PointerEventData&) { seen.push_back("begin"); });
  // Adding up the deltas checks that the movement made before the drag was recognised is not lost:
  // the sum has to equal the full (150, -20).
  trigger->onDragEvent.add([&](PointerEventData& e) { dragged += e.delta; });
  trigger->onEndDragEvent.add([&](PointerEventData&) { seen.push_back("end"); });
  Vec2 c = centre(pad);
  drag(c, c + Vec2(150, -20));
  // The order is part of the contract: release and click arrive before the end of the drag. Unlike
  // a button inside a scroll view, an element that handles its own drag is still clicked when
  // released over itself.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "up", "click", "end"}));
  EXPECT_NEAR(dragged.x, 150, 1e-3);  // the whole way of the finger, threshold included
  EXPECT_NEAR(dragged.y, -20, 1e-3);
  seen.clear();
  tap(c);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(ButtonFixture, TapFromTheInputSystemWithinOneFrameClicksOnce) {
  // Here the UI system comes before input, so it reads each frame's touches
  // one frame late; the game adds it after input and reads them at once.
  auto* input = world.addSystem(std::make_unique<Input>(world, Input::Source::None));
  Vec2 c = centre(btnObj);
  // Both phases are injected before any frame runs, so the press must not be overwritten by the
  // release or the click would be lost.
  input->injectTouch(0, c, TouchPhase::Began);
  input->injectTouch(0, c, TouchPhase::Ended);
  world.frame(1.f / 60);
  world.frame(1.f / 60);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, TouchPressedOnUIIsMarkedSoTheWorldLeavesIt) {
  auto* input = world.addSystem(std::make_unique<Input>(world, Input::Source::None));
  Vec2 c = centre(btnObj);
  input->injectTouch(0, c, TouchPhase::Began);
  input->injectTouch(1, c + Vec2(0, 250), TouchPhase::Began);  // open screen
  world.frame(1.f / 60);
  world.frame(1.f / 60);  // the UI reads the input one frame late here (see above)
  ASSERT_NE(input->touchById(0), nullptr);
  ASSERT_NE(input->touchById(1), nullptr);
  EXPECT_TRUE(input->touchById(0)->onUI);
  EXPECT_FALSE(input->touchById(1)->onUI);
  input->injectTouch(0, c + Vec2(0, 250), TouchPhase::Moved);  // dragged off the button: still the UI's
  // The mark is made at the press and has to survive the input's own update of the touch, wherever
  // the finger goes afterwards.
  world.frame(1.f / 60);
  EXPECT_TRUE(input->touchById(0)->onUI);
}

TEST_F(UIFixture, UITweensFadeAGraphicAndStopWithIt) {
  SceneObject* o = imageElement("Flash", nullptr, {0, 0}, {100, 100});
  auto* img = o->getComponent<Image>();
  img->color = Color(1, 1, 1, 0);
  int done = 0;
  uitween::alpha(*img, 1, 0.2f).onComplete([&] { ++done; });
  for (int i = 0; i < 20; ++i) world.frame(1.f / 60);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_EQ(done, 1);
  uitween::color(*img, Color(1, 0, 0, 1), 1.f).onComplete([&] { ++done; });
  // The alpha tween has already finished, so just the colour tween is left to kill. Killing it
  // skips its completion callback, and done stays at 1.
  EXPECT_EQ(tween::killAll(img), 1);
  uitween::fill(*img, 0, 1.f).onComplete([&] { ++done; });
  world.destroy(o);
  // 90 frames are 1.5 s, longer than the fill tween's 1 s, so its callback would have run by now
  // had the tween outlived the destroyed image.
  for (int i = 0; i < 90; ++i) world.frame(1.f / 60);
  EXPECT_EQ(done, 1);
}

TEST_F(ButtonFixture, HigherSortOrderCanvasTakesTheTouchFirst) {
  SceneObject* overlayObj = world.createObject("Overlay");
  auto* overlay = overlayObj->addComponent<UICanvas>();
  SceneObject* blocker = world.createObject("Blocker", &overlayObj->transform());
  auto* rt = blocker->addComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  blocker->addComponent<Image>();
  Vec2 c = centre(btnObj);
  // The blocker covers the whole screen in both cases, so the sort order alone decides who gets
  // the tap: at -1 it reaches the button, at 5 the blocker takes it and the count stays at 1.
  overlay->sortOrder = -1;  // under the button's canvas
  tap(c);
  EXPECT_EQ(clicks, 1);
  overlay->sortOrder = 5;  // now over it
  tap(c);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.raycast(c), blocker);
}
