/*
 * Rates a finished race, books the result and presents it. The first show gathers the outcome from
 * the globals, the race scene and the HUD counters, rates and books it, then gives way to the
 * standings list if there is one; a later show opens the rating itself. The end of the opening
 * animation starts the count-up, and the tweening flag decides whether a button press skips that
 * or does its own job. The displayed counters are only decoration: the final figures come from
 * rating_, which is fixed before anything is shown.
 */
#include "race/results/rating_dlg.h"

#include <cmath>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "core/helpers/tools.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/anim/easing.h"
#include "platform/core/fields.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/director/race_hud.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "race/pause/pause_dlg.h"
#include "race/results/race_over_dlg.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"
#include "vehicle/race_link.h"

namespace {
constexpr const char* kCountSound = "sfx_result_count";
constexpr float kRowSlideFrom = 120;  // canvas units right of its place
constexpr float kStarPop = 0.35f;     // s a star takes to pop in
constexpr float kStarGap = 0.18f;     // s between stars

// Looks a component up by path and gives an empty Ref if the root, the object or the component is
// absent, so an incomplete layout leaves fields empty instead of failing.
template <class T>
sl::Ref<T> componentAt(sl::SceneObject* root, const char* path) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template ref<T>() : sl::Ref<T>();
}

void setText(sl::SceneObject& root, const char* path, const std::string& s) {
  if (auto t = componentAt<sl::Text>(&root, path)) t->setText(s);
}

// A text and, when the layout gives it one, its drop shadow ("<name>Shadow").
void setText(const sl::Ref<sl::Text>& t, const std::string& s) {
  if (!t) return;
  t->setText(s);
  // The shadow is looked up under the text's parent, by the text's own name plus "Shadow"; without
  // one, only the text itself changes.
  sl::SceneObject* parent = t->object().parent();
  sl::SceneObject* shadow = parent ? parent->find(t->object().name() + "Shadow") : nullptr;
  if (auto* st = shadow ? shadow->getComponent<sl::Text>() : nullptr) st->setText(s);
}

const char* ordinalSuffix(int n) {
  // The teens are tested first because their last digit misleads: 11 and 112 take "TH", while 21
  // takes "ST" and 102 "ND".
  if (n % 100 >= 11 && n % 100 <= 13) return "TH";
  switch (n % 10) {
    case 1:
      return "ST";
    case 2:
      return "ND";
    case 3:
      return "RD";
    default:
      return "TH";
  }
}
}  // namespace

void RatingDlg::readFields(sl::FieldReader& r) {
  BasePopupUI::readFields(r);
  r.field("itemDisY", itemDisY);
}

void RatingDlg::awake() {
  instance = ref<RatingDlg>();
  bindLayout();
  // The HUD opens the dialog on "ShowRatingDlg"; a scene that does not name
  // it to the HUD still gets it.
  if (GameUI* hud = GameUI::instance.get(); hud && !hud->ratingDlg) hud->ratingDlg = ref<BaseUI>();
  object().setActive(false);
}

void RatingDlg::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void RatingDlg::bindLayout() {
  sl::SceneObject* root = &object();
  if (!maskBg) maskBg = componentAt<sl::Image>(root, "Mask");
  rankIdx = componentAt<sl::Text>(root, "Panel/Header/Rank/Value");
  rankSuffix = componentAt<sl::Text>(root, "Panel/Header/Rank/Suffix");
  totalTime = componentAt<sl::Text>(root, "Panel/Time/Value");
  totalScore = componentAt<sl::Text>(root, "Panel/Score/Value");
  totalCoin = componentAt<sl::Text>(root, "Panel/Coins/Value");
  stars.clear();
  for (const char* name : {"Panel/Stars/Star1", "Panel/Stars/Star2", "Panel/Stars/Star3"})
    if (sl::SceneObject* s = root->find(name)) stars.push_back(s->ref());
  if (sl::SceneObject* p = root->find("Panel/Items")) itemPanel = p->ref();
  // The template's position is kept as the origin of the bonus rows and the template is then
  // switched off, so only its copies are seen.
  if (sl::SceneObject* t = itemPanel ? itemPanel->find("Item") : nullptr) {
    rowTemplate_ = t->ref();
    if (auto* rt = t->getComponent<sl::RectTransform>()) rowOrigin_ = rt->anchoredPosition;
    t->setActive(false);
  }
  if (sl::SceneObject* b = root->find("Panel/BtnRank")) rankBtn_ = b->ref();
  std::vector<sl::Button*> buttons;
  root->getComponentsInChildren(buttons, true);
  // One handler serves all the buttons found under the root and passes on the clicked object's
  // name, so renaming a button in the layout changes what onClick makes of it. The Ref check makes
  // a late click harmless once the dialog is gone.
  for (sl::Button* b : buttons) {
    sl::Ref<RatingDlg> self = ref<RatingDlg>();
    b->onClick.add([self](sl::Button& clicked) {
      if (RatingDlg* d = self.get()) d->onClick(clicked.object().name());
    });
  }
}

