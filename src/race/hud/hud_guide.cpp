/*
 * Runs the tutorial steps on the HUD: showGuide() stops the game, locks the control set and frees
 * the buttons its hands point at, and hideGuide() resumes the game and sets the locks for the
 * drive to the next step. shown_ marks a step as being on screen, and a dismissal without one does
 * nothing. The locks after a dismissal follow GuideItem::curGuideType, not shown_, so that value
 * must still name the step when hideGuide() runs. GuideEnd takes its own way out through
 * endTutorial().
 */
#include "race/hud/hud_guide.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "race/hud/handle_slide_set_active.h"
#include "race/hud/hud_guide_autoplay.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"

namespace {
using G = CarGuideLink;

// The panels picture the keys that press the buttons where there are keys.
#ifdef __ANDROID__
constexpr bool kDesktopKeys = false;
#else
constexpr bool kDesktopKeys = true;
#endif

void setActive(sl::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

// An object with its children (and theirs, `depth` levels down) hidden.
void hideDeep(sl::SceneObject* o, int depth) {
  // Depth 0 hides just the object itself; each further level also clears the active flags of its
  // children, so showing the parent again does not bring them back.
  if (!o) return;
  o->setActive(false);
  if (depth == 0) return;
  for (sl::Transform* c : o->transform().children()) hideDeep(&c->object(), depth - 1);
}

sl::SceneObject* childAt(sl::SceneObject* o, int index) {
  if (!o || index < 0) return nullptr;
  const auto& kids = o->transform().children();
  return index < static_cast<int>(kids.size()) ? &kids[index]->object() : nullptr;
}

sl::SceneObject* controlSet(const GameUI& hud) {
  // The set follows the mode at the time of the call, so locks set before a mode change stay on
  // the other set.
  return (hud.tiltMode() ? hud.ctrlTilt : hud.ctrlTouch).get();
}

bool isButton(const sl::SceneObject& o) {
  return o.getComponent<XCarButtonInput>() || o.getComponent<sl::Selectable>();
}

// The hands of a step: the buttons the left and the right hand point at
// (null: that hand unused), by control mode.
struct Hands {
  const char* left;
  const char* right;
};
Hands handsFor(int32_t step, bool tilt) {
  switch (step) {
    case G::Direction:
      return tilt ? Hands{nullptr, nullptr} : Hands{"BtnL", "BtnR"};
    case G::Nitro1:
    case G::Nitro2:
      return tilt ? Hands{"BtnNitroL", nullptr} : Hands{"BtnNitroL", "BtnNitroR"};
    case G::Brake:
      return tilt ? Hands{nullptr, "BtnBrakeR"} : Hands{"BtnBrakeL", "BtnBrakeR"};
    case G::Drift:
      return tilt ? Hands{nullptr, "BtnBrakeR"} : Hands{"BtnL", "BtnBrakeR"};
    default:
      return {nullptr, nullptr};
  }
}
}  // namespace

// ---- life -----------------------------------------------------------------------------

GameUI* HudGuideView::hud() const { return object().getComponent<GameUI>(); }

void HudGuideView::awake() {
  if (GameUI* h = hud()) h->setGuide(this);
  // Registered twice: the HUD drives the steps through one interface, and the car's inputs query
  // and dismiss them through the other.
  RaceContext::of(world()).setGuide(this);
  if (RaceRunOptions::autoplay) object().addComponent<GuideAutoplay>();
}

void HudGuideView::onDestroy() {
  if (GameUI* h = hud()) h->setGuide(nullptr);
  RaceContext& context = RaceContext::of(world());
  // Another guide may have registered since; clearing the link without this check would cut that
  // one off.
  if (&context.guide() == this) context.setGuide(nullptr);
}

// The hands bob so the eye finds them; the game is stopped, so by real time.
void HudGuideView::update() {
  GameUI* h = hud();
  if (!h || shown_ == G::Null) return;
  // The scale swings between 0.92 and 1.08, one full swing taking about 1.05 seconds (2 pi / 6).
  const float s = 1 + kHandPulse * std::sin(sl::Time::unscaledTime() * kHandRate);
  for (const sl::Ref<sl::SceneObject>* hand : {&h->guideHandL, &h->guideHandR})
    if (sl::SceneObject* o = hand->get(); o && o->activeSelf())
      o->transform().setLocalScale(sl::Vec3(s, s, 1));
}

// ---- steps ----------------------------------------------------------------------------

void HudGuideView::showGuide(GameUI& hud, int type) {
  hud.pauseGame(-1);
  shown_ = type;
  sl::SceneObject* handL = hud.guideHandL.get();
  sl::SceneObject* handR = hud.guideHandR.get();
  if (type == G::SelectControl) {
    // Only the chooser: no control set yet, and "GO" (whose timer the stop
    // holds) makes room for it.
    setActive(hud.ctrlTilt.get(), false);
    setActive(hud.ctrlTouch.get(), false);
    hud.setCountDown("", false);
    setActive(hud.baseUI ? hud.baseUI->find("Control-Option") : nullptr, true);
    setActive(handL, false);
    setActive(handR, false);
    return;
  }
  if (type == G::GuideEnd) {
    endTutorial(hud);
    return;
  }
  // Everything is locked first, so that after the pointAt() calls below only the buttons of this
  // step take a press.
  resetGuideBtn(hud, false);
  if (type < G::Direction || type > G::Drift) return;
  const bool tilt = hud.tiltMode();
  // In tilt mode both hands start hidden and pointAt() shows the one that has a button: for Brake
  // that is the right hand alone, for Direction neither.
  setActive(handL, !tilt);
  setActive(handR, !tilt);
  sl::SceneObject* tips = hud.guideTips.get();
  if (tips) {
    sl::SceneObject* tiltPanels = tips->find("Tilt");
    sl::SceneObject* touchPanels = tips->find("Touch");
    setActive(tiltPanels, tilt);
    setActive(touchPanels, !tilt);
    // Panels are found by position: Direction takes child 0, the next step number child 1, and so
    // on. The children of both groups in the layout must keep the order of the step numbers.
    sl::SceneObject* panel = childAt(tilt ? tiltPanels : touchPanels, type - G::Direction);
    setActive(panel, true);
    setActive(panel ? panel->find("Keys") : nullptr, kDesktopKeys);
    tips->setActive(true);
  }
  Hands hands = handsFor(type, tilt);
  // Into the bend: the steering hand shows the arrow of the turn ahead.
  if (type == G::Drift && !tilt && bendAhead() > 0) hands.left = "BtnR";
  pointAt(hud, handL, hands.left);
  pointAt(hud, handR, hands.right);
}

int HudGuideView::bendAhead() const {
  const RaceScene* rs = RaceScene::instance.get();
  const XCarController* p = rs ? rs->playerCar.get() : nullptr;
  const XRoadSystem* road = rs ? rs->roadSystem.get() : nullptr;
  if (!p || !p->trans || !road || road->nodeCount() == 0) return -1;
  // Starts at the node the car is heading for and follows the path two nodes further. That node's
  // x in the car's own space gives the side: 3 returns 1, while -3 or exactly 0 returns -1.
  int node = p->race.curTargetIdx;
  for (int k = 0; k < kBendLookAhead; ++k) node = road->GetNextIndex(node);
  return p->trans->inverseTransformPoint(road->nodePosition(node)).x > 0 ? 1 : -1;
}

// The hand goes under its button, on its centre, and the button takes touches.
void HudGuideView::pointAt(GameUI& hud, const sl::SceneObject* hand, const char* button) {
  sl::SceneObject* set = controlSet(hud);
  sl::SceneObject* b = set && button ? set->find(button) : nullptr;
  if (!b) return;
  // Freed before the hand is looked at, so a layout without hands still leaves the player a button
  // that can be pressed.
  setButtonInteractable(*b, true);
  if (!hand) return;
  sl::SceneObject& h = const_cast<sl::SceneObject&>(*hand);
  h.setActive(true);
  // As a child of the button, the hand is among the images setButtonInteractable() fades, so a
  // later lock on that button dims the hand as well.
  h.transform().setParent(&b->transform(), false);
  if (auto* rt = h.getComponent<sl::RectTransform>()) {
    rt->setAnchors({0.5f, 0.5f});
    rt->anchoredPosition = {0, 0};
  }
  if (auto* img = h.getComponent<sl::Image>()) img->fade = 1;  // not its new button's lock
}

void HudGuideView::hideGuide(GameUI& hud) {
  if (shown_ == G::Null) return;  // nothing on screen: a press while driving
  // Cleared before the game resumes, so a further dismissal from here on returns at the check
  // above.
  shown_ = G::Null;
  const int32_t step = GuideItem::curGuideType;
  hud.resumeGame();
  setActive(hud.guideHandL.get(), false);
  setActive(hud.guideHandR.get(), false);
  // Two levels reach the Tilt and Touch groups and the panels inside them. Without that, the panel
  // of this step would reappear beside the next one, since showGuide() activates a panel but hides
  // none.
  if (sl::SceneObject* tips = hud.guideTips.get()) hideDeep(tips, 2);
  if (step == G::SelectControl) {
    // The set just chosen starts locked like the other one.
    resetGuideBtn(hud, false);
    // Leaves curGuideType at SelectControl; the reset at the end is for the other steps.
    return;
  }
  unlockAfter(hud, step);
  GuideItem::curGuideType = G::Null;
}

// What the player may press until the next step, by the step just dismissed.
void HudGuideView::unlockAfter(GameUI& hud, int32_t step) {
  sl::SceneObject* set = controlSet(hud);
  auto unlock = [set](std::initializer_list<const char*> names, bool on = true) {
    for (const char* n : names)
      if (sl::SceneObject* b = set ? set->find(n) : nullptr) setButtonInteractable(*b, on);
  };
  if (step == G::Drift) {
    resetGuideBtn(hud, true);
    return;
  }
  if (hud.tiltMode()) {
    // Keeps the locks showGuide() set. The step has no buttons in tilt mode, so the whole set
    // stays locked while the player steers by tilting.
    if (step == G::Direction) return;
    resetGuideBtn(hud, false);
    if (step == G::Nitro2 || step == G::Brake) unlock({"BtnNitroL"});
    return;
  }
  if (step < G::Direction || step > G::Brake) return;
  // Locks are rebuilt from nothing, so the result depends on the step alone: Direction and Nitro1
  // leave just steering free, Nitro2 and Brake add nitro.
  resetGuideBtn(hud, false);
  unlock({"BtnL", "BtnR"});
  if (step == G::Nitro2 || step == G::Brake) unlock({"BtnNitroL", "BtnNitroR"});
  if (step == G::Brake) unlock({"BtnBrakeL", "BtnBrakeR"}, false);
}

void HudGuideView::endTutorial(GameUI& hud) {
  GuideItem::finishTutorial();
  shown_ = G::Null;
  // Undoes the pause made by showGuide() before the race is ended below.
  hud.resumeGame();
  setActive(hud.guideHandL.get(), false);
  setActive(hud.guideHandR.get(), false);
  if (sl::SceneObject* tips = hud.guideTips.get()) hideDeep(tips, 2);
  resetGuideBtn(hud, true);
  hud.gameOver();
}

void HudGuideView::resetGuideBtn(GameUI& hud, bool show) {
  sl::SceneObject* set = controlSet(hud);
  if (!set) return;
  // Looks at direct children only; a button nested deeper in the set is not locked or freed here.
  for (sl::Transform* c : set->transform().children())
    if (isButton(c->object())) setButtonInteractable(c->object(), show);
}

void HudGuideView::setButtonInteractable(sl::SceneObject& button, bool on) {
  // An object may carry both components, so both are switched together; buttonInteractable() asks
  // the car button first.
  if (auto* b = button.getComponent<XCarButtonInput>()) b->interactable = on;
  if (auto* s = button.getComponent<sl::Selectable>()) s->setInteractable(on);
  // A locked button fades with its icon.
  std::vector<sl::Image*> images;
  // Passing true includes inactive images, so an icon hidden now has the right fade when it
  // appears.
  button.getComponentsInChildren(images, true);
  for (sl::Image* img : images) img->fade = on ? 1 : kLockedFade;
}

bool HudGuideView::buttonInteractable(const sl::SceneObject& button) {
  if (const auto* b = button.getComponent<XCarButtonInput>()) return b->isInteractable();
  const auto* s = button.getComponent<sl::Selectable>();
  // An object with neither component counts as free.
  return !s || s->isInteractable();
}

// ---- the guide as the car's inputs see it ----------------------------------------------

bool HudGuideView::forceGuiding() const { return GuideItem::forceGuiding; }
int32_t HudGuideView::curGuideType() const { return GuideItem::curGuideType; }

bool HudGuideView::touchMode() const {
  const GameUI* h = hud();
  // Without a HUD the inputs are told touch mode.
  return !h || !h->tiltMode();
}

void HudGuideView::hideGuide() {
  // Lands in the overload that checks shown_, so the inputs may call it when no step is up.
  if (GameUI* h = hud()) hideGuide(*h);
}

bool HudGuideView::playerBrakePressed() const {
  const GameUI* h = hud();
  return h && h->inputBrake && h->inputBrake->pressed;
}

bool HudGuideView::playerSteerPressed() const {
  const GameUI* h = hud();
  if (!h) return false;
  return (h->inputSteerL && h->inputSteerL->pressed) || (h->inputSteerR && h->inputSteerR->pressed);
}

void registerHudGuide() {
  sl::ComponentRegistry::instance().add<HudGuideView>("HudGuideView");
  // The slider switch is registered here too, so callers need just this one function.
  registerHandleSlideSetActive();
}
