/*
 * Runs the garage screen: it finds its dialogs and layout elements by name, then steers them
 * through a screen state, a garage sub-state and a popup state. awake joins the message bus, start
 * binds the scene and init enters the first states, in that order, since the states act on the
 * bound references. Buttons and bus messages both end in SetState, SetGarageState or
 * setPopupState, which close the old view before opening the new one. Entering Loading saves the
 * profile, leaves the bus, switches the garage object off and hands over to loadRace.
 */
#include "garage/garage/garage_scene.h"

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "core/helpers/tools.h"
#include "core/sdk/orvex_sdk.h"
#include "dialogs/tip_manager.h"
#include "garage/garage/garage_text.h"
#include "garage/loading/ui_loading.h"
#include "garage/sale/car_sale_dlg.h"
#include "garage/showroom/drag_rotate.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/ui_button.h"
#include "garage/ui/ui_paths.h"
#include "garage/ui/ui_progress_bar.h"
#include "garage/upgrade/upgrade_panel.h"
#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/widgets.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"
#include "profile/xuser.h"
#include "race/director/race_options.h"

namespace {
constexpr float kLoginRewardDelay = 0.2f;  // s after arriving before the login reward opens
constexpr const char* kGarageUi = "UIGarage";

// Depth-first search of every root for an object of that name that passes
// `accept` (any object of the name when it is null).
using Accept = bool (*)(sl::SceneObject&);
// Parents are tested before their children, so the outermost match wins. An object that has the
// name but fails accept does not end the search: its children are still visited, which is how a
// component on a layout root below a canvas of the same name is found.
sl::SceneObject* findNamed(sl::SceneObject& o, std::string_view name, Accept accept) {
  if (o.name() == name && (!accept || accept(o))) return &o;
  for (sl::Transform* c : o.transform().children())
    if (sl::SceneObject* hit = findNamed(c->object(), name, accept)) return hit;
  return nullptr;
}

// Roots are tried in the world's order and the first hit is returned; null means that no object
// passed.
sl::SceneObject* findInScene(sl::World& w, std::string_view name, Accept accept = nullptr) {
  for (sl::SceneObject* r : w.roots())
    if (sl::SceneObject* hit = findNamed(*r, name, accept)) return hit;
  return nullptr;
}

// A dialog's canvas object and its layout's root share the dialog's name; the
// component is on whichever of them carries it.
template <class T>
sl::Ref<T> componentNamed(sl::World& w, std::string_view name) {
  sl::SceneObject* o =
      findInScene(w, name, [](sl::SceneObject& x) { return x.getComponent<T>() != nullptr; });
  // The result is an empty reference when nothing matched, so a dialog left out of a scene shows
  // up later as a null get(), which showDlg logs and skips.
  return o ? o->getComponent<T>()->template ref<T>() : sl::Ref<T>();
}

// The scene's TipManager as the garage's tip presenter.
struct TipManagerTips : GarageTips {
  void showRatePush() override { TipManager::showTip(TipManager::TipMode::RatePush); }
  bool onBack() override { return TipManager::onBack(); }
};

template <class T>
sl::Ref<T> componentAt(sl::SceneObject* root, const char* path) {
  return Tools::componentAt<T>(root, path);
}

sl::Ref<sl::SceneObject> objectAt(sl::SceneObject* root, const char* path) {
  return Tools::objectAt(root, path);
}

using ui_paths::setActive;
}  // namespace

// ---- tips seam ------------------------------------------------------------------

void GarageTips::showRatePush() {
  // The static flag limits the message to one line per run, however often a garage without a
  // presenter wants to prompt.
  static bool said = false;
  if (!said) sl::log::info("garage: no tip presenter for the rating prompt");
  said = true;
}

// One shared instance, so its address also serves as the mark for "no presenter chosen yet": start
// compares tips_ with it.
GarageTips& GarageTips::silent() {
  static GarageTips tips;
  return tips;
}

// TipManager::instance is looked at on each call. Without a manager in the scene the caller gets
// the silent presenter, so the result can be used without a null check.
GarageTips& GarageTips::tipManager() {
  static TipManagerTips tips;
  return TipManager::instance ? static_cast<GarageTips&>(tips) : silent();
}

// ---- creation ----------------------------------------------------------------

void GarageScene::readFields(sl::FieldReader& r) {
  r.field("bgMusicName", bgMusicName);
  r.field("carUnlockEffect", carUnlockEffect);
}

// Messages can arrive from here on, but the dialogs are bound only in start; until then showDlg
// meets empty references, logs and returns.
void GarageScene::awake() {
  instance = ref<GarageScene>();
  LocalDB::init();
  MsgFacade::registorMediator(this);
}

void GarageScene::onDestroy() {
  MsgFacade::removeMediator(this);
  // Cleared only while it still points at this object, so a garage that has registered itself in
  // the meantime keeps its place.
  if (instance.get() == this) instance = {};
}

