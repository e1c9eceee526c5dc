/*
 * Shows the game's toasts, car card and rating prompt, and answers their buttons. awake() makes
 * the component the shared instance, builds the layout, binds its elements and only then offers
 * itself to the profile hooks, so no tip comes in through the hooks before the elements are known.
 * The static showTip calls pass through instance to the setters, and clicks come back by button
 * name to onClick. The card, prompt and suggestion panel share one blocker, which setMask
 * switches.
 */
#include "dialogs/tip_manager.h"

#include <vector>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

namespace {
constexpr const char* kClassLetters = "DCBAS";  // by CarRange

sl::Ref<sl::SceneObject> objectAt(sl::SceneObject* root, const char* path) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  return o ? o->ref() : sl::Ref<sl::SceneObject>();
}

bool showing(const sl::Ref<sl::SceneObject>& o) { return o && o->activeSelf(); }

void setActive(const sl::Ref<sl::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

void setText(sl::SceneObject* root, const char* path, const std::string& s) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  if (auto* t = o ? o->getComponent<sl::Text>() : nullptr) t->setText(s);
}

// The class badge: the configured sprite, else the atlas's badge of the class.
void showBadge(sl::Image& img, const std::string& sprite, CarRange range) {
  // Tries the name as given first, then under ui/icons/; a failed setSprite leads to the next
  // choice.
  if (!sprite.empty() && (img.setSprite(sprite) || img.setSprite("ui/icons/" + sprite))) return;
  // Range 0 gives class_D and 4 gives class_S; kClassLetters needs a letter for each value below
  // kCarRangeCount.
  const int k = static_cast<int>(range);
  if (k >= 0 && k < kCarRangeCount) img.setSprite(std::string("ui/icons/class_") + kClassLetters[k]);
}
}  // namespace

// ---- life -------------------------------------------------------------------------

void TipManager::readFields(sl::FieldReader& r) {
  r.field("layout", layout);
  r.field("normalTip", normalTip);
  r.field("getCarTip", getCarTip);
  r.field("ratePushTip", ratePushTip);
  r.field("suggestion", suggestion);
}

void TipManager::awake() {
  if (instance && instance.get() != this) sl::log::warn("Already has TipManager object.");
  instance = ref<TipManager>();
  // Skipped when the object already holds the layout, so a scene that brings it along does not get
  // a second one.
  if (!layout.empty() && !object().find(layout)) sl::loadLayout(world(), layout, &transform());
  bind();
  XGlobalProfileHooks::instance().setTips(this);
}

void TipManager::onDestroy() {
  // Clears the registrations only while they still point here, so destroying an older manager
  // leaves its successor in place.
  if (XGlobalProfileHooks::instance().tips() == this) XGlobalProfileHooks::instance().setTips(nullptr);
  if (instance.get() == this) instance.reset();
}

void TipManager::bind() {
  sl::SceneObject* root = object().find(layout);
  if (!root) root = &object();
  // References already set by readFields win; the lookup fills the empty ones.
  if (!normalTip) normalTip = objectAt(root, "NormalTip");
  if (!getCarTip) getCarTip = objectAt(root, "GetCarTip");
  if (!ratePushTip) ratePushTip = objectAt(root, "RatePushTip");
  if (!suggestion) suggestion = objectAt(root, "Suggestion");
  maskBtn = objectAt(root, "MaskBtn");
  for (const sl::Ref<sl::SceneObject>* o : {&maskBtn, &normalTip, &getCarTip, &ratePushTip, &suggestion})
    setActive(*o, false);
  std::vector<sl::Button*> buttons;
  root->getComponentsInChildren(buttons, true);
  for (sl::Button* b : buttons) {
    sl::Ref<TipManager> self = ref<TipManager>();
    // One handler serves each button and sends its object's name to onClick. bind() has to run
    // once, as a second run would add it again and handle each click twice.
    b->onClick.add([self](sl::Button& clicked) {
      if (TipManager* t = self.get()) t->onClick(clicked.object().name());
    });
  }
}

// ---- the presenters -------------------------------------------------------------------

