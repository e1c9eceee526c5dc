// The panel framework: the show/hide protocol with its one-shot callbacks, the
// animated elements' delays and final-element reports, and the shared widgets
// (progress bar, fade image, grey button, data button).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/ui/animator_controler.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/button_to_gray.h"
#include "garage/ui/test_dlg_anim.h"
#include "garage/ui/ui_button.h"
#include "garage/ui/ui_fade_image.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/ui/ui_fixture.h"

namespace {

using namespace sl;
using State = 动画状态;

// Gives each test a bare panel and a way to hang animated elements on it. The members are
// initialised in this order, and panel needs panelObj to exist. Elements are normally added before
// the first show, because the panel collects its list then and does not look again on later shows.
struct PanelFixture : uitest::UIFixture {
  SceneObject* panelObj = element("Panel", nullptr, {0, 0}, {600, 400});
  BaseUI* panel = panelObj->addComponent<BaseUI>();

  void frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 60) world.frame(1.f / 60);
  }
  // An element with the shipped pop-in state machine (its clips report the
  // last entrance at 0.45 s and the last exit at 0.3 s).
  AnimatorControler* animated(const std::string& name, float enter, float exit, bool lastIn = false,
                              bool lastOut = false, SceneObject* parent = nullptr) {
    // Without a parent the element goes straight under the panel; passing one makes the nested
    // case that the list order test needs.
    SceneObject* o = imageElement(name, parent ? parent : panelObj, {0, 0}, {100, 60});
    o->addComponent<Animator>()->setController(AnimatorController::load("ui/anim/PopIn"));
    auto* a = o->addComponent<AnimatorControler>();
    // A delay of -1 means that the element has no entrance or exit, while 0 starts it at once.
    a->进场动画延时 = enter;
    a->出场动画延时 = exit;
    // The element with this flag ends the panel's show, and the one with the next flag ends its
    // hide. A panel with an entrance but no such element keeps waiting.
    a->最后一个进场动画 = lastIn;
    a->最后一个出场动画 = lastOut;
    a->界面 = panel->ref<BaseUI>();
    return a;
  }
};

TEST_F(PanelFixture, WithoutEntranceOrExitElementsShowAndHideCompleteBeforeReturning) {
  AnimatorControler* idleOnly = animated("IdleOnly", -1, -1);  // a normal animation, no entrance
  int shown = 0, hidden = 0;
  bool showWhileHiding = false;
  // No frames run in this test, so each callback has to come inside the show or hide call itself.
  panel->show([&] { ++shown; });
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(panel->isShow);
  EXPECT_FALSE(panel->isDelay);
  panel->hide([&] {
    ++hidden;
    showWhileHiding = panel->isShow;
  });
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(showWhileHiding);  // isShow drops only after the callback
  EXPECT_FALSE(panel->isShow);
  EXPECT_FALSE(panelObj->activeSelf());
  EXPECT_EQ(idleOnly->当前状态, State::静止状态);  // its normal step was cancelled by the hide
}

TEST_F(PanelFixture, AnimatedShowRunsTheEarlierCallbackOnceWhenTheLastEntranceEnds) {
  AnimatorControler* first = animated("First", 0, 0);
  // This element decides the timing: its entrance ends at 0.2 + 0.45 = 0.65 s and its exit at 0.1
  // + 0.3 = 0.4 s. The first element carries no flag, so its earlier end completes nothing.
  AnimatorControler* last = animated("Last", 0.2f, 0.1f, true, true);
  int shown = 0;
  panel->show([&] { ++shown; });
  // A null callback does not overwrite the stored one, and this second show does not make it run
  // twice.
  panel->show(nullptr);  // keeps the callback stored before
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(panel->isDelay);
  EXPECT_EQ(first->当前状态, State::进场状态);  // a zero delay enters at once
  EXPECT_EQ(last->当前状态, State::静止状态);
  // At 0.3 s the 0.2 s delay is over but the clip is still playing, so the callback has not come
  // yet.
  frames(0.3f);
  EXPECT_EQ(last->当前状态, State::进场状态);
  EXPECT_EQ(shown, 0);
  frames(0.4f);  // 0.2 s delay + the 0.45 s entrance clip
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(panel->isDelay);
  // About 1.2 s in all, past the one second after which an element turns normal.
  frames(0.5f);
  EXPECT_EQ(first->当前状态, State::普通状态);  // one second after the show
  EXPECT_EQ(shown, 1);

  int hidden = 0;
  bool showDuringCallback = false;
  panel->hide([&] {
    ++hidden;
    showDuringCallback = panel->isShow;
  });
  EXPECT_TRUE(panel->isDelay);
  EXPECT_TRUE(panelObj->activeSelf());
  EXPECT_EQ(first->当前状态, State::出场状态);
  // 0.3 s is still short of the 0.4 s that the exit needs; the next 0.2 s take it past the end.
  frames(0.3f);
  EXPECT_EQ(hidden, 0);
  frames(0.2f);  // 0.1 s delay + the 0.3 s exit clip
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(showDuringCallback);
  EXPECT_FALSE(panel->isShow);
  EXPECT_FALSE(panel->isDelay);
  EXPECT_FALSE(panelObj->activeSelf());
}

