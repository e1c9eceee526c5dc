/*
 * Tracks a car's wear and its repair, either by a timed countdown paid in gold or at once for
 * diamonds or a video. The profile holds the wear and the start stamp, and the time left is
 * computed from the clock on each request, so nothing ticks here. A countdown that runs out
 * changes nothing by itself: settleFinishedRepairs or autoplayRepairIfNeeded has to notice it and
 * call complete. Functions taking a car index accept a negative one for the current car.
 */
#include "career/maintenance.h"

#include <algorithm>
#include <optional>

#include "career/wallet.h"
#include "core/bus/msg_facade.h"
#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace Maintenance {
namespace {

constexpr double kDoneBelow = 0.01;       // seconds: a countdown this close to 0 is over
constexpr int kMaxRepairSeconds = 86400;  // a day; longer is a typing mistake
constexpr int kMaxPrice = 1000000;

std::optional<Rules>& loaded() {
  static std::optional<Rules> r;
  return r;
}

// Stops at the first bad field with an error naming the file and the field; values from 0 to hi
// are accepted.
void readField(const sl::Json& doc, const char* name, int& out, int hi) {
  auto it = doc.find(name);
  if (it == doc.end()) throw sl::DataError(std::string(RULES_FILE) + ": " + name + ": missing");
  std::string problem = sl::readNumber(*it, out, sl::Range{0, double(hi)});
  if (!problem.empty()) throw sl::DataError(std::string(RULES_FILE) + ": " + name + ": " + problem);
}

Rules readRules() {
  sl::Json doc = sl::Assets::loadJson(RULES_FILE);
  if (!doc.is_object()) throw sl::DataError(std::string(RULES_FILE) + ": not an object");
  Rules r;
  readField(doc, "repairSeconds", r.repairSeconds, kMaxRepairSeconds);
  readField(doc, "goldRepairPrice", r.goldRepairPrice, kMaxPrice);
  readField(doc, "finishDiamondPrice", r.finishDiamondPrice, kMaxPrice);
  return r;
}

// secondsLeft is also 0 for a car with no repair running, so isRepairing must be tested too, or
// idle cars would count as finished.
bool due(int carIdx) { return isRepairing(carIdx) && secondsLeft(carIdx) < kDoneBelow; }

}  // namespace

const Rules& rules() {
  // A read that throws caches nothing, so the next call reads the file again. Rules given to
  // setRules beforehand keep the file from being read here.
  if (!loaded()) loaded() = readRules();
  return *loaded();
}
void setRules(const Rules& r) { loaded() = r; }
// The file is read in full before the assignment, so a bad file throws and leaves the previous
// rules in force.
void reload() { loaded() = readRules(); }

int resolveCar(int carIdx) { return carIdx < 0 ? LocalDB::curCarIdx : carIdx; }

int wear(int carIdx) { return LocalDB::getCarReducedMaintainNum(resolveCar(carIdx)); }
bool showsBadge(int carIdx) { return wear(carIdx) >= BADGE_WEAR; }
bool needsRepair(int carIdx) { return wear(carIdx) >= XReadOnly::MAX_MAINTAIN_NUM; }
bool isRepairing(int carIdx) { return LocalDB::getCarStartMaintainTime(resolveCar(carIdx)) > 0; }

double secondsLeft(int carIdx) {
  const int64_t start = LocalDB::getCarStartMaintainTime(resolveCar(carIdx));
  if (start <= 0) return 0;
  // A start stamp in the future, after the clock was set back, counts as no time elapsed. With 600
  // repair seconds and a start at 1000, a clock at 1450 leaves 150, one at 900 leaves 600, and one
  // at 1700 leaves 0.
  const double elapsed = std::max<double>(0, double(LocalDB::clock().now() - start));
  return std::max(0.0, rules().repairSeconds - elapsed);
}

bool canRace(int carIdx) {
  const int c = resolveCar(carIdx);
  // A car whose countdown has reached zero still counts as repairing, since its start stamp
  // remains, so finished repairs should be settled before asking.
  return LocalDB::isCarUnlocked(c) && !isRepairing(c) && !needsRepair(c);
}

Outcome startGoldRepair(int carIdx) {
  const int c = resolveCar(carIdx);
  // The balance test comes first, so even a repair priced at 0 is refused to a player without
  // gold.
  if (Wallet::balance(PriceType::Gold) <= 0 || !Wallet::pay(PriceType::Gold, float(rules().goldRepairPrice)))
    return Outcome::NoMoney;
  LocalDB::startMaintainCar(c);
  return Outcome::Started;
}

Outcome diamondRepair(int carIdx) {
  if (!Wallet::pay(PriceType::Diamond, float(rules().finishDiamondPrice))) return Outcome::NoMoney;
  // The mission step is left out here; a caller that wants it counted advances it itself, as
  // autoplayRepairIfNeeded does.
  complete(carIdx, false);
  return Outcome::Completed;
}

// The global object's free-repair flow is the one video repair: it pays the
// repair, counts the day's free repairs and tells the dialogs.
void startVideoRepair(int carIdx) { XGlobal::getFreeRepair(resolveCar(carIdx)); }

void complete(int carIdx, bool countMission) {
  // Takes a full repair's worth off the wear by adding a negative amount.
  LocalDB::updateCarReducedMaintainNum(resolveCar(carIdx), -XReadOnly::MAX_MAINTAIN_NUM);
  if (countMission) LocalDB::hooks().advanceMission(MissionType::MaintenanceCar, 1);
}

int settleFinishedRepairs() {
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg) return 0;
  int n = 0;
  for (int c = 0; c < int(cfg->cars.size()); ++c) {
    // due is tested per car, so repairs still counting down are left alone and not included in the
    // result.
    if (!LocalDB::isCarUnlocked(c) || !due(c)) continue;
    complete(c, true);
    ++n;
  }
  return n;
}

bool autoplayRepairIfNeeded() {
  const int c = LocalDB::curCarIdx;
  // A countdown that ended since the last visit is settled first, so the car is not paid for
  // again.
  if (due(c)) complete(c, true);
  if (!isRepairing(c) && !needsRepair(c)) return true;
  // Gold alone is enough only if the countdown is over at once, as with repairSeconds at 0.
  // Otherwise the repair just started goes on to the diamond step below, which finishes it.
  if (!isRepairing(c) && startGoldRepair(c) == Outcome::Started && due(c)) {
    complete(c, true);
    return true;
  }
  if (diamondRepair(c) == Outcome::Completed) {
    LocalDB::hooks().advanceMission(MissionType::MaintenanceCar, 1);
    return true;
  }
  startVideoRepair(c);
  // The last resort when diamonds are short: the answer depends on whether the car is fit to race
  // by the time the video call returns.
  return canRace(c);
}

}  // namespace Maintenance