void TipManager::showTip(TipMode type, const std::string& text) {
  TipManager* t = instance.get();
  if (!t) return;
  if (type == TipMode::Normal)
    t->setNormalTip(true, text);
  else
    showTip(type, -1);
}

void TipManager::showTip(TipMode type, int carIdx) {
  TipManager* t = instance.get();
  if (!t) return;
  switch (type) {
    case TipMode::Normal:
      t->setNormalTip(true, std::to_string(carIdx));
      break;
    case TipMode::GetCar:
      t->setGetCarTip(true, carIdx);
      break;
    case TipMode::RatePush:
      t->setRatePushTip(true);
      break;
  }
}

void TipManager::setNormalTip(bool show, const std::string& content) {
  sl::SceneObject* tip = normalTip.get();
  if (!tip) return;
  // Stops the timer of the previous toast. With a second toast 2 s after the first, the old 2.5 s
  // timer would otherwise hide it after 0.5 s.
  sl::tween::killAll(*tip);
  // Off first, so a new toast starts its appearance again.
  if (tip->activeSelf()) tip->setActive(false);
  tip->setActive(show);
  if (!show) return;
  setText(tip, "Text", content);
  sl::Ref<sl::SceneObject> weak = normalTip;
  // The callback holds a Ref and not the raw pointer, so setActive can skip a tip that is gone by
  // then.
  sl::tween::delay(*tip, kNormalTipTime).onComplete([weak] { setActive(weak, false); });
}

void TipManager::setGetCarTip(bool show, int carIdx) {
  sl::SceneObject* card = getCarTip.get();
  if (!card) return;
  card->setActive(show);
  // Comes after the card is switched, because setMask looks at what is showing now.
  setMask(show);
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!show || carIdx < 0 || !cfg || carIdx >= static_cast<int>(cfg->cars.size())) return;
  const XGameConfigs::Car& car = cfg->cars[carIdx];
  const XGlobal* global = XGlobal::instance.get();
  const int range = static_cast<int>(car.carRangeId);
  // The global table's picture for the class comes first; without the object or an entry for this
  // range, the car's own carRange is used.
  const std::string badge = global && range >= 0 && range < static_cast<int>(global->carRangeImg.size())
                                ? global->carRangeImg[range]
                                : car.carRange;
  if (sl::SceneObject* o = card->find("carkey/levels"))
    if (auto* img = o->getComponent<sl::Image>()) showBadge(*img, badge, car.carRangeId);
  setText(card, "Image/Text", car.name);
}

void TipManager::setRatePushTip(bool show) {
  if (!ratePushTip) return;
  ratePushTip->setActive(show);
  setMask(show);
}

// The blocker stays while any card or prompt is up.
void TipManager::setMask(bool show) {
  // Closing the car card while the rating prompt is up passes false, yet the prompt keeps the
  // blocker on.
  setActive(maskBtn, show || showing(getCarTip) || showing(ratePushTip) || showing(suggestion));
}

void TipManager::onGetCarTipOk() { setGetCarTip(false); }

void TipManager::goToRate() {
  setRatePushTip(false);
  LocalDB::updatePlayerRated(true);
  OrvexSdk::Instance().Rate();
}

void TipManager::notGoRate() {
  setRatePushTip(false);
  // Sets the same flag as goToRate; closing through onBack leaves it unchanged.
  LocalDB::updatePlayerRated(true);
}

bool TipManager::onBack() {
  TipManager* t = instance.get();
  if (!t || !showing(t->ratePushTip)) return false;
  t->setRatePushTip(false);
  return true;
}

void TipManager::submitSuggestion() {
  setActive(suggestion, false);
  setMask(false);
}

void TipManager::onClick(const std::string& name) {
  // These names must match the buttons in the layout; any other name does nothing.
  if (name == "BtnOk")
    onGetCarTipOk();
  else if (name == "BtnRate")
    goToRate();
  else if (name == "BtnLater")
    notGoRate();
  else if (name == "BtnSubmit")
    submitSuggestion();
}

void registerTipManager() { sl::ComponentRegistry::instance().add<TipManager>("TipManager"); }
