/*
 * Covers scene changes with one persistent screen. A static Load call sets gotoGame, resets the
 * screen through init() and starts an asynchronous load, which physicsStep() polls. Past the ready
 * threshold, onLoaded() either hides the screen and runs the caller's action (garage) or waits for
 * a tap that starts the race (game). gotoGame must be set before init(), which reads it to choose
 * between the bare screen and the one with match title and racer cards. loadingComplete and taped
 * let the finish and the tap take effect once per load.
 */
#include "garage/loading/ui_loading.h"

#include <algorithm>
#include <cmath>

#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk.h"
#include "garage/ui/ui_paths.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/director/race_hud.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/pause/render_quality.h"
#include "race/results/race_exit.h"

namespace {
constexpr float kReadyProgress = 0.99f;  // the load counts as done above this
constexpr float kFillSpeed = 2.5f;       // progress fill, fractions per second
constexpr int kMaxSlots = 12;            // the layout may name Slot0..Slot11
constexpr const char* kPlayerName = "You";

// Gives an empty ref when the path or the component is missing, so a layout may leave parts out
// and callers test get() before use.
template <class T>
sl::Ref<T> componentAt(sl::SceneObject& root, const char* path) {
  sl::SceneObject* o = root.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template ref<T>() : sl::Ref<T>();
}

void setChildText(sl::SceneObject& slot, const char* child, const std::string& text) {
  if (sl::SceneObject* o = slot.find(child))
    if (auto* t = o->getComponent<sl::Text>()) t->setText(text);
}

using ui_paths::setActive;

void setActiveAt(sl::SceneObject& root, const char* path, bool on) {
  if (sl::SceneObject* o = root.find(path)) o->setActive(on);
}

// The race scene leaves through this screen: a restart lists the racers again,
// the garage loads behind it in garage mode.
class LoadingRaceExit : public RaceExit {
 public:
  void restartRace(sl::World&, const std::string& scene) override { UILoading::LoadGameLevel(scene); }
  void backToGarage(sl::World&) override { UILoading::LoadGarageLevel(UILoading::GARAGE_SCENE, nullptr); }
};
// Static, because RaceExit is handed its address and may use it until onDestroy() clears it.
LoadingRaceExit loadingRaceExit;
}  // namespace

void UILoading::readFields(sl::FieldReader& r) { r.field("loadCompleteClip", loadCompleteClip); }

void UILoading::awake() {
  // The newest screen wins: an earlier instance is destroyed and the static ref moves to this one.
  if (UILoading* old = instance.get(); old && old != this) world().destroy(&old->object());
  instance = ref<UILoading>();
  RaceExit::setCurrent(&loadingRaceExit);
  // The screen has to outlive the scene it replaces, to see the load finish and take the tap.
  // Binding comes before init(), which writes through the bound refs.
  object().setSurvivesSceneLoad(true);
  bindLayout();
  init();
  // Hidden until a load asks for it.
  object().setActive(false);
}

void UILoading::onDestroy() {
  // A screen already replaced by a newer one must not clear the newer one's registration.
  if (instance.get() != this) return;
  instance = {};
  RaceExit::setCurrent(nullptr);
}

void UILoading::bindLayout() {
  sl::SceneObject& root = object();
  tipsTxt = componentAt<sl::Text>(root, "Loading/Tips/Text");
  levelTxt = componentAt<sl::Text>(root, "Loading/Title/Level");
  sceneTxt = componentAt<sl::Text>(root, "Loading/Title/Scene");
  progressFill = componentAt<sl::Image>(root, "Loading/Progress/Fill");
  if (sl::SceneObject* o = root.find("Loading/Ready")) loadOkTip = o->ref();
  if (sl::SceneObject* o = root.find("Loading/Busy")) loadCircleTip = o->ref();
  playerList.clear();
  slotX_.clear();
  for (int i = 0; i < kMaxSlots; ++i) {
    sl::SceneObject* slot = root.find("Loading/Player/Slot" + std::to_string(i));
    // Slots must be numbered without gaps: the first missing number ends the list.
    if (!slot) break;
    playerList.push_back(slot->ref());
    auto* rect = slot->getComponent<sl::RectTransform>();
    // Keeps the designed x, so centring starts from the layout on each load instead of adding to
    // the last shift. A slot without a rect stores 0 to keep both lists aligned.
    slotX_.push_back(rect ? rect->anchoredPosition.x : 0.f);
  }
  if (auto tap = componentAt<sl::Button>(root, "Loading/TapArea"))
    tap->onClick.add([self = ref<UILoading>()](sl::Button&) {
      if (UILoading* l = self.get()) l->OnTap();
    });
}