// Everything is looked up by object name, so renaming an object in the scene leaves its reference
// empty instead of failing here. Run it before init, whose states use these references.
void GarageScene::bindScene() {
  sl::World& w = world();
  sceneRoot = objectAt(findInScene(w, "Showroom"), "");
  if (sl::SceneObject* s = findInScene(w, "Showroom"))
    if (sl::SceneObject* t = s->find("Turntable")) carRoot = t->ref();
  if (sl::SceneObject* l = findInScene(w, "UILoading")) uiLoadingCanvas = l->ref();
  uiSelectMatch = componentNamed<BaseUI>(w, "UISelectMatch");
  uiSelectLevel = componentNamed<BaseUI>(w, "UISelectLevel");
  uiMainMenu = componentNamed<BaseUI>(w, "UIMainMenu");
  driverInfo = componentNamed<BaseUI>(w, "DriverInfo");
  maintainTimerDlg = componentNamed<BaseUI>(w, "MaintainTimerDlg");
  missionDlg = componentNamed<BaseUI>(w, "MissionDlg");
  shopDlg = componentNamed<BaseUI>(w, "ShopDlg");
  loginRewardDlg = componentNamed<BaseUI>(w, "LoginRewardDlg");
  freeCoinDlg = componentNamed<BaseUI>(w, "FreeCoinDlg");
  setting = componentNamed<BaseUI>(w, "SettingDlg");
  rankDlg = componentNamed<BaseUI>(w, "RankDlg");
  changeNameDlg = componentNamed<BaseUI>(w, "ChangeNameDlg");
  maintainDlg = componentNamed<BaseUI>(w, "MaintainDlg");
  noticeDlg = componentNamed<BaseUI>(w, "NoticeDlg");
  cdKeyDlg = componentNamed<BaseUI>(w, "CDKeyDlg");
  carSaleDlg = componentNamed<BaseUI>(w, "CarSaleDlg");
  upgradePanel = componentNamed<UpgradePanel>(w, "uiOperateUpgrade");
  if (UpgradePanel* p = upgradePanel.get()) uiOperateUpgrade = p->object().ref();
  if (sl::SceneObject* ui = findInScene(w, kGarageUi)) {
    // The canvas object carries the layout, whose root holds the elements.
    uiGarage = ui->ref();
    auto* layout = ui->getComponent<sl::UILayout>();
    // Element paths start at the layout's root, or at the canvas object itself when there is no
    // layout. uiAt makes the same choice, and the two have to stay in step or the same path would
    // resolve differently in each.
    bindLayout(layout && layout->root() ? *layout->root() : *ui);
  }
}

// Paths are relative to the object passed in and must match the layout's element names. The plain
// stat bars and the upgrade bars are separate widgets with the same leaf names, told apart by
// their parent, Bars or UpgradeBars.
void GarageScene::bindLayout(sl::SceneObject& ui) {
  sl::SceneObject* r = &ui;
  topUiPanel = objectAt(r, "TOP");
  buyCarTip = objectAt(r, "TOP/BuyCarTip");
  goldNum = componentAt<sl::Text>(r, "TOP/BG/Gold/Text");
  diamondNum = componentAt<sl::Text>(r, "TOP/BG/Diamond/Text");
  totalStar = componentAt<sl::Text>(r, "TOP/BG/Star/Text");
  uiOperateMenu = objectAt(r, "OperateMenu");
  uiOperateColor = objectAt(r, "OperateColor");
  uiCarColors = objectAt(r, "OperateColor/Colors");
  uiCarArgument = objectAt(r, "CarArgument");
  uiCarTitle = objectAt(r, "CarTitle");
  uiCarIndex = componentAt<sl::Text>(r, "OperateMenu/CarIndex");
  carRange = componentAt<sl::Image>(r, "CarTitle/Range");
  uiTopSpd = componentAt<UIProgressBar>(r, "CarArgument/Bars/TopSpd");
  uiAcc = componentAt<UIProgressBar>(r, "CarArgument/Bars/Acc");
  uiNosSpd = componentAt<UIProgressBar>(r, "CarArgument/Bars/NosSpd");
  uiHandle = componentAt<UIProgressBar>(r, "CarArgument/Bars/Handle");
  uiTopSpd_upgrade = componentAt<UIProgressBar>(r, "CarArgument/UpgradeBars/TopSpd");
  uiAcc_upgrade = componentAt<UIProgressBar>(r, "CarArgument/UpgradeBars/Acc");
  uiNosSpd_upgrade = componentAt<UIProgressBar>(r, "CarArgument/UpgradeBars/NosSpd");
  uiHandle_upgrade = componentAt<UIProgressBar>(r, "CarArgument/UpgradeBars/Handle");
  waitMask = objectAt(r, "WaitMask");
  bindButtons(ui);
}