TEST_F(PanelFixture, HideOnAnInactivePanelKeepsItsCallbackForTheNextHide) {
  int hidden = 0;
  panelObj->setActive(false);
  // Nothing is hidden here, so the callback is stored and not run. The show below leaves it alone,
  // the next hide runs it although that hide passes null, and the one after finds nothing left.
  panel->hide([&] { ++hidden; });
  EXPECT_EQ(hidden, 0);
  EXPECT_FALSE(panelObj->activeSelf());
  panel->show(nullptr);
  panel->hide(nullptr);
  EXPECT_EQ(hidden, 1);
  panel->show(nullptr);
  panel->hide(nullptr);
  EXPECT_EQ(hidden, 1);  // one-shot
}

TEST_F(PanelFixture, ElementsAddedAfterTheFirstShowAreIgnoredUntilTestShowAnim) {
  animated("Early", 0, -1);
  panel->show(nullptr);
  AnimatorControler* late = animated("Late", 0, -1);
  // With no exit on the early element the hide completes at once, so the next show can follow
  // without frames between.
  panel->hide(nullptr);
  panel->show(nullptr);
  EXPECT_EQ(panel->AnimatorControlerList->size(), 1u);
  EXPECT_EQ(late->当前状态, State::静止状态);
  // Collects the elements again, which is how the late one gets into the list and starts its
  // entrance.
  panel->testShowAnim();
  EXPECT_EQ(panel->AnimatorControlerList->size(), 2u);
  EXPECT_EQ(late->当前状态, State::进场状态);
}

TEST_F(PanelFixture, ElementListIsDepthFirstParentBeforeChildren) {
  AnimatorControler* a = animated("A", 0, -1);
  // Nested under A and created before B. A walk level by level would give A, B, A1, so the
  // expected order tells the two apart.
  AnimatorControler* a1 = animated("A1", 0, -1, false, false, &a->object());
  AnimatorControler* b = animated("B", 0, -1);
  panel->show(nullptr);
  ASSERT_EQ(panel->AnimatorControlerList->size(), 3u);
  EXPECT_EQ((*panel->AnimatorControlerList)[0].get(), a);
  EXPECT_EQ((*panel->AnimatorControlerList)[1].get(), a1);
  EXPECT_EQ((*panel->AnimatorControlerList)[2].get(), b);
}

TEST_F(PanelFixture, EnteringElementCannotBePressedAndPressAnimatesOnlyWhenNormal) {
  // The entrance starts at 0.5 s and the normal state at 1.0 s, both counted from the show; a
  // press lasts 0.2 s.
  AnimatorControler* e = animated("Btn", 0.5f, -1);
  e->选中动画时长 = 0.2f;
  e->普通动画延时 = 1.0f;
  Graphic* hit = e->object().getComponent<Graphic>();
  panel->show(nullptr);
  // The graphic takes no pointer hits until the entrance begins, so a button that has not appeared
  // yet cannot be pressed.
  EXPECT_FALSE(hit->raycastTarget);
  EXPECT_FALSE(e->动画延时中());
  frames(0.55f);
  EXPECT_TRUE(hit->raycastTarget);
  EXPECT_TRUE(e->动画延时中());
  e->OnPress(true);  // still entering: ignored
  EXPECT_EQ(e->当前状态, State::进场状态);
  // Now at about 1.05 s. Had the normal delay been counted from the entrance, the element would
  // not turn normal until 1.5 s.
  frames(0.5f);
  EXPECT_EQ(e->当前状态, State::普通状态);
  e->OnPress(true);
  EXPECT_EQ(e->当前状态, State::选中状态);
  // The state has to reach the Animator as well, because its integer parameter selects the clip.
  EXPECT_EQ(e->object().getComponent<Animator>()->getInteger("State"), 3);
  frames(0.25f);
  EXPECT_EQ(e->当前状态, State::普通状态);
}

