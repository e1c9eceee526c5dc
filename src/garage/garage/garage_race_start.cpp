// Starting a race from the garage: the car a match is raced with, the
// test-drive exception and the trial car, remembering the match and handing
// over to the loading screen; and the --autoplay career, which picks the next
// match and starts it through the same path as the race button.
#include "career/maintenance.h"
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "garage/garage/garage_scene.h"
#include "garage/loading/ui_loading.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"

namespace {
constexpr int kMaxWear = 100;  // a car at this wear must be repaired before it races

const XGameConfigs::Match* selectedMatch() {
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg || XGlobal::curBigLv < 0 || XGlobal::curBigLv >= static_cast<int>(cfg->matchLevels.size()))
    return nullptr;
  const auto& matches = cfg->matchLevels[XGlobal::curBigLv].matches;
  if (XGlobal::curSubLv < 0 || XGlobal::curSubLv >= static_cast<int>(matches.size())) return nullptr;
  return &matches[XGlobal::curSubLv];
}

bool underRepair(int carIdx) { return LocalDB::getCarStartMaintainTime(carIdx) > 0; }
bool worn(int carIdx) { return LocalDB::getCarReducedMaintainNum(carIdx) >= kMaxWear; }
}  // namespace

bool GarageScene::isCarUsable(int carIdx) {
  return LocalDB::isCarUnlocked(carIdx) && !underRepair(carIdx) && !worn(carIdx);
}

// The required car, else the current car for an open match, else the best car
// of the required class: the current one when it can race (its lock is not
// looked at here), the highest usable one, or the highest one at all.
int GarageScene::chooseRaceCar(const XGameConfigs::Match& match) {
  if (match.needCarIdx >= 0) return match.needCarIdx;
  if (match.needCarRange == CarRange::None) return LocalDB::curCarIdx;
  const auto& cars = XGameConfigs::instance->cars;
  const int cur = LocalDB::curCarIdx;
  if (cur >= 0 && cur < static_cast<int>(cars.size()) && cars[cur].carRangeId == match.needCarRange &&
      !underRepair(cur) && !worn(cur))
    return cur;
  int highest = -1;
  for (int i = static_cast<int>(cars.size()) - 1; i >= 0; --i) {
    if (cars[i].carRangeId != match.needCarRange) continue;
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
      if (LocalDB::isCarUnlocked(car) || cfg.unlockPrice.priceType == PriceType::Other) {
        updateCurCar(car, true);
      } else {
        MsgFacade::sendMsg(MsgFacade::MsgType::ShowCarSaleDlg, CarSaleFrom::SelectMatch);
        updateCurCar(car, true);
        if (auto* sale = linkOf<CarSaleContent>(carSaleDlg, "CarSaleDlg"))
          sale->updateContent(CarSaleFrom::SelectMatch, car);
      }
      return;
    }
  }
  startRace(car);
}

void GarageScene::startRace(int carIdx) {
  LocalDB::updateCurCarIdx(carIdx);
  if (XGlobal* g = XGlobal::instance.get())
    if (const XGameConfigs::Match* m = selectedMatch()) g->curCfgMatch = *m;
  SetState(State::Loading);
  LocalDB::updateSubLevelNewRace(XGlobal::curBigLv, XGlobal::curSubLv);
}

// ---- the --autoplay career ---------------------------------------------------------

namespace {

// As the match list decides it: a bought level opens all its matches, an
// unlocked one those the player's stars reach.
bool matchUnlocked(int level, const XGameConfigs::Match& m) {
  if (LocalDB::isBigLevelForceUnlocked(level)) return true;
  if (!LocalDB::isBigLevelUnlocked(level)) return false;
  return LocalDB::totalStar >= m.unlockStarNum;
}

bool raceable(const XGameConfigs::Match& m) {
  if (m.type == MatchType::TestDrive) return true;
  const int car = GarageScene::chooseRaceCar(m);
  return car >= 0 && GarageScene::isCarUsable(car);
}

}  // namespace

// The first open match not yet won with three stars that a car of the garage
// can race; with every open match at three stars, the first raceable one.
// False when none can be raced.
bool pickAutoplayMatch(int& level, int& match) {
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg) return false;
  int fallbackL = -1, fallbackM = -1;
  for (int l = 0; l < static_cast<int>(cfg->matchLevels.size()); ++l) {
    const auto& matches = cfg->matchLevels[l].matches;
    for (int m = 0; m < static_cast<int>(matches.size()); ++m) {
      if (!matchUnlocked(l, matches[m]) || !raceable(matches[m])) continue;
      if (LocalDB::getSubLevelStar(l, m) < 3) {
        level = l;
        match = m;
        return true;
      }
      if (fallbackL < 0) fallbackL = l, fallbackM = m;
    }
  }
  level = fallbackL;
  match = fallbackM;
  return fallbackL >= 0;
}

// Under --autoplay the garage plays the next race of the career by itself, a
// frame after it is set up, unless a race is already loading (--match).
void GarageScene::startAutoplayRace() {
  if (RaceRunOptions::racesLeft <= 0) return;
  startRoutine(DelayInvoke::start(
      [self = ref<GarageScene>()] {
        GarageScene* g = self.get();
        if (!g || g->curState == State::Loading) return;
        if (UILoading* l = UILoading::instance.get(); l && UILoading::gotoGame && l->object().activeSelf())
          return;
        if (g->tutorialPendingAtStart_) {
          MsgFacade::sendMsg(MsgFacade::MsgType::ShowGuideScene);
          return;
        }
        // A worn-out car is repaired first, as a player would: else every
        // match but the test drives is closed to it and the career replays
        // a test drive for ever.
        Maintenance::autoplayRepairIfNeeded();
        int level = 0, match = 0;
        if (!pickAutoplayMatch(level, match)) {
          sl::log::error("autoplay: no open match can be raced with the garage's cars");
          g->world().requestQuit(1);
          return;
        }
        XGlobal::curBigLv = level;
        XGlobal::curSubLv = match;
        g->OnRaceNow();
      },
      0));
}