void UILoading::init() {
  OrvexSdk::Instance().CloseBanner();
  taped = false;
  loadingComplete = false;
  shownProgress_ = 0;
  if (sl::Image* fill = progressFill.get()) fill->fillAmount = 0;
  if (sl::Text* t = tipsTxt.get()) t->object().setActive(true);
  setActive(loadCircleTip, true);
  setActive(loadOkTip, false);
  XGlobal* global = XGlobal::instance.get();
  if (sl::Text* t = tipsTxt.get()) t->setText("Tips: " + (global ? global->generateTips() : std::string()));
  sl::SceneObject& root = object();
  setActiveAt(root, "Loading/Title", gotoGame);
  setActiveAt(root, "Loading/Player", gotoGame);
  if (!gotoGame || !global || !XGameConfigs::instance) return;
  const XGameConfigs& cfg = *XGameConfigs::instance;
  // An index outside the configured levels leaves the level text as it was.
  if (XGlobal::curBigLv >= 0 && XGlobal::curBigLv < static_cast<int>(cfg.matchLevels.size()))
    if (sl::Text* t = levelTxt.get()) t->setText(cfg.matchLevels[XGlobal::curBigLv].name);
  if (sl::Text* t = sceneTxt.get()) t->setText(global->curCfgMatch.showSceneName);
  fillRacerSlots();
}

// A slot per racer, each with a freshly drawn name that the race reads from
// the match; the slot right after the last racer shows the player.
void UILoading::fillRacerSlots() {
  // Relies on init() having checked that both the globals and the configs exist.
  XGlobal& global = *XGlobal::instance;
  const auto& cars = XGameConfigs::instance->cars;
  auto carName = [&cars](int idx) {
    return idx >= 0 && idx < static_cast<int>(cars.size()) ? cars[idx].name : std::string();
  };
  // A reference, not a copy: the names drawn below have to land in the current match itself.
  std::vector<XGameConfigs::Racer>& racers = global.curCfgMatch.racers;
  const int slots = static_cast<int>(playerList.size());
  const int count = static_cast<int>(racers.size());
  for (int i = slots - 1; i >= 0; --i) {
    sl::SceneObject* slot = playerList[i].get();
    if (!slot) continue;
    const bool racer = i < count;
    slot->setActive(racer);
    // Clears the player marker that an earlier match with a different racer count may have left on
    // this slot.
    setActiveAt(*slot, "You", false);
    if (!racer) continue;
    racers[i].name = global.generateRacerName();
    setChildText(*slot, "Car", carName(racers[i].carIndex));
    setChildText(*slot, "Name", racers[i].name);
  }
  // Racers beyond the slots still race; they just have no card.
  for (int i = slots; i < count; ++i) racers[i].name = global.generateRacerName();
  // With 8 slots and 5 racers, Slot0 to Slot4 show racers, Slot5 the player, and 6 cards are
  // centred. With 8 or more racers the player gets no card.
  if (count < slots)
    if (sl::SceneObject* slot = playerList[count].get()) {
      slot->setActive(true);
      setActiveAt(*slot, "You", true);
      setChildText(*slot, "Car", carName(LocalDB::curCarIdx));
      setChildText(*slot, "Name", kPlayerName);
    }
  centreShownSlots(std::min(slots, count + 1));
}

// The designed row is a full grid; a shorter one slides to the middle.
void UILoading::centreShownSlots(int shown) {
  const int slots = static_cast<int>(playerList.size());
  if (shown <= 0 || slotX_.size() != playerList.size()) return;
  // Half the gap between the last slot and the last shown one. For slots at -300, -100, 100 and
  // 300 with two shown, the shift is (300 + 100) / 2 = 200, which puts them at -100 and 100. A
  // full row shifts by 0 and returns to its design.
  const float shift = (slotX_[slots - 1] - slotX_[shown - 1]) * 0.5f;
  for (int i = 0; i < slots; ++i)
    if (sl::SceneObject* slot = playerList[i].get())
      if (auto* rect = slot->getComponent<sl::RectTransform>()) rect->anchoredPosition.x = slotX_[i] + shift;
}

// Call after init(): while loadingComplete is still set from the previous load, physicsStep()
// would ignore the new operation.
void UILoading::startLoad(const std::string& levelName) {
  object().setActive(true);
  loadingOperation = world().scenes().loadAsync(levelName);
}