// Connects buttons in two ways: those with a handler of their own through a table of path and
// member function, the rest through commonClick, which goes by the button's name. A path without a
// button is passed over silently.
void GarageScene::bindButtons(sl::SceneObject& ui) {
  using Handler = void (GarageScene::*)();
  struct Binding {
    const char* path;
    Handler handler;
  };
  static const Binding bindings[] = {
      {"TOP/BG/BtnBack", &GarageScene::OnBack},
      {"TOP/BG/BtnDriver", &GarageScene::onDriverInfo},
      {"TOP/BG/BtnFreeGold", &GarageScene::onFreeGold},
      {"TOP/BG/BtnSetting", &GarageScene::onSetting},
      {"OperateMenu/Btn-Left", &GarageScene::OnLeft},
      {"OperateMenu/Btn-Right", &GarageScene::OnRight},
      {"OperateMenu/MenuList/Btn-Next", &GarageScene::OnNext},
      {"OperateMenu/MenuList/Btn-Upgrade", &GarageScene::OnOperateUpgrade},
      {"OperateMenu/MenuList/Btn-ChangeColor", &GarageScene::OnOperateColor},
      {"OperateMenu/MenuList/Btn-Maintain", &GarageScene::OnOperateMaintain},
      {"OperateMenu/CarLocked/Btn-Buy", &GarageScene::onBuyCar},
      {"OperateColor/Btn-Painting", &GarageScene::onPaintColor},
      {"OperateColor/ads", &GarageScene::onGetFreeColor},
  };
  // The callbacks hold a reference and test it at click time instead of capturing this, so a click
  // that comes after the garage is gone does nothing.
  sl::Ref<GarageScene> self = ref<GarageScene>();
  for (const Binding& b : bindings)
    if (sl::Button* btn = componentAt<sl::Button>(&ui, b.path).get())
      btn->onClick.add([self, h = b.handler](sl::Button&) {
        if (GarageScene* g = self.get()) (g->*h)();
      });
  // The buttons the garage tells apart by name.
  for (const char* path : {"TOP/BG/BtnMission", "TOP/BG/BtnShop", "TOP/BG/GIFTS", "TOP/BG/Btn-CDKEY",
                           "TOP/BuyCarTip/GetNow", "TOP/BuyCarTip/Later"})
    if (sl::Button* btn = componentAt<sl::Button>(&ui, path).get())
      btn->onClick.add([self](sl::Button& clicked) {
        // The clicked object's name picks the action, so the last part of each path above has to
        // match a name in commonClick: TOP/BuyCarTip/GetNow arrives there as GetNow.
        if (GarageScene* g = self.get()) g->commonClick(clicked);
      });
}

void GarageScene::start() {
  // Bound here, not when created: layouts of objects after this one in the
  // scene are built by then.
  bindScene();
  // The garage draws without anti-aliasing at full scale; a race sets its own.
  if (sl::RenderSystem* r = sl::RenderSystem::current()) r->setSettings({});
  // The time scale is global; a value left behind by another scene would otherwise slow down or
  // freeze the garage.
  sl::Time::setTimeScale(1);
  // OnNext refuses a locked car, so unlocking car 0 on every start guarantees at least one car the
  // player can go on with.
  LocalDB::updateCarUnlocked(0, true);
  // Only the silent default is replaced; a presenter that was set before start is kept.
  if (tips_ == &GarageTips::silent()) tips_ = &GarageTips::tipManager();
  // Needs the bound references and the final tips_, because entering Garage may already ask for
  // the rating prompt.
  init();
  OrvexSdk::Instance().CloseBanner();
}

// Prepares what the views show (swatches, car colours, bar scales, counters) before the first
// state is entered, then enters Garage and, inside it, CarList. The title screen or the autoplay
// career comes last, as both move on from a garage that is already set up.
void GarageScene::init() {
  if (AudioPlayer* a = AudioPlayer::instance.get()) {
    a->updateMusicState(LocalDB::musicOn);
    a->updateSoundState(LocalDB::soundOn);
    a->setMusicVolume(LocalDB::musicVolume);
    a->setSoundVolume(LocalDB::soundVolume);
    a->playMusic(bgMusicName);
  }
  createSwatches();
  applyStoredColours();
  setBarMaxima();
  updateNums();
  // A loading screen still busy (a race asked for on the command line, or
  // the garage itself arriving) hides itself once its load is done.
  if (UILoading* l = UILoading::instance.get(); !l || !l->loadingOperation || l->loadingComplete)
    setActive(uiLoadingCanvas, false);
  if (sl::Text* t = totalStar.get()) t->setText(std::to_string(LocalDB::totalStar));
  // The first arrival of a run shows the title over the showroom; the
  // arrival popups then wait for its start button.
  const bool greet = !RaceRunOptions::autoplay && !titleShown && uiMainMenu;
  if (greet) titleShown = true;
  // The flag covers just the SetState call below, which reaches arrivalPopups before it returns.
  // It is lowered right after, so the next entry to Garage, when the title is left, shows the
  // popups that were held back.
  holdArrivalPopups_ = greet;
  // Forced, because SetState would otherwise skip the entry work when curState already says
  // Garage.
  SetState(State::Garage, true);
  holdArrivalPopups_ = false;
  SetGarageState(GarageState::CarList, true);
  setActive(buyCarTip, false);
  if (greet) MsgFacade::sendMsg(MsgFacade::MsgType::ShowMainMenu);
  if (RaceRunOptions::autoplay) startAutoplayRace();
}

void GarageScene::createSwatches() {
  XGlobal* global = XGlobal::instance.get();
  XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  sl::SceneObject* row = uiCarColors.get();
  // Emptied before the early return, so colorItems is empty when there is no colour table or row.
  // Otherwise position i in it stands for carColors[i].
  colorItems.clear();
  if (!global || !row) return;
  const std::string templ =
      prefabs && !prefabs->uiPaintListItem.empty() ? prefabs->uiPaintListItem : "UIPaintListItem";
  for (size_t i = 0; i < global->carColors.size(); ++i) {
    // Places the swatch in the middle of its slot: with a spacing of 100, swatches 0, 1 and 2
    // would sit at x = 50, 150 and 250.
    const float x = kSwatchSpacing * static_cast<float>(i) + kSwatchSpacing / 2;
    sl::SceneObject* item = Tools::instantiateUI(templ, &row->transform(), sl::Vec3(x, 0, 0));
    item->setName("Color" + std::to_string(i));
    if (auto* img = item->getComponent<sl::Image>()) img->color = global->carColors[i];
    colorItems.push_back(item->ref());
    if (auto* btn = item->getComponent<UIButton>()) {
      // The button carries its colour index, so one handler can serve all the swatches.
      btn->bindData.intValue = static_cast<int>(i);
      btn->onClick.add([self = ref<GarageScene>()](UIButton& b) {
        if (GarageScene* g = self.get()) g->OnColorSelected(b);
      });
    }
  }
}

