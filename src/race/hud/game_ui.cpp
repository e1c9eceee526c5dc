/*
 * Binds a loaded layout to the running race: it finds the HUD's elements by path, shows the
 * figures the director and cars push in, and hands the player's car the inputs of the control set
 * in use. Creation binds the elements first, start then sets their initial values, and the panel
 * stays hidden until showRaceUI. Each frame reads speed and time from the bound car unless the
 * game is paused. Button clicks and messages share one pause state, and leaving the scene must
 * undo it because the time scale and the pause flag are global.
 */
#include "race/hud/game_ui.h"

#include <cmath>

#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "core/helpers/tools.h"
#include "core/sdk/orvex_sdk.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/ui_paths.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/ai/ai_car.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/guide/guide_item.h"
#include "race/hud/hud_banner_room.h"
#include "race/hud/hud_controls.h"
#include "race/hud/hud_guide.h"
#include "race/hud/hud_mini_map.h"
#include "race/results/race_exit.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/race_context.h"

namespace {
constexpr const char* kGarageScene = "Garage_new";
constexpr float kResendDelay = 0.2f;  // s after the garage is in: the garage handles the message
const sl::Color kWhite{1, 1, 1, 1};
const sl::Color kRed{1, 0.23f, 0.2f, 1};
const sl::Color kPressedTint{0.72f, 0.72f, 0.72f, 1};

template <class T>
sl::Ref<T> componentAt(sl::SceneObject* root, const char* path) {
  // A missing root, path or component gives an empty ref, so a layout may leave elements out and
  // the setters simply skip them.
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template ref<T>() : sl::Ref<T>();
}

sl::Ref<sl::SceneObject> objectAt(sl::SceneObject* root, const char* path) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  return o ? o->ref() : sl::Ref<sl::SceneObject>();
}

using ui_paths::setActive;

void setText(const sl::Ref<sl::Text>& t, std::string_view s) {
  if (t) t->setText(s);
}

// Hides an object with every child and grandchild.
void hideDeep(sl::SceneObject& o, int depth) {
  // depth counts the levels below the object: 1 reaches the children, 2 the grandchildren. Each
  // one is switched off itself, so showing the root again later does not bring them all back.
  o.setActive(false);
  if (depth == 0) return;
  for (sl::Transform* c : o.transform().children()) hideDeep(c->object(), depth - 1);
}

const XGameConfigs::Match* currentMatch() {
  // Null without the global object; callers then use defaults such as one lap.
  return XGlobal::instance ? &XGlobal::instance->curCfgMatch : nullptr;
}
}  // namespace

// Bonus tips have a drawer from the start; the calls that forward to tips_ fall back to
// silentTips_ if it is null.
GameUI::GameUI() { tips_ = &bonusTips_; }

GameUI::~GameUI() {
  // A newer HUD may already have taken the slot in its awake, and its entry must stay.
  if (instance.get() == this) instance.reset();
}

void GameUI::readFields(sl::FieldReader& r) {
  r.field("layout", layout);
  r.field("ratingDlg", ratingDlg);
  r.field("pauseDlg", pauseDlg);
  r.field("raceOverDlg", raceOverDlg);
  r.field("maintainDlg", maintainDlg);
  r.field("upgradeCarDlg", upgradeCarDlg);
  r.field("innerShop", innerShop);
}

// ---- creation -------------------------------------------------------------------

void GameUI::awake() {
  // The two flags below are static and outlast a scene, so a new race has to clear what the last
  // one left.
  instance = ref<GameUI>();
  isReady = false;
  levelComplete = false;
  MsgFacade::registorMediator(this);
  registerForRace();
  // The layout is loaded only when no child of that name is there yet; otherwise the next line
  // takes the existing child as root.
  if (!layout.empty() && !object().find(layout)) root_ = sl::loadLayout(world(), layout, &transform())->ref();
  if (!root_ && !layout.empty()) root_ = objectAt(&object(), layout.c_str());
  findDesignerRefs();
  controls_ = object().addComponent<HudControls>();
  object().addComponent<HudGuideView>();
  // The banner component watches baseUI, which findDesignerRefs has to find first.
  if (sl::SceneObject* base = baseUI.get()) object().addComponent<HudBannerRoom>()->watch(*base);
  // A filled bgMask means the named elements are bound already; binding twice would add a second
  // click listener to each button.
  if (bgMask) return;
  bindByName();
}

