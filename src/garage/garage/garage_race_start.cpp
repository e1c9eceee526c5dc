// Starting a race from the garage: the car a match is raced with, the
// test-drive exception and the trial car, then the one race start the match
// list and --match share (startMatch); and the --autoplay career, which keeps
// its car fit and then taps its way through the level and match screens.
#include "career/maintenance.h"
#include "career/match_select.h"
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "garage/first_run.h"
#include "garage/garage/garage_scene.h"
#include "garage/loading/ui_loading.h"
#include "garage/select/match_start.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"

namespace {
// Tries of the autoplay career at a match whose car is turned away (a repair
// still running) before the run gives up.
constexpr int kAutoplayTries = 3;
constexpr float kAutoplayRetryDelay = 1;  // s

const XGameConfigs::Match* selectedMatch() {
  return MatchSelect::matchCfg(XGlobal::curBigLv, XGlobal::curSubLv);
}
}  // namespace

bool GarageScene::isCarUsable(int carIdx) { return Maintenance::canRace(carIdx); }

// The required car, else the current car for an open match, else the best car
// of the required class: the current one when it can race (its lock is not
// looked at here), the highest usable one, or the highest one at all.
int GarageScene::chooseRaceCar(const XGameConfigs::Match& match) {
  if (match.needCarIdx >= 0) return match.needCarIdx;
  const int cur = LocalDB::curCarIdx;
  if (match.needCarRange == CarRange::None) return cur;
  if (MatchSelect::carMeetsRequirement(match, cur) && !Maintenance::isRepairing(cur) &&
      !Maintenance::needsRepair(cur))
    return cur;
  int highest = -1;
  for (int i = static_cast<int>(XGameConfigs::instance->cars.size()) - 1; i >= 0; --i) {
    if (!MatchSelect::carMeetsRequirement(match, i)) continue;
    if (isCarUsable(i)) return i;
    if (highest < 0) highest = i;
  }
  return highest;
}

void GarageScene::OnNext() {
  if (curCarIdx < 0 || !LocalDB::isCarUnlocked(curCarIdx)) return;
  SetState(State::SelectMatch);
  LocalDB::save();
  showBackButton(true);
  SetLabTitle("SELECT LEVEL");
}

void GarageScene::OnRaceNow() {
  const XGameConfigs::Match* match = selectedMatch();
  if (!match || !XGameConfigs::instance) return;
  // A self-playing career keeps the car it is about to race fit.
  if (RaceRunOptions::autoplay) Maintenance::autoplayRepairIfNeeded();
  int car = chooseRaceCar(*match);
  if (car < 0) {
    // No configured car has the class the match asks for.
    SetState(State::Garage);
    return;
  }
  if (!isCarUsable(car) && match->type != MatchType::TestDrive) {
    if (XGlobal::curFreeTrialCarIdx >= 0) {
      car = XGlobal::curFreeTrialCarIdx;
    } else {
      SetState(State::Garage);
      const auto& cfg = XGameConfigs::instance->cars[car];
      if (LocalDB::isCarUnlocked(car) || cfg.unlockPrice.priceType == PriceType::Other)
        updateCurCar(car, true);
      else
        showCarSale(CarSaleFrom::SelectMatch, car);
      if (RaceRunOptions::autoplay) retryAutoplay();
      return;
    }
  }
  startRace(car);
}

void GarageScene::startRace(int carIdx) {
  LocalDB::updateCurCarIdx(carIdx);
  LocalDB::updateSubLevelNewRace(XGlobal::curBigLv, XGlobal::curSubLv);
  SetState(State::Loading);
}

// Leaving for a race: the tutorial when it was asked for, else the selected
// match through the start the match list and --match share.
void GarageScene::loadRace() {
  if (std::exchange(loadTutorial_, false)) {
    if (!startTutorial()) sl::log::error("garage: the tutorial cannot start: no loading screen in the scene");
    return;
  }
  if (auto problem = startMatch(XGlobal::curBigLv, XGlobal::curSubLv))
    sl::log::error("garage: the race cannot start: {}", *problem);
}

// ---- the --autoplay career ---------------------------------------------------------

// Under --autoplay the garage plays the next race of the career by itself, a
// frame after it is set up, unless a race is already loading (--match, or the
// tutorial of a fresh profile): the tutorial when it is due; else the
// level screen, which spends by the career's policy and taps the level of
// the match it chose, and the match list, which taps that match (see
// career/autoplay_career.h). The rewards were collected when the scene
// started (AutoplayCollect); a worn-out car is repaired before the choice, as
// a player would (else every match but the test drives is closed to it).
void GarageScene::startAutoplayRace() {
  if (RaceRunOptions::racesLeft <= 0) return;
  startRoutine(DelayInvoke::start(
      [self = ref<GarageScene>()] {
        GarageScene* g = self.get();
        if (!g || g->curState == State::Loading) return;
        if (UILoading* l = UILoading::instance.get(); l && UILoading::gotoGame && l->object().activeSelf())
          return;
        if (LocalDB::hasForceGuide) {
          MsgFacade::sendMsg(MsgFacade::MsgType::ShowGuideScene);
          return;
        }
        Maintenance::autoplayRepairIfNeeded();
        MsgFacade::sendMsg(MsgFacade::MsgType::ShowSelectLevel);
      },
      0));
}

void GarageScene::retryAutoplay() {
  if (++autoplayTries_ >= kAutoplayTries) {
    sl::log::error("autoplay: no open match can be raced with the garage's cars");
    world().requestQuit(1);
    return;
  }
  startRoutine(DelayInvoke::start(
      [self = ref<GarageScene>()] {
        if (GarageScene* g = self.get()) g->startAutoplayRace();
      },
      kAutoplayRetryDelay));
}