// Copies each car's saved colour choice, stored as an index, into the user's car as an actual
// colour. Without the colour table or the user nothing is changed.
void GarageScene::applyStoredColours() {
  XGlobal* global = XGlobal::instance.get();
  XUser* user = XUser::instance;
  if (!global || !user) return;
  const int colours = static_cast<int>(global->carColors.size());
  for (int i = static_cast<int>(user->cars.size()) - 1; i >= 0; --i) {
    const int c = LocalDB::getCarCurColor(i);
    // An index outside the table leaves the car's colour as it was: with 8 colours, 0 to 7 are
    // applied, while -1 or 8 is skipped.
    if (c >= 0 && c < colours) user->cars[i].color = global->carColors[c];
  }
}

void GarageScene::setBarMaxima() {
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg) return;
  auto set = [](const sl::Ref<UIProgressBar>& bar, float max) {
    if (UIProgressBar* b = bar.get()) b->MaxValue(max);
  };
  // The plain bar and its upgrade bar get the same maximum; with different ones, equal values
  // would be drawn at different lengths.
  for (auto* bars : {&uiTopSpd, &uiTopSpd_upgrade}) set(*bars, cfg->maxTopSpeed);
  for (auto* bars : {&uiNosSpd, &uiNosSpd_upgrade}) set(*bars, cfg->maxNosSpeed);
  for (auto* bars : {&uiHandle, &uiHandle_upgrade}) set(*bars, cfg->maxHandle);
  // Unlike the other maxima this one is a quotient, so doubling maxAcc halves the bar's maximum.
  // Values given to these bars have to be on the same inverted scale.
  for (auto* bars : {&uiAcc, &uiAcc_upgrade}) set(*bars, ACC_SHOWN_SPEED / cfg->maxAcc);
}

// Gold and diamonds as the player sees them: the salt removed, written as a
// float's default formatting (no digit grouping).
void GarageScene::updateNums() {
  if (sl::Text* t = goldNum.get()) t->setText(floatText(static_cast<float>(LocalDB::plainGold())));
  if (sl::Text* t = diamondNum.get()) t->setText(floatText(static_cast<float>(LocalDB::plainDiamond())));
}

// ---- layout helpers --------------------------------------------------------------

sl::SceneObject* GarageScene::uiAt(const char* path) const {
  // Looks the path up anew on each call, for elements that have no bound reference. Null when the
  // garage UI is not in the scene, so callers test the result.
  sl::SceneObject* ui = uiGarage.get();
  if (!ui) return nullptr;
  auto* layout = ui->getComponent<sl::UILayout>();
  sl::SceneObject* root = layout && layout->root() ? layout->root() : ui;
  return root->find(path);
}

void GarageScene::setUiActive(const char* path, bool on) const {
  if (sl::SceneObject* o = uiAt(path)) o->setActive(on);
}

void GarageScene::setUiText(const char* path, const std::string& text) const {
  if (sl::SceneObject* o = uiAt(path))
    if (auto* t = o->getComponent<sl::Text>()) t->setText(text);
}

void GarageScene::SetLabTitle(const std::string& val) { setUiText("TOP/BG/lab-title", val); }
void GarageScene::showBackButton(bool on) { setUiActive("TOP/BG/BtnBack", on); }

// Null when the showroom has no turntable or the turntable has no DragRotate; the camera and panel
// moves of a state go ahead without it.
DragRotate* GarageScene::turntable() const {
  sl::SceneObject* t = carRoot.get();
  return t ? t->getComponent<DragRotate>() : nullptr;
}

// Shows or hides a dialog and passes cb on to it. When the dialog is not in the scene only a log
// line is written and cb is never called, so no step that must happen may depend on it.
void GarageScene::showDlg(const sl::Ref<BaseUI>& dlg, const char* name, bool show, std::function<void()> cb) {
  BaseUI* d = dlg.get();
  if (!d) {
    sl::log::info("garage: no {} in the scene; skipped", name);
    return;
  }
  if (show)
    d->show(std::move(cb));
  else
    d->hide(std::move(cb));
}

void GarageScene::logMissingLink(const char* name) {
  sl::log::info("garage: {} lacks the call the garage makes; skipped", name);
}

// The stat panel's and the main camera's moves for the upgrade and sale views.
void GarageScene::playStatPanel(const char* state) {
  if (sl::SceneObject* p = uiCarArgument.get())
    if (auto* a = p->getComponent<sl::Animator>()) a->play(state);
}

// True plays the move down and false the move back up. Entering Upgrade or CarSale lowers the
// camera and leaving either raises it through commonReturn, so a new state that lowers it needs
// the same pair.
void GarageScene::lowerCamera(bool down) {
  if (sl::SceneObject* cam = world().findWithTag("MainCamera"))
    if (auto* a = cam->getComponent<sl::Animator>()) a->play(down ? "CameraUpgradeDown" : "CameraUpgradeUp");
}