void GameUI::registerForRace() {
  // The director reaches the HUD through RaceHud, the cars through their race context, so both
  // have to be told.
  RaceHud::setCurrent(this);
  RaceContext::of(world()).setHud(this);
  registered_ = true;
}

void GameUI::findDesignerRefs() {
  sl::SceneObject* root = root_.get();
  // A baseUI that was set beforehand is kept; the refs below are looked up under it in either
  // case.
  if (!baseUI) baseUI = objectAt(root, "BaseUI");
  sl::SceneObject* base = baseUI.get();
  lap = componentAt<sl::Text>(base, "TitleCenter/Lap/Value");
  rankIdx = componentAt<sl::Text>(base, "TitleLeft/Rank/Value");
  // Both refs point at the same text, so writing one changes the other.
  rank = rankIdx;
  speed = componentAt<sl::Text>(base, "Speedo/Speed");
  totalTime = componentAt<sl::Text>(base, "TitleRight/TotalTime");
  bestTime = componentAt<sl::Text>(base, "TitleRight/Best/BestTime");
  rankTip = componentAt<sl::Text>(base, "RankTip/Lab");
  frontCarTip = objectAt(base, "FrontCarTip");
  frontCarDis = componentAt<sl::Text>(base, "FrontCarTip/Dis");
  vsCarTip = objectAt(base, "VsCarTip");
  vsCarDis = componentAt<sl::Text>(base, "VsCarTip/Dis");
  nitroBar = componentAt<sl::Slider>(base, "Speedo/NitroBar");
  reverseDirTip = objectAt(base, "ReverseDirTip");
  moneyPanel = objectAt(base, "MoneyPanel");
}

// The elements the HUD finds by name under its root and under baseUI.
void GameUI::bindByName() {
  sl::SceneObject* root = root_.get();
  bgMask = componentAt<sl::Image>(root, "BgMask");
  if (bgMask) bgMask->object().setActive(false);
  sl::SceneObject* base = baseUI.get();
  driftTip = objectAt(base, "DriftTip");
  driftTipNum = componentAt<sl::Text>(base, "DriftTip/Lab");
  flyTimeTip = objectAt(base, "FlyTimeTip");
  flyTimeNum = componentAt<sl::Text>(base, "FlyTimeTip/Lab");
  perfectNitroTip = objectAt(base, "PerfectNitroTip");
  cityBreakTip = objectAt(base, "CityBreakTip");
  safeDriveTip = objectAt(base, "SafeDriveTip");
  brushPastTip = objectAt(base, "BrushPastTip");
  perfectDriftTip = objectAt(base, "PerfectDriftTip");
  if (flyTimeTip)
    if (auto* rt = flyTimeTip->getComponent<sl::RectTransform>()) firstTipY = rt->anchoredPosition.y;
  ctrlTilt = objectAt(base, "Control-Tilt");
  ctrlTouch = objectAt(base, "Control-Touch");
  guideHandL = objectAt(base, "GuideHandL");
  guideHandR = objectAt(base, "GuideHandR");
  setActive(guideHandL, false);
  setActive(guideHandR, false);
  guideTips = objectAt(base, "GuideTips");
  if (guideTips) hideDeep(*guideTips, 2);
  eliminationObj = objectAt(base, "EliminationTimer");
  setActive(eliminationObj, false);
  eliminationTimeTip = componentAt<sl::Text>(base, "EliminationTimer/Time");
  eliminationTipObj = objectAt(base, "EliminationTip");
  setActive(eliminationTipObj, false);
  if (root) canvasTrans = root->getComponent<sl::RectTransform>()->ref<sl::RectTransform>();
  countDown = objectAt(root, "Countdown");
  // Root and digits are both switched off, so setCountDown has to switch on both to show a digit.
  if (countDown) hideDeep(*countDown, 1);
  // The HUD's buttons report to onClick.
  std::vector<sl::Button*> buttons;
  if (root) root->getComponentsInChildren(buttons, true);
  for (sl::Button* b : buttons) {
    // The listener holds a ref instead of this, so a click that comes after the HUD is gone does
    // nothing.
    sl::Ref<GameUI> self = ref<GameUI>();
    b->onClick.add([self](sl::Button& clicked) {
      if (GameUI* hud = self.get()) hud->onClick(clicked.object());
    });
  }
}