// ---- opening ------------------------------------------------------------------------

void RatingDlg::show(Callback showCompleteEvent) {
  // Everything in this block happens once per race. show runs twice when there is a standings
  // list, and the second pass must not draw the free repair again or show another ad.
  if (!booked_) {
    XGlobal::canFreeRepair = sl::Random::global().range(0, 100) < RaceBooking::kFreeRepairRate;
    init();
    LocalDB::save();
    OrvexSdk::Instance().CloseBanner();
    // One interstitial per race end: the race-over list shows its own, and a
    // player who bought the ads away sees none.
    if (!LocalDB::hasFreeAd && !RaceOverDlg::instance) OrvexSdk::Instance().ShowAd(OrvexSdk::M_PASSLEVEL);
  }
  // The standings first, when the scene has them; their "BtnNext" brings the rating.
  RaceOverDlg* list = RaceOverDlg::instance.get();
  // listShown_ is set before the list opens, so the next show, sent by the list's "BtnNext", falls
  // through to the rating. On this first pass the completion callback goes to the list.
  if (list && !listShown_) {
    listShown_ = true;
    list->show(std::move(showCompleteEvent));
    return;
  }
  if (isShow) return;
  BasePopupUI::show(std::move(showCompleteEvent));
  showStars();
  if (rankBtn_) rankBtn_->setActive(leaderboardInScene());
  if (RaceRunOptions::autoplay) {
    sl::Ref<RatingDlg> self = ref<RatingDlg>();
    sl::tween::delay(transform(), kAutoplayWait).onComplete([self] {
      if (RatingDlg* d = self.get()) d->autoplayNext();
    });
  }
}

// Takes a snapshot of what the rating needs. Without a race scene, the match type, star time, rank
// and run time keep the defaults of RaceOutcome; the profile and HUD values are read either way.
RaceBooking::RaceOutcome RatingDlg::outcome() const {
  RaceBooking::RaceOutcome o;
  o.bigLv = XGlobal::curBigLv;
  o.subLv = XGlobal::curSubLv;
  o.tutorial = LocalDB::hasForceGuide;
  o.carIdx = LocalDB::curCarIdx;
  if (const RaceScene* rs = RaceScene::instance.get()) {
    // The tutorial race books as the tutorial even when its end has already
    // cleared the profile's tutorial flag.
    const XGlobal* g = XGlobal::instance.get();
    // The empty test keeps an unset tutorial scene name from matching a match whose scene name is
    // empty too.
    if (g && !g->guideMatch.scene.empty() && rs->match().scene == g->guideMatch.scene) o.tutorial = true;
    o.type = rs->match().type;
    o.timeStar = rs->match().timeStar;
    if (const XCarController* p = rs->playerCar.get()) {
      o.rankIdx = p->race.rankIdx;
      o.totalRunTime = p->race.totalRunTime;
    }
  }
  const CarHudLink& hud = RaceContext::of(world()).hud();
  o.totalFlyTime = hud.totalFlyTime;
  o.totalDriftDis = hud.totalDriftDis;
  o.perfectDrift = hud.perfectDrift;
  o.perfectNitroCount = hud.perfectNitroCount;
  o.cityBreakCount = hud.cityBreakCount;
  o.safeDriveCount = hud.safeDriveCount;
  o.brushPastCount = hud.brushPastCount;
  o.reduceMaintainNum = hud.reduceMaintainNum;
  return o;
}