// ---- screen states ---------------------------------------------------------------

void GarageScene::SetState(State st, bool force) {
  // Asking for the current state does nothing unless forced; forced, the state is left and entered
  // again, which repeats its entry work.
  if (st == curState && !force) return;
  leaveState(curState);
  // Stored between leaving and entering, so code run by enterState, such as loadRace or a message
  // sent by arrivalPopups, already sees the new state.
  curState = st;
  enterState(st);
}

void GarageScene::enterState(State st) {
  switch (st) {
    case State::Garage:
      showBackButton(false);
      SetLabTitle("SELECT CAR");
      setActive(uiGarage, true);
      setActive(sceneRoot, true);
      LocalDB::hooks().checkMissionProgress();
      // Comes last because a popup may open over the garage, whose UI and title must be in place
      // by then.
      arrivalPopups();
      break;
    case State::SelectMatch:
      showDlg(uiSelectMatch, "UISelectMatch", true);
      break;
    case State::Loading: {
      // Saves before the hand-over, so the car and match that startRace has just recorded are part
      // of what is stored.
      LocalDB::save();
      // From here on the garage takes no more bus messages, so a late one cannot switch its state
      // while the race loads.
      MsgFacade::removeMediator(this);
      // uiMainMenu is held as a plain BaseUI; the cast finds out whether it also listens on the
      // bus and has to be taken off as well.
      if (BaseUI* menu = uiMainMenu.get())
        if (auto* m = dynamic_cast<MsgMediator*>(menu)) MsgFacade::removeMediator(m);
      // The loading screen goes up before the garage object is switched off, and loadRace runs
      // after both.
      setActive(uiLoadingCanvas, true);
      object().setActive(false);
      loadRace();
      break;
    }
    case State::SelectLevel:
      showDlg(uiSelectLevel, "UISelectLevel", true);
      break;
    case State::MainMenu:
      showDlg(uiMainMenu, "UIMainMenu", true);
      break;
  }
}

void GarageScene::leaveState(State st) {
  switch (st) {
    case State::Garage:
      // Only the garage's UI is hidden. The showroom under sceneRoot stays active, so the title
      // can stand in front of it.
      setActive(uiGarage, false);
      break;
    case State::SelectMatch:
      showDlg(uiSelectMatch, "UISelectMatch", false);
      break;
    case State::SelectLevel:
      showDlg(uiSelectLevel, "UISelectLevel", false);
      break;
    case State::MainMenu:
      showDlg(uiMainMenu, "UIMainMenu", false);
      break;
    case State::Loading:
      break;
  }
}

// Run on every entry to Garage: a pending notice at once, else-or-also a due
// login reward 0.2 s later (and nothing more), else the rating prompt after a
// happy race.
void GarageScene::arrivalPopups() {
  if (holdArrivalPopups_) return;
  if (XGlobal::hasNotice) MsgFacade::sendMsg(MsgFacade::MsgType::ShowNoticeDlg);
  if (LocalDB::hasLoginReward) {
    startRoutine(DelayInvoke::start(
        [self = ref<GarageScene>()] {
          if (GarageScene* g = self.get()) g->setPopupState(PopupState::LoginReward);
        },
        kLoginRewardDelay));
    // Returning here leaves isPlayerHappy untouched, so the rating prompt is put off to a later
    // arrival rather than lost.
    return;
  }
  if (XGlobal::isPlayerHappy) {
    // Cleared before the rated check, so one happy race leads to at most one prompt, and a player
    // who has already rated does not keep the flag set.
    XGlobal::isPlayerHappy = false;
    if (!LocalDB::getPlayerRated()) tips_->showRatePush();
  }
}

// ---- garage sub-states -------------------------------------------------------------

void GarageScene::SetGarageState(GarageState st, bool force) {
  if (st == curGarageState && !force) return;
  leaveGarageState(curGarageState);
  // The state being left is kept for enterGarageState, since CarList has to undo the stat panel's
  // move when it follows CarSale. From CarSale to CarList, the sale view is closed first, then the
  // list is entered with previous = CarSale.
  const GarageState previous = curGarageState;
  curGarageState = st;
  enterGarageState(st, previous);
}