void GameUI::start() {
  // The mini-map is the director's map view: on for the race, off at game over.
  if (RaceScene* rs = RaceScene::instance.get())
    if (!rs->mapCamera) rs->mapCamera = objectAt(baseUI.get(), "MiniMap");
  init();
  reset();
}

void GameUI::onDestroy() {
  MsgFacade::removeMediator(this);
  // Only a HUD that registered itself takes its registration back, and only once.
  if (registered_) {
    RaceContext& context = RaceContext::of(world());
    // Another HUD may have replaced this one in the context, and that one must stay.
    if (&context.hud() == this) context.setHud(nullptr);
    RaceHud::setCurrent(nullptr);
    registered_ = false;
  }
  if (instance.get() == this) instance.reset();
}

void GameUI::init() {
  // The race panel stays off through the count-down; showRaceUI switches it on after "GO".
  setActive(baseUI, false);
  setActive(reverseDirTip, false);
  const XGameConfigs::Match* m = currentMatch();
  const float best = m ? LocalDB::getLevelBestTime(XGlobal::curBigLv, XGlobal::curSubLv) : 0;
  // Times are kept in seconds and shown from milliseconds: a best time of 75.25 becomes 75250.
  setText(bestTime, Tools::convertToMinuteTime(static_cast<int64_t>(std::lround(best * 1000))));
  sl::SceneObject* base = baseUI.get();
  setActive(objectAt(base, "Control-Touch/BtnNitroL/UseNitroL"), false);
  setActive(objectAt(base, "Control-Touch/BtnNitroR/UseNitroL"), false);
}

// Puts the race's figures back to their starting values. It does not show the panel, and it works
// without a match or a bound car by falling back to defaults.
void GameUI::reset() {
  for (const sl::Ref<BaseUI>* dlg : {&ratingDlg, &pauseDlg, &raceOverDlg, &maintainDlg})
    if (BaseUI* d = dlg->get()) d->hide();
  setActive(moneyPanel, false);
  const XGameConfigs::Match* m = currentMatch();
  const int laps = m ? m->lap : 1;
  setText(lap, markup(1, laps));
  setText(rankIdx, markup(6, 6));
  const XCarController* p = player_.get();
  setText(speed, std::to_string(p ? static_cast<int>(p->drive.currentSpeedKPH) : 0));
  setText(totalTime, "00:00:00");
  if (totalTime) totalTime->color = kWhite;
  if (sl::Slider* bar = nitroBar.get()) {
    bar->setValue(0, false);
    if (auto* handle = componentAt<sl::RectTransform>(&bar->object(), "Handle Slide Area/Handle").get())
      handle->anchoredPosition.x = 0;
  }
  setActive(flyTimeTip, false);
  (tips_ ? *tips_ : silentTips_).clearTips(*this);
  totalFlyTime = 0;
  totalDriftDis = 0;
  cityBreakCount = safeDriveCount = brushPastCount = perfectNitroCount = 0;
  readyEliminateTime = 20;
  eliminationTime = 20;
  const bool elimination = m && m->type == MatchType::Elimination;
  sl::SceneObject* base = baseUI.get();
  // An elimination race shows no lap counter.
  setActive(objectAt(base, "TitleCenter/Lap"), !elimination);
  reduceMaintainNum = 10;
  // The record is read once here, so updateState compares against the best time from before this
  // race.
  curLvBestTime = m ? LocalDB::getLevelBestTime(XGlobal::curBigLv, XGlobal::curSubLv) : 0;
  // Starting as already changed keeps the clock white throughout an elimination race, since
  // updateState turns it red only while this is false.
  totalTimeColorChanged = elimination;
  sl::SceneObject* trial = base ? base->find("TimeTrial") : nullptr;
  if (trial) {
    // All three targets are needed, because the loop below reads entries 0 to 2.
    const bool timeTrial = m && m->type == MatchType::TimeTrail && m->timeStar.size() >= 3;
    trial->setActive(timeTrial);
    if (timeTrial) {
      const char* labels[] = {"Lab-1st", "Lab-2nd", "Lab-3rd"};
      // The targets are stored in reverse of the labels: "Lab-1st" takes timeStar[2], "Lab-2nd"
      // timeStar[1] and "Lab-3rd" timeStar[0].
      for (int k = 0; k < 3; ++k)
        setText(componentAt<sl::Text>(trial, labels[k]),
                Tools::convertToMinuteTime(static_cast<int64_t>(std::lround(m->timeStar[2 - k] * 1000))));
    }
  }
  // Without a car yet this only shows the right control set and collects its inputs; bindPlayerCar
  // runs it again.
  updateCarCtrl();
  updateVsTip(false);
  if (LocalDB::hasFreeAd) OrvexSdk::Instance().CloseBanner();
}

