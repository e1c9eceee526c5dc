#include "race/director/race_report.h"

#include <algorithm>
#include <cstdio>

#include "career/autoplay_career.h"
#include "career/car_upgrade.h"
#include "career/garage_collect.h"
#include "core/config/config_enums.h"
#include "core/global/xglobal.h"
#include "platform/core/log.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/items/item_tally.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"
#include "vehicle/race_link.h"

namespace {

// Finishing order: the cars that finished by their time, then the rest in
// race order; in an elimination race the knocked-out cars follow, last out first.
std::vector<const XCarController*> finishingOrder(const RaceScene& race) {
  const bool elimination = race.match().type == MatchType::Elimination;
  std::vector<const XCarController*> cars;
  for (const auto& c : race.rankedCars)
    if (c && (!elimination || c->race.eliminatedOrder < 0)) cars.push_back(c.get());
  std::stable_sort(cars.begin(), cars.end(), [](const XCarController* a, const XCarController* b) {
    if (a->race.finished != b->race.finished) return a->race.finished;
    return a->race.finished && a->race.finishTime < b->race.finishTime;
  });
  if (elimination)
    for (auto it = race.eliminatedCars.rbegin(); it != race.eliminatedCars.rend(); ++it)
      if (*it) cars.push_back(it->get());
  return cars;
}

sl::Json carEntry(const XCarController& car, int position, bool player) {
  sl::Json e;
  e["name"] = car.race.playerName;
  e["player"] = player;
  e["car"] = car.race.carIdx;
  e["position"] = position;
  e["time"] = car.race.finished ? sl::Json(car.race.finishTime) : sl::Json(nullptr);
  e["laps"] = car.race.curLap;
  e["eliminated"] = car.race.eliminatedOrder >= 0;
  return e;
}

sl::Json bonus(const CarHudLink& hud, const ItemTally& items) {
  sl::Json b;
  b["totalFlyTime"] = hud.totalFlyTime;
  b["totalDriftDis"] = hud.totalDriftDis;
  b["cityBreakCount"] = hud.cityBreakCount;
  b["safeDriveCount"] = hud.safeDriveCount;
  b["brushPastCount"] = hud.brushPastCount;
  b["perfectNitroCount"] = hud.perfectNitroCount;
  b["perfectDrift"] = hud.perfectDrift;
  b["reduceMaintainNum"] = hud.reduceMaintainNum;
  // What the track items saw: the player's pick-ups and laps, and the AI cars' share.
  b["pickups"] = items.playerPickups;
  b["aiPickups"] = items.aiPickups;
  b["aiSmashes"] = items.aiSmashes;
  b["flagLaps"] = items.playerFlagLaps;
  return b;
}

// The player's career after the race: money, stars, the car raced with its
// upgrade levels, and what an autoplay career bought since the last race.
sl::Json career() {
  sl::Json c;
  c["gold"] = LocalDB::plainGold();
  c["diamonds"] = LocalDB::plainDiamond();
  c["totalStar"] = LocalDB::totalStar;
  const int car = LocalDB::curCarIdx;
  c["car"] = car;
  c["levels"] = {CarUpgrade::level(car, UpgradeType::TopSpeed), CarUpgrade::level(car, UpgradeType::Acc),
                 CarUpgrade::level(car, UpgradeType::NosSpeed), CarUpgrade::level(car, UpgradeType::Handle)};
  c["purchases"] = AutoplayCareer::takePurchases();
  return c;
}

// The profile as it stands after the race's booking (plain amounts, the salt
// removed), so a career can be followed line by line.
sl::Json profile() {
  sl::Json p;
  p["gold"] = LocalDB::plainGold();
  p["diamonds"] = LocalDB::plainDiamond();
  p["stars"] = LocalDB::totalStar;
  sl::Json cars = sl::Json::array();
  const int n = XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->cars.size()) : 0;
  for (int i = 0; i < n; ++i)
    if (LocalDB::isCarUnlocked(i)) cars.push_back(i);
  p["cars"] = cars;
  p["car"] = LocalDB::curCarIdx;
  return p;
}

}  // namespace

sl::Json raceReport(const RaceScene& race) {
  const XGameConfigs::Match& m = race.match();
  const bool tutorial = XGlobal::instance && m.scene == XGlobal::instance->guideMatch.scene;
  sl::Json match;
  match["level"] = tutorial ? 0 : XGlobal::curBigLv + 1;
  match["match"] = tutorial ? 0 : XGlobal::curSubLv + 1;
  match["scene"] = m.scene;
  match["type"] = matchTypeKey(m.type);
  match["laps"] = m.lap;
  sl::Json cars = sl::Json::array();
  int position = 0;
  for (const XCarController* c : finishingOrder(race))
    cars.push_back(carEntry(*c, ++position, c == race.playerCar.get()));
  sl::Json out;
  out["match"] = match;
  out["seed"] = RaceRunOptions::seed;
  out["cars"] = cars;
  out["bonus"] = bonus(RaceContext::of(race.world()).hud(), ItemTally::of(race.world()));
  // Rewards the career collected in the garage since the last line.
  out["collected"] = GarageCollect::takeReport();
  return out;
}

sl::Json bookedReport(const RaceBooking::Booked& booked) {
  sl::Json b;
  b["position"] = booked.position;
  b["stars"] = booked.stars;
  b["score"] = booked.score;
  b["coins"] = booked.coins;
  b["wear"] = booked.wear;
  b["best_before"] = booked.bestBefore;
  b["best_after"] = booked.bestAfter;
  sl::Json missions = sl::Json::object();
  for (const auto& [type, n] : booked.missions) missions[missionTypeName(type)] = n;
  b["missions"] = missions;
  return b;
}

void addProfileReport(sl::Json& line) {
  line["profile"] = profile();
  line["career"] = career();
}

bool appendReportLine(const std::string& file, const sl::Json& report) {
  const std::string line = report.dump() + "\n";
  FILE* f = std::fopen(file.c_str(), "a");
  bool ok = f && std::fputs(line.c_str(), f) >= 0;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "streetline: %s: cannot write the race report\n", file.c_str());
  return ok;
}