void GarageScene::enterGarageState(GarageState st, GarageState previous) {
  // Shown for every sub-state as the default; CarList, the top level of the garage, hides it again
  // below.
  showBackButton(true);
  DragRotate* table = turntable();
  switch (st) {
    case GarageState::CarList:
      setActive(uiOperateMenu, true);
      setActive(uiCarArgument, true);
      // CarSale moved the stat panel up, so it is moved back down. The panel is made active first
      // because leaving CarSale has switched it off.
      if (previous == GarageState::CarSale) playStatPanel("CarArgMoveDown");
      // -1 means that no car has been shown yet, and the profile's current car is taken. Otherwise
      // the car being looked at stays, so returning from painting or upgrading does not jump to
      // another one.
      updateCurCar(curCarIdx == -1 ? LocalDB::curCarIdx : curCarIdx, true);
      LocalDB::hooks().checkMissionProgress();
      showBackButton(false);
      SetLabTitle("SELECT CAR");
      break;
    case GarageState::Painting:
      enterPainting();
      SetLabTitle("COLOR");
      break;
    case GarageState::Upgrade:
      // The upgrade panel brings its own car card with the stats and their
      // next levels: the garage's stat panel and title make way for it.
      showUpgradePanel(true);
      setActive(uiCarTitle, false);
      lowerCamera(true);
      if (table) {
        // Turns the car to a fixed angle and locks dragging, so the player cannot turn it away
        // during the upgrade. commonReturn gives dragging back.
        table->RotateToEulerAngle(145);
        table->setDragEnabled(false);
      }
      showDlg(maintainTimerDlg, "MaintainTimerDlg", false);
      SetLabTitle("UPGRADE");
      break;
    case GarageState::Maintain:
      showDlg(maintainDlg, "MaintainDlg", true);
      showDlg(maintainTimerDlg, "MaintainTimerDlg", false);
      break;
    case GarageState::CarSale:
      showDlg(carSaleDlg, "CarSaleDlg", true);
      setActive(topUiPanel, false);
      // Needed when coming from CarList, which switched the stat panel off on its way out; the
      // sale view shows it as well, moved up.
      setActive(uiCarArgument, true);
      playStatPanel("CarArgMoveUp");
      showDlg(maintainTimerDlg, "MaintainTimerDlg", false);
      lowerCamera(true);
      if (table) {
        table->RotateToEulerAngle(145);
        table->setDragEnabled(false);
      }
      break;
  }
}

void GarageScene::leaveGarageState(GarageState st) {
  switch (st) {
    case GarageState::CarList:
      setActive(uiOperateMenu, false);
      setActive(uiCarArgument, false);
      break;
    case GarageState::Painting:
      setActive(uiOperateColor, false);
      break;
    case GarageState::Upgrade:
      showUpgradePanel(false);
      setActive(uiCarTitle, true);
      // Undoes the camera move and the drag lock made on entry; CarSale does the same when it is
      // left.
      commonReturn();
      break;
    case GarageState::Maintain:
      showDlg(maintainDlg, "MaintainDlg", false);
      break;
    case GarageState::CarSale:
      showDlg(carSaleDlg, "CarSaleDlg", false);
      setActive(uiCarArgument, false);
      setActive(topUiPanel, true);
      commonReturn();
      break;
  }
}

// The upgrade panel for the shown car; each purchase plays the unlock effect
// and refreshes the stat bars.
void GarageScene::showUpgradePanel(bool on) {
  UpgradePanel* panel = upgradePanel.get();
  if (!panel) {
    sl::log::info("garage: no uiOperateUpgrade in the scene; skipped");
    return;
  }
  if (!on) {
    panel->hide();
    return;
  }
  // Set before show, so the panel opens with the car on display. The purchase callback reads
  // curCarIdx when it runs instead of keeping a copy of this value.
  panel->carIdx = curCarIdx;
  panel->onPurchased = [self = ref<GarageScene>()] {
    if (GarageScene* g = self.get()) {
      g->showCarEffect();
      g->updateCarProperty(g->curCarIdx);
      g->updateNums();
    }
  };
  panel->show();
}

// The shared way out of Upgrade and CarSale. The camera is raised even when there is no turntable.
void GarageScene::commonReturn() {
  lowerCamera(false);
  if (DragRotate* table = turntable()) {
    table->manualRot = false;
    table->setDragEnabled(true);
  }
}

// ---- popups ------------------------------------------------------------------------

BaseUI* GarageScene::popupDialog(PopupState p) const {
  // Maps a popup to its dialog. BuyCarTip is a plain object in the garage layout, not a BaseUI, so
  // it yields null here, and hidePopup and showPopup deal with it before asking.
  switch (p) {
    case PopupState::Mission:
      return missionDlg.get();
    case PopupState::Shop:
      return shopDlg.get();
    case PopupState::DriverInfo:
      return driverInfo.get();
    case PopupState::LoginReward:
      return loginRewardDlg.get();
    case PopupState::FreeCoin:
      return freeCoinDlg.get();
    case PopupState::CDKey:
      return cdKeyDlg.get();
    case PopupState::None:
    case PopupState::BuyCarTip:
      break;
  }
  return nullptr;
}

// At most one popup is open at a time: the old one is hidden before the new one is shown, and
// asking for the open one again changes nothing. shopState matters only when Shop is being opened.
void GarageScene::setPopupState(PopupState p, ShopTab shopState) {
  if (p == curPopupState) return;
  hidePopup(curPopupState);
  // Must be set before showPopup, which puts it back to None when the dialog is absent; set
  // afterwards, it would overwrite that and record a popup nobody can see.
  curPopupState = p;
  showPopup(p, shopState);
}

void GarageScene::hidePopup(PopupState p) {
  if (p == PopupState::None) return;
  if (p == PopupState::BuyCarTip) {
    setActive(buyCarTip, false);
    return;
  }
  if (BaseUI* d = popupDialog(p)) d->hide(nullptr);
}

void GarageScene::showPopup(PopupState p, ShopTab shopState) {
  if (p == PopupState::None) return;
  if (p == PopupState::BuyCarTip) {
    showBuyCarTip();
    return;
  }
  BaseUI* d = popupDialog(p);
  if (!d) {
    // Nothing is shown, so nothing is left open for the back key to close.
    sl::log::info("garage: no dialog for the {} popup in the scene; skipped", popupStateName(p));
    curPopupState = PopupState::None;
    return;
  }
  d->show(nullptr);
  if (p == PopupState::Shop)
    if (auto* tabs = linkOf<ShopTabs>(shopDlg, "ShopDlg")) tabs->setShopTab(shopState);
}