// ---- every frame --------------------------------------------------------------------

void GameUI::update() {
  // Buttons are painted even while paused, so a release during the pause still shows; the race
  // figures below stand still.
  paintButtons();
  if (gamePause) return;
  updateState();
}

void GameUI::updateState() {
  const XCarController* p = player_.get();
  // Until bindPlayerCar has run there is nothing to read.
  if (!p) return;
  const int kph = static_cast<int>(p->drive.currentSpeedKPH);
  text_.clear();
  // Reversing shows a positive figure: -12.7 is cut to -12 and shown as 12.
  text_ += std::to_string(kph < 0 ? -kph : kph);  // short: no allocation
  setText(speed, text_);
  const float run = p->race.totalRunTime;
  const std::string time = Tools::convertToMinuteTime(static_cast<int64_t>(run * 1000));
  setText(totalTime, time);
  // Without a record the best time simply runs along with the clock.
  if (curLvBestTime <= 0) {
    setText(bestTime, time);
  } else if (!totalTimeColorChanged && run > curLvBestTime) {
    // The colour is changed once: with a record of 80 s the first frame past 80 turns the clock
    // red, and the flag skips the work until reset.
    totalTimeColorChanged = true;
    if (totalTime) totalTime->color = kRed;
  }
}

// The control buttons of both sets light up while held, whichever device holds them.
void GameUI::paintButtons() {
  // In tilt mode both steering entries are null and are skipped; the arrows are handled further
  // down.
  for (XCarButtonInput* b : {steerLButton(), steerRButton(), brakeButton(), nitroButton()}) {
    if (!b) continue;
    if (auto* img = b->object().getComponent<sl::Image>())
      img->tint = b->target()->pressed ? kPressedTint : kWhite;
    b->object().transform().setLocalScale(sl::Vec3(b->target()->pressed ? 0.92f : 1.f));
  }
  // The tilt set's arrows show how far the phone is tilted.
  if (!tiltMode() || !ctrlTilt) return;
  for (const char* name : {"BtnL", "BtnR"})
    if (sl::SceneObject* o = ctrlTilt->find(name)) {
      auto* in = o->getComponent<XCarInput>();
      auto* img = o->getComponent<sl::Image>();
      // Opacity runs from 0.25 at rest to 1 at full tilt to either side; an input of -0.5 gives
      // 0.625.
      if (in && img) img->color.a = 0.25f + 0.75f * sl::clamp01(std::abs(in->inputValue));
    }
}

// ---- controls -----------------------------------------------------------------------

bool GameUI::tiltMode() const { return LocalDB::controlMode == LocalDB::ControlMode::Tilt; }

XCarButtonInput* GameUI::setButton(const char* name) const {
  // Only the set in use is searched, so a button of the hidden set is not found.
  const sl::Ref<sl::SceneObject>& set = tiltMode() ? ctrlTilt : ctrlTouch;
  sl::SceneObject* o = set ? set->find(name) : nullptr;
  return o ? o->getComponent<XCarButtonInput>() : nullptr;
}

// Tilt mode steers without buttons, so both steering lookups answer null there.
XCarButtonInput* GameUI::steerLButton() const { return tiltMode() ? nullptr : setButton("BtnL"); }
XCarButtonInput* GameUI::steerRButton() const { return tiltMode() ? nullptr : setButton("BtnR"); }
// The brake has a different name in each set, and updateCarCtrl must pick the same one.
XCarButtonInput* GameUI::brakeButton() const { return setButton(tiltMode() ? "BtnBrakeR" : "BtnBrakeL"); }
XCarButtonInput* GameUI::nitroButton() const { return setButton("BtnNitroL"); }