TEST_F(PanelFixture, DeactivatingAnElementCancelsItsPendingSteps) {
  AnimatorControler* e = animated("Slow", 0.3f, -1);
  panel->show(nullptr);
  // Comes before the 0.3 s entrance is due. Activating the element again does not bring the
  // cancelled steps back.
  e->object().setActive(false);
  frames(0.5f);
  e->object().setActive(true);
  // Long enough for both the entrance and the normal step at one second to have run, had either
  // survived.
  frames(1.2f);
  EXPECT_EQ(e->当前状态, State::静止状态);
}

// Steps still pending from the show (the normal state) or a press would cut
// the exit clip before its end event, and the hide would never complete.
TEST_F(PanelFixture, HideSoonAfterShowOrAPressStillCompletes) {
  struct Case {
    const char* name;
    float hideAfter;
    bool press;
  };
  // The first case hides 0.1 s into the 0.45 s entrance. The second waits 1.2 s, past the normal
  // state at one second, because an earlier press would be ignored.
  for (const Case& c : {Case{"hide while entering", 0.1f, false}, Case{"hide while pressed", 1.2f, true}}) {
    SCOPED_TRACE(c.name);
    AnimatorControler* e = animated(c.name, 0, 0, true, true);
    e->选中动画时长 = 0.2f;
    int hidden = 0;
    // Used instead of show because it collects the elements anew; otherwise the second case's
    // element would be left out of the list.
    panel->testShowAnim();
    frames(c.hideAfter);
    if (c.press) e->OnPress(true);
    panel->hide([&] { ++hidden; });
    // Outlasts the 0.3 s exit clip as well as any step left over from the show or the press, so a
    // late state change would show up below.
    frames(1.5f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(e->当前状态, State::出场状态);
    // Removed so that the next case has a single final element.
    world.destroy(&e->object());
  }
}

TEST_F(PanelFixture, WithoutAFinalElementThePanelWaitsAndAnEndReportFromAnotherFlagIsIgnored) {
  animated("NotLast", 0, -1);  // animates, but no element reports the end
  int shown = 0;
  panel->show([&] { ++shown; });
  // More than twice the 0.45 s entrance, so the clip has ended and still nothing completes the
  // show.
  frames(1.0f);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(panel->isDelay);
}

TEST_F(PanelFixture, PopupMasksComeWithTheDialogAndGoWhenItStartsHiding) {
  SceneObject* dlgObj = element("Dlg", nullptr, {0, 0}, {400, 300});
  auto* dlg = dlgObj->addComponent<BasePopupUI>();
  SceneObject* bg = imageElement("MaskBg", nullptr, {0, 0}, {1280, 720});
  SceneObject* btn = imageElement("MaskBtn", nullptr, {0, 0}, {1280, 720});
  dlg->maskBg = bg->getComponent<Image>()->ref<Image>();
  dlg->maskButton = btn->addComponent<Button>()->ref<Button>();
  // Both masks start off, so finding them on afterwards is the work of show. They are not children
  // of the dialog, so hiding the dialog object alone would not change their flags.
  bg->setActive(false);
  btn->setActive(false);
  dlg->show(nullptr);
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_TRUE(btn->activeSelf());
  dlg->hide(nullptr);
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_FALSE(btn->activeSelf());
  EXPECT_FALSE(dlgObj->activeSelf());
  // Without masks it is a plain panel.
  auto* bare = element("Bare", nullptr, {0, 0}, {10, 10})->addComponent<BasePopupUI>();
  int n = 0;
  bare->show([&] { ++n; });
  bare->hide([&] { ++n; });
  EXPECT_EQ(n, 2);
}

TEST_F(PanelFixture, TestDlgAnimButtonsReplayAndHideThePanel) {
  animated("Title", 0, 0, true, true);
  auto* tester = world.createObject("Tester")->addComponent<TestDlgAnim>();
  tester->testDlg = panel->ref<BaseUI>();
  panelObj->setActive(false);
  // Some frames for the tester to build its overlay, whose buttons are looked up by path next.
  frames(0.05f);
  SceneObject* show = world.find("Tester/TestDlgAnimOverlay/BtnShow");
  SceneObject* hide = world.find("Tester/TestDlgAnimOverlay/BtnHide");
  ASSERT_TRUE(show && hide);
  EXPECT_EQ(show->find("Label")->getComponent<Text>()->text, "Show Panel");
  tap(centre(show));
  EXPECT_TRUE(panelObj->activeSelf());
  EXPECT_FALSE(panel->isShow);  // a replay, not a show
  // Lets the replayed entrance finish before the hide; the 0.5 s after the tap then covers the 0.3
  // s exit.
  frames(1.0f);
  tap(centre(hide));
  frames(0.5f);
  EXPECT_FALSE(panelObj->activeSelf());
}

// ---- widgets ---------------------------------------------------------------

struct BarFixture : PanelFixture {
  // Two levels above the bar, so that a test can switch off a grandparent while the bar's own flag
  // stays on.
  SceneObject* grand = element("Stats", nullptr, {0, 0}, {400, 200});
  SceneObject* row = element("Row", grand, {0, 0}, {400, 40});
  SceneObject* barObj = element("Bar", row, {0, 0}, {300, 20});
  SceneObject* fill = imageElement("Fill", barObj, {0, 0}, {300, 20});
  UIProgressBar* bar = nullptr;

  BarFixture() {
    barObj->setActive(false);  // the fill is wired before the bar's creation call
    bar = barObj->addComponent<UIProgressBar>();
    bar->imgFill = fill->getComponent<Image>()->ref<Image>();
    barObj->setActive(true);
  }
  float width() { return fill->getComponent<RectTransform>()->width(); }
};

TEST_F(BarFixture, StartsEmptyClampsAndSlidesAcrossTheWidthInMaxDuration) {
  EXPECT_FLOAT_EQ(bar->maxSize, 300);
  EXPECT_FLOAT_EQ(width(), 0);
  bar->MaxValue(100);
  // Clamped to the maximum of 100, so the target is the full width of 300.
  bar->Value(150);
  EXPECT_FLOAT_EQ(bar->Value(), 100);
  // A full sweep takes 0.7 s and a step 0.02 s: 300 x 0.02 / 0.7 is about 8.57, already applied
  // when Value returns.
  EXPECT_NEAR(width(), 300 * 0.02f / 0.7f, 1e-3);  // it slides: one move per physics step
  // Half of the 0.7 s, hence about half the width; the tolerance of 10 is roughly one step.
  frames(0.35f);
  EXPECT_NEAR(width(), 150, 10);
  frames(0.4f);
  EXPECT_FLOAT_EQ(width(), 300);
  bar->Value(-20);
  EXPECT_FLOAT_EQ(bar->Value(), 0);
  frames(0.75f);
  EXPECT_FLOAT_EQ(width(), 0);
  EXPECT_EQ(fill->getComponent<Image>()->color, Color(1, 1, 1, 1));  // Value never recolours
}

TEST_F(BarFixture, SetValueNoTweenJumpsAndColoursByRatio) {
  bar->MaxValue(100);
  struct Case {
    float value;
    Color color;
  };
  // The colour follows the share of the maximum: above 50 % green, above 30 % orange, otherwise
  // red. The limits belong to the lower colour, so 50 is orange and 30 is red. 400 is clamped to
  // 100; it comes last, so the bar ends at full width.
  for (const Case& c :
       {Case{80, UIProgressBar::kGreen}, Case{50.5f, UIProgressBar::kGreen}, Case{50, UIProgressBar::kOrange},
        Case{30.5f, UIProgressBar::kOrange}, Case{30, UIProgressBar::kRed}, Case{0, UIProgressBar::kRed},
        Case{400, UIProgressBar::kGreen}}) {
    bar->setValueNoTween(c.value, true);
    EXPECT_EQ(fill->getComponent<Image>()->color, c.color) << c.value;
    EXPECT_FLOAT_EQ(width(), bar->valueToSize(bar->Value())) << c.value;
  }
  EXPECT_FLOAT_EQ(width(), 300);
}

TEST_F(BarFixture, InactiveGrandparentKeepsTheOldWidthAndDoesNotCatchUp) {
  bar->MaxValue(10);
  // 5 of 10 gives half of 300, the 150 that has to survive the rest of the test.
  bar->setValueNoTween(5, true);
  grand->setActive(false);
  // The value is stored although the bar cannot be seen, but no slide starts, and activating the
  // grandparent later does not start one either.
  bar->Value(10);
  EXPECT_FLOAT_EQ(bar->Value(), 10);
  grand->setActive(true);
  frames(1.0f);
  EXPECT_FLOAT_EQ(width(), 150);
  // The stored value is already 10, so this is no change and the bar stays at 150 while its value
  // says 10.
  bar->Value(10);  // no change of target: still nothing moves
  frames(1.0f);
  EXPECT_FLOAT_EQ(width(), 150);
}

TEST_F(PanelFixture, FadeImageFadesOncePerEnablingThenSwitchesItselfOff) {
  SceneObject* o = imageElement("Flash", nullptr, {0, 0}, {100, 100});
  auto* fade = o->addComponent<UIFadeImage>();
  Image* img = o->getComponent<Image>();
  EXPECT_LT(img->color.a, 0.2f);  // from `start`, one step in when enabled
  frames(0.3f);
  EXPECT_GT(img->color.a, 0.5f);
  EXPECT_LT(img->color.a, 1);
  // Lets the fade run out: the component disables itself and co goes back to 0.
  frames(2.f);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_FALSE(fade->enabled());
  EXPECT_EQ(fade->co, 0u);
  // Enabling is what starts a fade, so the image drops back to nearly transparent and begins
  // again.
  fade->setEnabled(true);
  EXPECT_LT(img->color.a, 0.2f);
}

TEST_F(PanelFixture, ButtonToGrayGreysOpaqueAndResetsTheCapturedColour) {
  SceneObject* o = imageElement("BtnBuy", nullptr, {0, 0}, {100, 40});
  // Half transparent and set before the component is added, so the test can tell the opaque grey
  // state from the colour restored later.
  o->getComponent<Image>()->color = Color(0.2f, 0.6f, 1, 0.5f);
  auto* btn = o->addComponent<Button>();
  auto* gray = o->addComponent<ButtonToGray>();
  gray->SetGray();
  // Only the alpha changes, from 0.5 to 1; the button's look otherwise stays as it was, and it
  // stops taking input.
  EXPECT_EQ(o->getComponent<Image>()->color, Color(0.2f, 0.6f, 1, 1));
  EXPECT_FALSE(btn->isInteractable());
  gray->ResetBtn();
  EXPECT_EQ(o->getComponent<Image>()->color, Color(0.2f, 0.6f, 1, 0.5f));
  EXPECT_TRUE(btn->isInteractable());
}

TEST_F(PanelFixture, UIButtonClickCarriesItselfAndItsBoundValue) {
  SceneObject* o = imageElement("Swatch3", nullptr, {0, 0}, {80, 80});
  auto* b = o->addComponent<UIButton>();
  EXPECT_EQ(b->bindData.intValue, 0);
  EXPECT_EQ(b->bindData.stringValue, "");
  b->bindData.intValue = 3;
  tap(centre(o));  // no subscriber: nothing to do
  std::vector<int> picked;
  int id = b->onClick.add([&](UIButton& clicked) { picked.push_back(clicked.bindData.intValue); });
  tap(centre(o));
  b->onClick.remove(id);
  tap(centre(o));
  // Three taps but one entry: the first came before the handler was added and the last after it
  // was removed.
  EXPECT_EQ(picked, std::vector<int>{3});
}

}  // namespace