void GarageScene::onDriverInfo() {
  // Works as a toggle: the first press opens the driver card, a second one closes it.
  setPopupState(curPopupState == PopupState::DriverInfo ? PopupState::None : PopupState::DriverInfo);
}

void GarageScene::onFreeGold() {
  setPopupState(PopupState::FreeCoin);
  // Gives the player a way to close the popup; OnBack hides the button again once the car list is
  // what remains.
  showBackButton(true);
}

// Goes through the bus and ends in showDlg, not setPopupState, so the settings dialog does not
// count as an open popup for OnBack.
void GarageScene::onSetting() { MsgFacade::sendMsg(MsgFacade::MsgType::ShowSettingDlg); }

// ---- back key and named buttons ---------------------------------------------------

void GarageScene::OnBack() {
  // Closes one layer per press, from the top: the popup, then the level or match screen, then a
  // tip, then the garage sub-state. With a popup open over Painting, the first press closes the
  // popup and the second returns to the car list.
  if (curPopupState != PopupState::None) {
    setPopupState(PopupState::None);
    // The operate menu is visible only in the car list. A popup closed over another sub-state
    // therefore keeps the back button and that view's title.
    if (sl::SceneObject* menu = uiOperateMenu.get(); menu && menu->activeInHierarchy()) {
      showBackButton(false);
      SetLabTitle("SELECT CAR");
    }
    return;
  }
  if (curState == State::SelectLevel || curState == State::SelectMatch) {
    // Both screens lead straight to the garage; the match list does not step back to the level
    // screen.
    SetState(State::Garage);
    return;
  }
  if (curState == State::Garage) {
    // An open tip gets the key first; when the presenter reports it handled, the garage stays
    // where it is.
    if (tips_->onBack()) return;
    // From the car list itself the back key leads to the title, whose own
    // back is the exit prompt: the game always has a way out.
    if (curGarageState != GarageState::CarList)
      SetGarageState(GarageState::CarList);
    else if (uiMainMenu)
      SetState(State::MainMenu);
  }
}

void GarageScene::commonClick(sl::Button& btn) { commonClick(btn.object().name()); }

// Picks the action from the button's object name, so renaming such a button in the layout
// disconnects it without an error.
void GarageScene::commonClick(const std::string& name) {
  if (name == "GetNow") {
    onBuyCarTipGetNow();
  } else if (name == "Later") {
    setPopupState(PopupState::None);
  } else if (name == "BtnMission") {
    showBackButton(true);
    // The ad is requested only with at least one mission reward waiting, the mission popup not
    // already open and hasFreeAd not set. The popup state must be read before setPopupState below
    // changes it.
    if (XGlobal::missionRewardNoGettedCount >= 1 && curPopupState != PopupState::Mission &&
        !LocalDB::hasFreeAd)
      OrvexSdk::Instance().ShowAd(OrvexSdk::M_CUSTOM);
    setPopupState(PopupState::Mission);
  } else if (name == "Btn-CDKEY") {
    setPopupState(PopupState::CDKey);
  } else if (name == "GIFTS") {
    setPopupState(PopupState::Shop, ShopTab::CarGift);
  }
  // "Btn-DiamondAdd", "Btn-MoneyAdd", "vip", "Btn-AD2", "BtnShop" and any
  // other name do nothing here: their dialogs open through their own messages.
}

// ---- the bus -------------------------------------------------------------------------