// Shows the set that matches the stored mode and gives the car that set's inputs. It must run
// after any change of mode and after a new car is bound, or the car would keep reading the old
// inputs.
void GameUI::updateCarCtrl() {
  const bool tilt = tiltMode();
  setActive(ctrlTilt, tilt);
  setActive(ctrlTouch, !tilt);
  auto input = [this, tilt](const char* name) {
    const sl::Ref<sl::SceneObject>& set = tilt ? ctrlTilt : ctrlTouch;
    sl::SceneObject* o = set ? set->find(name) : nullptr;
    XCarInput* in = o ? o->getComponent<XCarInput>() : nullptr;
    // A missing input gives an empty ref, which is handed to the car as well and so replaces the
    // one from the previous set.
    return in ? in->ref<XCarInput>() : sl::Ref<XCarInput>();
  };
  inputSteerL = input("BtnL");
  inputSteerR = input("BtnR");
  inputBrake = input(tilt ? "BtnBrakeR" : "BtnBrakeL");
  inputNitro = input("BtnNitroL");
  // The mode button shows the mode in use.
  if (auto icon = componentAt<sl::Image>(baseUI.get(), "BtnControl/Icon"))
    icon->setSprite(tilt ? "ui/icons/mode_tilt" : "ui/icons/mode_touch");
  XCarController* p = player_.get();
  if (!p) return;
  p->inputSteerL = inputSteerL;
  p->inputSteerR = inputSteerR;
  p->inputBrake = inputBrake;
  p->inputNitro = inputNitro;
  // Called only once the new nitro input is in place.
  p->resetInputNitro();
  // A run that plays itself keeps its driver's steering whatever the controls.
  if (RaceRunOptions::autoplay && p->aiCar && p->aiCar->enabled()) p->aiCar->drivePlayer();
}

void GameUI::bindPlayerCar(XCarController& car) {
  player_ = car.ref<XCarController>();
  // Controls collected before the car existed reach it through this call.
  updateCarCtrl();
}

// Clicks are told apart by object name alone, so renaming a button in the layout cuts it off from
// its action.
void GameUI::onClick(sl::SceneObject& obj) { onClick(obj.name()); }

void GameUI::onClick(const std::string& name) {
  const bool forced = GuideItem::forceGuiding;
  if (name == "BtnPause") {
    if (forced || levelComplete) return;  // the results have their own buttons
    // The HUD's own pause has no dialog to close, so it is asked for before the dialog is.
    if (pausedByHud_) {
      resumeGame();
      return;
    }
    // A second press continues, as the dialog's own button does.
    if (BaseUI* d = pauseDlg.get(); d && d->isShow) {
      // While isDelay is set the press is used up without effect: the dialog is neither hidden nor
      // opened again.
      if (!d->isDelay) d->hide();
      return;
    }
    // The message comes back to handleMsg, which opens the dialog or pauses the HUD's own way.
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowPauseDlg);
  } else if (name == "BtnCamera") {
    if (forced) return;
    RaceCamera::current().changeMode();
  } else if (name == "BtnControl") {
    if (forced) return;
    // The mode is stored first because updateCarCtrl reads it back through tiltMode.
    LocalDB::updateControlMode(tiltMode() ? LocalDB::ControlMode::Touch : LocalDB::ControlMode::Tilt);
    updateCarCtrl();
  } else if (name == "Tilt" || name == "Touch") {
    // Unlike BtnControl, this choice is open during the forced tutorial, because it answers the
    // tutorial's control step; hideGuide then ends that step.
    setActive(objectAt(baseUI.get(), "Control-Option"), false);
    LocalDB::updateControlMode(name == "Tilt" ? LocalDB::ControlMode::Tilt : LocalDB::ControlMode::Touch);
    updateCarCtrl();
    hideGuide();
  } else if (name == "PauseMask") {
    if (pausedByHud_) resumeGame();
  }
}

// ---- pause ----------------------------------------------------------------------------

void GameUI::pauseGame(float delayTime) {
  // Only the time scale waits for the delay; gamePause is set at once, so the race figures stop
  // first. The delay hangs on the HUD's transform, where resumeGame can find it.
  if (delayTime > 0)
    sl::tween::delay(transform(), delayTime).onComplete([] { sl::Time::setTimeScale(0); });
  else
    sl::Time::setTimeScale(0);
  gamePause = true;
}