void RatingDlg::init() {
  if (booked_) return;
  // Set before the work starts, so a nested or repeated call cannot book the race twice.
  booked_ = true;
  const RaceBooking::RaceOutcome o = outcome();
  const XGameConfigs* cfg = XGameConfigs::instance;
  const XGlobal* g = XGlobal::instance.get();
  const VipSet* vip = g ? RaceBooking::vipRecord(g->vipSet, LocalDB::vipLv) : nullptr;
  // Stands in for the level table when no configs are loaded, so rateRace gets an empty list.
  static const std::vector<config::MatchLevel> kNoLevels;
  rating_ = RaceBooking::rateRace(o, cfg ? cfg->matchLevels : kNoLevels, vip);
  curLevelStarNum = rating_.stars;
  totalScoreNum = rating_.score;
  // The order matters: the rating is computed from the snapshot, booking takes both, and the race
  // scene is told only once the booked result exists.
  bookedResult_ = RaceBooking::bookRace(o, rating_);
  if (RaceScene* rs = RaceScene::instance.get()) rs->onResultsBooked(bookedResult_);

  const GameUI* hud = GameUI::instance.get();
  // The HUD's own text is preferred, so both show the same time. Otherwise the run time is
  // formatted from milliseconds: 83.25 s becomes 83250.
  if (hud && hud->totalTime)
    setText(totalTime, hud->totalTime->text);
  else
    setText(totalTime, Tools::convertToMinuteTime(static_cast<int64_t>(o.totalRunTime * 1000)));
  setText(rankIdx, std::to_string(rating_.position));
  setText(rankSuffix, ordinalSuffix(rating_.position));
  // Both totals start at zero because the count-up raises them later; endCountUp writes the real
  // figures.
  setText(totalScore, "0");
  setText(totalCoin, "0");
  buildRows();
}

void RatingDlg::buildRows() {
  tipItems.clear();
  sl::SceneObject* tpl = rowTemplate_.get();
  if (!tpl || !itemPanel) return;
  for (size_t k = 0; k < rating_.rows.size(); ++k) {
    // Rows stack downwards from the template's place: with itemDisY at 40, row 0 sits at the
    // origin and row 2 sits 80 below it.
    const sl::Vec2 at{rowOrigin_.x, rowOrigin_.y - itemDisY * static_cast<float>(k)};
    sl::SceneObject* row =
        Tools::InstantiateRectTransform(*tpl, &itemPanel->transform(), at, tpl->transform().localScale());
    if (!row) continue;
    const RaceBooking::BonusRow& data = rating_.rows[k];
    setText(*row, "Lab-ShowItems", data.label);
    setText(*row, "Lab-ShowItemsValue", data.value);
    setText(*row, "Lab-ShowAddScore", "+" + std::to_string(data.points));
    // Rows are built hidden and wait for showRow, which takes an inactive row as one not yet
    // shown.
    row->setActive(false);
    tipItems.push_back(row->ref());
  }
}

// Earned stars pop in one after the other; the rest stay as empty slots.
void RatingDlg::showStars() {
  const int earned = rating_.stars;
  for (size_t i = 0; i < stars.size(); ++i) {
    sl::SceneObject* slot = stars[i].get();
    sl::SceneObject* on = slot ? slot->find("On") : nullptr;
    if (!on) continue;
    // The index is cast to int rather than the count to unsigned, because earned may be negative:
    // -1 then lights no star instead of all of them.
    const bool lit = static_cast<int>(i) < earned;
    on->setActive(lit);
    if (!lit) continue;
    // Shrunk at once, since the pop is delayed and the star would otherwise stand at full size
    // until then. The delays are 0.3, 0.48 and 0.66 s for three stars.
    on->transform().setLocalScale(sl::Vec3(0));
    sl::tween::scale(on->transform(), sl::Vec3(1), kStarPop)
        .setEase(sl::Ease::OutBack)
        .setDelay(0.3f + kStarGap * static_cast<float>(i));
  }
}

// ---- the count-up -----------------------------------------------------------------------

void RatingDlg::ShowAnimationEnd() {
  BasePopupUI::ShowAnimationEnd();
  // tweening starts out true, so the count waits for the opening animation. A press before that
  // has already cleared the flag and no count begins; the isActive test keeps a second call from
  // restarting a running one.
  if (tweening && !countTween_.isActive()) startCountUp();
}