void GarageScene::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                            const MsgFacade::Action& action) {
  using T = MsgFacade::MsgType;
  // Turns bus messages into the same state changes the buttons use. Types without a case are
  // ignored.
  switch (msgId) {
    case T::ShowMainMenu:
      SetState(State::MainMenu);
      break;
    case T::ShowSelectMatch:
      SetState(State::SelectMatch);
      break;
    case T::ShowSelectLevel:
      SetState(State::SelectLevel);
      break;
    case T::ShowGarage:
      SetState(State::Garage);
      // Forced, so the car list is rebuilt even if it was already showing, and any other
      // sub-state, such as an open car sale, is closed.
      SetGarageState(GarageState::CarList, true);
      break;
    case T::ShowMaintainTimerDlg:
      // The sender's action becomes the dialog's callback, and is dropped if the dialog is not in
      // the scene.
      showDlg(maintainTimerDlg, "MaintainTimerDlg", true, action);
      break;
    case T::HideMaintainTimerDlg:
      showDlg(maintainTimerDlg, "MaintainTimerDlg", false);
      break;
    case T::UpdateNums:
      updateNums();
      break;
    case T::UpdateCurCar:
      // The car stays the same; the forced update redraws it after its data has changed.
      updateCurCar(curCarIdx, true);
      break;
    case T::ShowLoginRewardDlg:
      setPopupState(PopupState::LoginReward);
      break;
    case T::HideLoginRewardDlg:
    case T::HideFreeCoinDlg:
    case T::HideCDKeyDlg:
      // All three messages close whichever popup is open, without checking that it is the one
      // named.
      setPopupState(PopupState::None);
      break;
    case T::ShowFreeCoinDlg:
      setPopupState(PopupState::FreeCoin);
      break;
    case T::ShowBuyCarTip:
      setPopupState(PopupState::BuyCarTip);
      break;
    case T::ShowGuideScene:
      // Has to be set before SetState, which runs loadRace before it returns. loadRace takes the
      // flag and clears it in one step; set any later, the selected match would start instead of
      // the tutorial.
      loadTutorial_ = true;
      SetState(State::Loading);
      break;
    case T::ShowSettingDlg:
      showDlg(setting, "SettingDlg", true);
      break;
    case T::HideRankDlg:
      showDlg(rankDlg, "RankDlg", false);
      break;
    case T::ShowChangeNameDlg:
      showDlg(changeNameDlg, "ChangeNameDlg", true);
      break;
    // GetFreeRepairSuccess, ShowNoticeDlg, MissionDlgScrollToReward and
    // GetFreeMoneySuccess reach their dialogs directly: each dialog listens
    // on the bus in both scenes, and a second call from here would count a
    // repair's mission twice.
    case T::GetFreeRepairSuccess:
      updateCurCar(curCarIdx, true);
      break;
    case T::UpdateNewMissionRewardTip:
      setUiActive("TOP/BG/BtnMission/New", XGlobal::missionRewardNoGettedCount > 0);
      break;
    case T::ShowCarSaleDlg:
      onCarSaleMsg(body);
      break;
    case T::OnBack:
      OnBack();
      break;
    case T::GetFreeColorSuccess:
      // Applied only while the painting view is open and both indexes have been set, that is, are
      // not negative.
      if (curGarageState == GarageState::Painting && XGlobal::curFreeColorCarIdx >= 0 &&
          XGlobal::curFreeColorIdx >= 0) {
        LocalDB::updateColorUnlocked(XGlobal::curFreeColorCarIdx, XGlobal::curFreeColorIdx, true);
        // onPaintColor takes no argument, so the colour is unlocked and made the current one
        // before the call.
        curColorIdx = XGlobal::curFreeColorIdx;
        onPaintColor();
      }
      break;
    case T::GetFreeTrialCarSuccess:
      // Starts the race again from the top. OnRaceNow now finds the trial index and takes that car
      // in place of one that cannot race, instead of turning the player away.
      if (XGlobal::curFreeTrialCarIdx >= 0) OnRaceNow();
      break;
    case T::RaceNow:
      OnRaceNow();
      break;
    case T::ShowUpgradeCar:
      // The service dialog's next button: in the garage it leads to the
      // upgrade panel (the race scene opens its own upgrade dialog).
      SetGarageState(GarageState::Upgrade);
      break;
    default:
      break;
  }
}

void GarageScene::onCarSaleMsg(const MsgFacade::Body& body) {
  const CarSaleFrom from = CarSaleDlg::fromBody(body);
  // Stays -1 unless the reason for the sale names a car: the one the match needs for a test drive,
  // or the level's sale car for LastLevel. Other reasons pass -1 on.
  int carIdx = -1;
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (from == CarSaleFrom::TestDrive && XGlobal::instance) carIdx = XGlobal::instance->curCfgMatch.needCarIdx;
  // The level index is checked against the table first: with 5 levels, 0 to 4 are read, while -1
  // or 5 leaves carIdx as it is.
  if (from == CarSaleFrom::LastLevel && cfg && XGlobal::curBigLv >= 0 &&
      XGlobal::curBigLv < static_cast<int>(cfg->matchLevels.size()))
    carIdx = cfg->matchLevels[XGlobal::curBigLv].saleCarIdx;
  showCarSale(from, carIdx);
}

void GarageScene::showCarSale(CarSaleFrom from, int carIdx) {
  // The car is switched before the sale view opens, and the dialog's content is filled after it is
  // shown. If the sale is already open, SetGarageState does nothing but the content is still
  // updated.
  updateCurCar(carIdx, true);
  SetGarageState(GarageState::CarSale);
  if (CarSaleDlg* sale = carSaleDlg ? carSaleDlg->object().getComponent<CarSaleDlg>() : nullptr)
    sale->updateContent(from, carIdx);
}

void GarageScene::getNameAction(bool state, const std::string& nameData) {
  // The name is taken only while the driver still has the default one, so a name chosen earlier is
  // not overwritten.
  if (state && LocalDB::getDriverName() == "NewPlayer") LocalDB::updateDriverName(nameData);
}

// ---- names for logs ------------------------------------------------------------------

const char* stateName(State s) {
  // Indexed by the enumerator's value without a range check, so the names must keep the order of
  // State: value 2 reads Loading. A new state needs its entry here too.
  static const char* names[] = {"Garage", "SelectMatch", "Loading", "SelectLevel", "MainMenu"};
  return names[static_cast<int>(s)];
}

const char* garageStateName(GarageState s) {
  // Follows the order of GarageState in the same way; value 4 reads CarSale.
  static const char* names[] = {"CarList", "Painting", "Upgrade", "Maintain", "CarSale"};
  return names[static_cast<int>(s)];
}

const char* popupStateName(PopupState p) {
  // Follows the order of PopupState; value 6 reads BuyCarTip. showPopup uses it to log a popup
  // that has no dialog.
  static const char* names[] = {"None",        "Mission",  "Shop",      "DriverInfo",
                                "LoginReward", "FreeCoin", "BuyCarTip", "CDKey"};
  return names[static_cast<int>(p)];
}