void GameUI::resumeGame() {
  // A delayed pause that is still pending must go first, or it would stop time again after the
  // game has resumed.
  sl::tween::killAll(transform());
  sl::Time::setTimeScale(1);
  gamePause = false;
  pausedByHud_ = false;
  setActive(objectAt(root_.get(), "PauseMask"), false);
}

// ---- race information -------------------------------------------------------------------

std::string GameUI::markup(int n, int of) {
  // Colours only the first number: 2 and 3 read as 2/3 with a gold 2.
  return "<color=#ffaf00>" + std::to_string(n) + "</color>/" + std::to_string(of);
}

void GameUI::updateLap(int curLap) {
  const XGameConfigs::Match* m = currentMatch();
  // curLap counts from zero, so the first lap of three shows as 1/3.
  setText(lap, markup(curLap + 1, m ? m->lap : 1));
}

void GameUI::updateRankIdx(int idx, bool showTip) {
  const RaceScene* rs = RaceScene::instance.get();
  // The total comes from the director, with 6 as the fallback when there is none.
  setText(rankIdx, markup(idx, rs ? rs->getRacerCount() : 6));
  if (showTip) showRankTip(idx);
}

void GameUI::showRankTip(int r) {
  if (!rankTip) return;
  rankTip->setText(std::to_string(r));
  // The pop-up sits on the text's parent; switching it off and on restarts its animation.
  sl::SceneObject* o = rankTip->object().parent();
  // A text without a parent is restarted itself.
  if (!o) o = &rankTip->object();
  o->setActive(false);
  o->setActive(true);
}

void GameUI::resetFrontCar(bool show, const std::string& carName, const sl::Vec3& pos, int dis) {
  setActive(frontCarTip, show);
  // The name is written only when the marker is shown; afterwards updateFrontCarTip moves it and
  // refreshes the distance.
  if (!show || !frontCarTip) return;
  setText(componentAt<sl::Text>(frontCarTip.get(), "Name"), carName);
  updateFrontCarTip(pos, dis);
}

void GameUI::updateFrontCarTip(const sl::Vec3& pos, int dis) {
  // The distance is written before the camera check, so it stays current even when the marker
  // cannot be placed.
  if (frontCarDis) {
    text_ = std::to_string(dis);
    text_ += "M";
    frontCarDis->setText(text_);
  }
  sl::Camera* cam = sl::Camera::main();
  sl::UICanvas* canvas = object().getComponent<sl::UICanvas>();
  auto* rt = frontCarTip ? frontCarTip->getComponent<sl::RectTransform>() : nullptr;
  if (!cam || !rt) return;
  const sl::UISystem* ui = sl::UISystem::current();
  const sl::Vec2 screen = ui ? ui->screenSize() : sl::Vec2(1280, 720);
  // The point is raised by kFrontCarLift, so the marker hangs above the car instead of on its
  // origin.
  const sl::Vec3 v = cam->worldToViewportPoint(pos + sl::Vec3(0, kFrontCarLift, 0), screen);
  // The marker's position counts from the canvas centre. On a canvas of 1280 by 720, a viewport
  // point of 0.75, 0.25 lands at 320, 180: right of the centre and above it.
  const sl::Vec2 size = canvas ? canvas->size() : sl::Vec2(1280, 720);
  // Viewport y runs down from the top; the canvas's y runs up.
  rt->anchoredPosition = {v.x * size.x - size.x * 0.5f, (1 - v.y) * size.y - size.y * 0.5f};
  // Behind the camera the projection mirrors: the marker waits off screen.
  if (v.z <= 0) rt->anchoredPosition.y = -size.y;
}

void GameUI::updateReverseState(bool show) { setActive(reverseDirTip, show); }

void GameUI::updateVsTip(bool show) { setActive(vsCarTip, show); }

void GameUI::updateVsCarDis(int dis) { setText(vsCarDis, std::to_string(dis)); }

// ---- nitro ------------------------------------------------------------------------------