void RatingDlg::startCountUp() {
  float dt = sl::Time::deltaTime();
  // The step needs a positive frame time, so a zero one, as in a paused game, is replaced by a
  // sixtieth of a second.
  if (!(dt > 0)) dt = 1.f / 60;
  // The step is fixed here and added once per update. At 60 frames a second and a score of 1000 it
  // is about 13.3, so 1.2 s reaches roughly 960 and endCountUp closes the gap. Other frame rates
  // stop elsewhere but end on the same total.
  const float scoreStep = dt * static_cast<float>(totalScoreNum) * kCountPace;
  const float coinStep = dt * rating_.coinRate * static_cast<float>(totalScoreNum) * kCountPace;
  scoreShown_ = coinShown_ = 0;
  tweening = true;
  RaceAudio::current().playSound(kCountSound);
  sl::Ref<RatingDlg> self = ref<RatingDlg>();
  // Without a score text the tween is tied to the dialog itself, so the count still ends and the
  // buttons come free.
  sl::TweenTarget on = totalScore ? sl::TweenTarget(*totalScore) : sl::TweenTarget(*this);
  countTween_ = sl::tween::delay(on, kCountTime)
                    .onUpdate([self, scoreStep, coinStep] {
                      RatingDlg* d = self.get();
                      if (!d) return;
                      d->scoreShown_ += scoreStep;
                      d->coinShown_ += coinStep;
                      setText(d->totalScore, std::to_string(static_cast<int>(d->scoreShown_)));
                      setText(d->totalCoin, std::to_string(static_cast<int>(d->coinShown_)));
                    })
                    .onComplete([self] {
                      if (RatingDlg* d = self.get()) d->endCountUp();
                    });
  rowTimers_.clear();
  for (size_t k = 0; k < tipItems.size(); ++k) {
    // Rows come at 0.1, 0.4, 0.7 s and so on. A fifth row is due at 1.3 s, after the count has
    // ended, and still slides in because endCountUp leaves these timers running.
    const float at = static_cast<float>(k) * kRowInterval + kRowFirst;
    rowTimers_.push_back(sl::tween::delay(transform(), at).onComplete([self, k] {
      if (RatingDlg* d = self.get()) d->showRow(k, true);
    }));
  }
}

void RatingDlg::showRow(size_t k, bool slide) {
  sl::SceneObject* row = k < tipItems.size() ? tipItems[k].get() : nullptr;
  // An active row has been shown already, so a repeated call neither moves it nor restarts its
  // slide.
  if (!row || row->activeSelf()) return;
  row->setActive(true);
  auto* rt = row->getComponent<sl::RectTransform>();
  if (!slide || !rt) return;
  // The resting place is read before the shift, so the row starts 120 units to the right and
  // glides back to where buildRows put it.
  const sl::Vec2 end = rt->anchoredPosition;
  rt->anchoredPosition.x += kRowSlideFrom;
  sl::uitween::anchoredPosition(*rt, end, kRowSlide).setEase(sl::Ease::OutCubic);
}

// Reached from the count's own completion and from skipCountUp. It replaces the approximate
// counters with the booked figures, frees the buttons and stops the counting sound.
void RatingDlg::endCountUp() {
  countTween_ = {};
  setText(totalScore, std::to_string(totalScoreNum));
  setText(totalCoin, std::to_string(rating_.coins));
  tweening = false;
  RaceAudio::current().stopSound(kCountSound);
}

void RatingDlg::skipCountUp() {
  // The count and the row timers are stopped first, so none of them can write a partial total or
  // slide a row in after the final state is set. Rows not yet out then appear in place.
  countTween_.kill();
  for (sl::TweenHandle& t : rowTimers_) t.kill();
  rowTimers_.clear();
  for (size_t k = 0; k < tipItems.size(); ++k) showRow(k, false);
  endCountUp();
}

// ---- buttons ------------------------------------------------------------------------------

void RatingDlg::onClick(const std::string& name) {
  if (!isShow) return;
  // The first press during the count is used up by the skip, whichever button it was; a second
  // press is needed to act on it.
  if (tweening) {
    skipCountUp();
    return;
  }
  if (name == "BtnRestart") {
    hide();
    MsgFacade::sendMsg(MsgFacade::MsgType::RestartGame);
  } else if (name == "BtnRank") {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowRankDlg);
  } else if (name == "BtnNext") {
    hide();
    MsgFacade::sendMsg(MsgFacade::MsgType::BackToGarage);
  }
}

bool RatingDlg::leaderboardInScene() const {
  // Only top-level objects are checked, by name, so a leaderboard nested under another object does
  // not count.
  for (sl::SceneObject* r : world().roots())
    if (r->name() == "RankDlg") return true;
  return false;
}

// The run has looked at the rating: the totals, then the next race or the end.
void RatingDlg::autoplayNext() {
  // The count is finished first, because onClick would otherwise spend the press on skipping and
  // stay on the rating.
  if (tweening) skipCountUp();
  RaceScene* rs = RaceScene::instance.get();
  if (rs && rs->autoplayRaceDone()) onClick("BtnNext");
}

void registerResultsComponents() {
  sl::ComponentRegistry::instance().add<RatingDlg>("RatingDlg");
  sl::ComponentRegistry::instance().add<RaceOverDlg>("RaceOverDlg");
  sl::ComponentRegistry::instance().add<PauseDlg>("PauseDlg");
}