void UILoading::LoadGameLevel(const std::string& levelName) {
  UILoading* self = instance.get();
  if (!self) {
    sl::log::error("UILoading is not init");
    return;
  }
  if (!LocalDB::hasFreeAd && !LocalDB::hasForceGuide) OrvexSdk::Instance().ShowAd(OrvexSdk::M_PASSLEVEL);
  gotoGame = true;
  self->init();
  // Recorded here rather than in init(), which also runs when the screen is
  // created at start-up and would overwrite the last match with the first.
  LocalDB::updateLastPlaySubLv(XGlobal::curBigLv, XGlobal::curSubLv);
  LocalDB::updateLastPlayBigLv(XGlobal::curBigLv);
  self->startLoad(levelName);
}

void UILoading::LoadGarageLevel(const std::string& levelName, Action action) {
  UILoading* self = instance.get();
  if (!self) {
    sl::log::error("UILoading is not init");
    return;
  }
  gotoGame = false;
  self->completeAction = std::move(action);
  self->init();
  self->startLoad(levelName);
}

void UILoading::physicsStep() {
  // The operation is null until the first load starts, and loadingComplete stops onLoaded() from
  // running again on later steps.
  if (loadingComplete || !loadingOperation || loadingOperation->progress() <= kReadyProgress) return;
  onLoaded();
}

void UILoading::onLoaded() {
  // Set before anything else because OnTap(), called below under autoplay, refuses to act until it
  // is true.
  loadingComplete = true;
  if (XGlobal* g = XGlobal::instance.get()) g->gc();
  shownProgress_ = 1;
  if (sl::Image* fill = progressFill.get()) fill->fillAmount = 1;
  if (gotoGame) {
    setActive(loadOkTip, true);
    setActive(loadCircleTip, false);
    RaceAudio::current().playSound(loadCompleteClip);
    // Nothing waits for a tap under --autoplay.
    if (RaceRunOptions::autoplay) OnTap();
    return;
  }
  // The action is moved out and the member cleared before it runs, so an action that starts
  // another garage load can store its own. Hiding first likewise keeps a screen shown by that new
  // load visible.
  Action done = std::move(completeAction);
  completeAction = nullptr;
  object().setActive(false);
  if (done) done();
}

// Ignores taps before the load is done, repeated taps, and taps while the loaded scene is the
// garage, which needs no start.
void UILoading::OnTap() {
  if (taped || !loadingComplete || !loadingOperation || loadingOperation->sceneName() == GARAGE_SCENE) return;
  taped = true;
  if (RaceScene* race = RaceScene::instance.get()) race->StartRacing();
  object().setActive(false);
  if (sl::RenderSystem* r = sl::RenderSystem::current())
    r->setSettings(qualitySettings(LocalDB::isHightQuality()));
  // init() closed the banner for the loading screen; it returns here unless the player has the
  // ad-free flag.
  if (LocalDB::hasFreeAd)
    OrvexSdk::Instance().CloseBanner();
  else
    OrvexSdk::Instance().ShowBanner();
}

sl::RenderSettings UILoading::qualitySettings(bool highQuality) { return renderQuality(highQuality); }

// The progress fill eases toward the load's progress, and the busy and ready
// lines breathe, so the screen never looks frozen.
void UILoading::update() {
  // Unscaled time keeps the screen moving even when game time is slowed or stopped.
  const float dt = sl::Time::unscaledDeltaTime();
  const float target = loadingOperation ? loadingOperation->progress() : 0.f;
  // Rises by at most 2.5 per second, so a full bar takes at least 0.4 s, and a 0.02 s frame adds
  // up to 0.05. It never passes the real progress.
  shownProgress_ = std::min(target, shownProgress_ + kFillSpeed * dt);
  if (sl::Image* fill = progressFill.get()) fill->fillAmount = shownProgress_;
  pulse_ = std::fmod(pulse_ + dt, 1.2f);
  // One cosine cycle every 1.2 s: alpha is 1 at the start, 0.35 at 0.6 s, then climbs back to 1,
  // so the wrap in pulse_ causes no jump.
  const float alpha = 0.675f + 0.325f * std::cos(pulse_ / 1.2f * 6.2831853f);
  for (const sl::Ref<sl::SceneObject>* o : {&loadOkTip, &loadCircleTip})
    if (sl::SceneObject* p = o->get())
      if (auto* g = p->getComponent<sl::CanvasGroup>()) g->alpha = alpha;
}