void GameUI::updateNitroBar(float nitroNum, bool tween) {
  sl::Slider* bar = nitroBar.get();
  if (!bar) return;
  // A fill that is still running would overwrite the new value on its next step, so it is ended
  // first, even when the new value is set directly.
  if (nitroTween.isActive()) {
    nitroTween = {};
    sl::tween::killAll(*bar);
  }
  // Nitro counts in hundredths of the bar: 35 sets it to 0.35.
  const float target = nitroNum / 100;
  if (!tween) {
    bar->setValue(target, false);
    return;
  }
  // The tween is started on the bar, so the killAll above reaches it.
  nitroTween = sl::tween::floatTo(
      *bar, [bar] { return bar->value(); }, [bar](float v) { bar->setValue(v, false); }, target,
      kNitroTweenTime);
}

void GameUI::showNitro1Bg(bool show) {
  sl::SceneObject* bar = nitroBar ? &nitroBar->object() : nullptr;
  setActive(objectAt(bar, "Nos1_BG"), show);
  // BG is the opposite of the nitro background here and in showNitro2Bg; both switch the same
  // object, so the last call decides.
  setActive(objectAt(bar, "BG"), !show);
}

void GameUI::showNitro2Bg(bool show) {
  sl::SceneObject* bar = nitroBar ? &nitroBar->object() : nullptr;
  setActive(objectAt(bar, "Nos2_BG"), show);
  setActive(objectAt(bar, "BG"), !show);
}

// ---- bonus tips and the tutorial: their own parts draw them ----------------------------

void GameUI::updateDriftDis(float dis) { (tips_ ? *tips_ : silentTips_).updateDriftDis(*this, dis); }
void GameUI::resetTip(TipType type, bool show) { (tips_ ? *tips_ : silentTips_).resetTip(*this, type, show); }
void GameUI::updateFlyTime(float seconds) { (tips_ ? *tips_ : silentTips_).updateFlyTime(*this, seconds); }
// Guide calls go to guide_ when one is set and to silentGuide_ otherwise, so callers need no
// check.
void GameUI::showGuide(int guideType) { (guide_ ? *guide_ : silentGuide_).showGuide(*this, guideType); }
void GameUI::hideGuide() { (guide_ ? *guide_ : silentGuide_).hideGuide(*this); }
void GameUI::resetGuideBtn(bool show) { (guide_ ? *guide_ : silentGuide_).resetGuideBtn(*this, show); }

// ---- elimination ------------------------------------------------------------------------

std::string GameUI::eliminationText(int rankIdx) {
  // Ranks 3 and 2 have their own endings; the rest take "th", so 6 gives "6th  Eliminated".
  if (rankIdx == 3) return "3rd  Eliminated";
  if (rankIdx == 2) return "2nd  Eliminated";
  return std::to_string(rankIdx) + "th  Eliminated";
}

void GameUI::showEliminationTip(int rankIdx) {
  sl::SceneObject* tip = eliminationTipObj.get();
  if (!tip) return;
  setText(componentAt<sl::Text>(tip, "Tip/Lab"), eliminationText(rankIdx));
  tip->setActive(true);
  // The tip can be gone before the delay ends, so the callback holds a ref and setActive skips an
  // empty one.
  sl::Ref<sl::SceneObject> weak = eliminationTipObj;
  sl::tween::delay(*tip, kEliminationTipTime).onComplete([weak] { setActive(weak, false); });
}

void GameUI::updateEliminationTimer(int seconds) {
  // bindByName hid the timer, so the first update is what brings it on screen.
  setActive(eliminationObj, true);
  // A clock that has run below zero still reads 0.
  setText(eliminationTimeTip, std::to_string(seconds < 0 ? 0 : seconds));
}

// ---- count-down, race UI and game over (the flashes: game_ui_flash.cpp)
// --------------------------------------------

void GameUI::setCountDown(const std::string& num, bool show) {
  sl::SceneObject* cd = countDown.get();
  if (!cd) return;
  // An empty name switches the root alone and leaves the digits as they are.
  if (num.empty()) {
    cd->setActive(show);
    return;
  }
  // Showing a digit also shows the root, but hiding one leaves the root on for the next digit; a
  // last call with an empty name puts the root away.
  if (show) cd->setActive(true);
  if (sl::SceneObject* digit = cd->find(num)) digit->setActive(show);
}

void GameUI::showRaceUI() {
  setActive(baseUI, true);
  // The choice between tilt and touch stays closed when the panel appears; the guide's control
  // step comes after this call.
  setActive(objectAt(baseUI.get(), "Control-Option"), false);
  updateCarCtrl();
}

void GameUI::gameOver() {
  // Once levelComplete is set, a further call must not run the end again.
  if (levelComplete) return;
  setActive(baseUI, false);
  // The wrong-way sign is hidden by itself too, so it is not still on if the panel is shown again.
  setActive(reverseDirTip, false);
  (tips_ ? *tips_ : silentTips_).onGameOver(*this);
  RaceHud::gameOver();
}

// ---- money and messages -----------------------------------------------------------------

void GameUI::updateNums() {
  sl::SceneObject* panel = moneyPanel.get();
  if (!panel) return;
  setText(componentAt<sl::Text>(panel, "BG-diamond/Lab-Money"),
          std::to_string(static_cast<int64_t>(LocalDB::gold - LocalDB::SALT)));
  setText(componentAt<sl::Text>(panel, "BG-diamond/Lab-Diamond"),
          std::to_string(static_cast<int64_t>(LocalDB::diamond - LocalDB::SALT)));
}

void GameUI::leaveScene() {
  // Time scale and gamePause are global, so a race left while paused would otherwise pass its
  // pause to the next scene.
  resumeGame();
  // From here on messages no longer reach this HUD, even if it lives until the new scene is in;
  // onDestroy removes it again.
  MsgFacade::removeMediator(this);
}

// Each case that leaves the race calls leaveScene before it asks for the next scene, so the pause
// is undone and the HUD is off the message list when loading starts.
void GameUI::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                       const MsgFacade::Action& action) {
  using T = MsgFacade::MsgType;
  auto showDlg = [&](const sl::Ref<BaseUI>& dlg) {
    // A dialog that is not in the scene is passed over and its action is not called here.
    if (BaseUI* d = dlg.get()) d->show(action);
  };
  switch (msgId) {
    case T::ShowPauseDlg:
      if (BaseUI* d = pauseDlg.get()) {
        d->show(action);
      } else {
        // Until the pause dialog exists the HUD pauses by itself and shows its own veil.
        pauseGame(0);
        // This marks the pause as the HUD's own, so BtnPause and PauseMask know that they may end
        // it.
        pausedByHud_ = true;
        setActive(objectAt(root_.get(), "PauseMask"), true);
      }
      break;
    case T::ShowRaceOverDlg:
      showDlg(raceOverDlg);
      break;
    case T::ShowRatingDlg:
      showDlg(ratingDlg);
      break;
    case T::BackToGarage:
      leaveScene();
      RaceExit::current().backToGarage(world());
      break;
    case T::RestartGame: {
      leaveScene();
      // A restart loads the running scene by name, copied before the exit gets to work.
      const std::string scene = world().scenes().activeScene();
      RaceExit::current().restartRace(world(), scene);
      break;
    }
    case T::ShowMaintainDlg:
    case T::ShowUpgradeCar:
      showDlg(msgId == T::ShowMaintainDlg ? maintainDlg : upgradeCarDlg);
      // The money panel comes on with either dialog and is filled right away, because updateNums
      // otherwise runs only on its own message.
      setActive(moneyPanel, true);
      updateNums();
      break;
    case T::UpdateNums:
      updateNums();
      break;
    case T::ShowInnerShop:
      showDlg(innerShop);
      break;
    case T::ShowBuyCarTip:
    case T::ShowCarSaleDlg: {
      leaveScene();
      world().scenes().load(kGarageScene);
      // The garage handles the message once it is in.
      MsgFacade::Body b = body;
      // body and action are only references for the length of this call, while the message goes
      // out 0.2 s later, so both are copied into the delayed call.
      MsgFacade::Action a = action;
      // The same message is sent again; since leaveScene took this HUD off the list, it cannot
      // come back here and load the garage a second time.
      DelayInvoke::delayDo([msgId, b, a] { MsgFacade::sendMsg(msgId, b, a); }, kResendDelay);
      break;
    }
    // Other messages are meant for other listeners and pass by.
    default:
      break;
  }
}

// Must run before a scene that names GameUI is loaded, as the registry creates components by these
// names; the HUD's own parts are registered along with it.
void registerHudComponents() {
  sl::ComponentRegistry::instance().add<GameUI>("GameUI");
  registerHudControls();
  registerHudGuide();
  registerHudMiniMap();
  registerHudBannerRoom();
}
