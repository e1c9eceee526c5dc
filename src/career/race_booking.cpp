/*
 * Rates a finished race and writes the result to the profile. rateRace() works from its arguments
 * alone and changes nothing, so a rating can be shown before it is booked. bookRace() then takes
 * that same rating, pays its coins, stores stars, best time and wear, and advances the missions
 * listed by raceMissions(). It adds to gold, wear and missions on each call, so it must run once
 * per race.
 */
#include "career/race_booking.h"

#include <algorithm>
#include <cmath>

#include "career/autoplay_career.h"
#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace RaceBooking {
namespace {

constexpr int kRowPoints = 10;  // per counted bonus
constexpr int kFlyPointsPerSecond = 5;

int positionFactor(int position) {
  switch (position) {
    case 1:
      return 8;
    case 2:
      return 4;
    case 3:
      return 2;
    default:
      return 1;
  }
}

// "2.3", "2": the shortest decimal form of tenths.
std::string tenthsText(int tenths) {
  std::string s = std::to_string(tenths / 10);
  if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
  return s;
}

void addCountRow(std::vector<BonusRow>& rows, const char* label, int count) {
  if (count > 0) rows.push_back({label, std::to_string(count), count * kRowPoints});
}

// Counters come from the HUD; a broken one must not turn into a huge or
// negative booking.
int count(int n) { return std::max(n, 0); }
// Infinities, NaN and negative values become 0, which makes the later conversions to int well
// defined.
float amount(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }

int wholeCoins(float rate, int score) {
  // The product is formed in double and cut toward zero: a rate of 1.5 and a score of 51 give 76
  // coins. The clamp keeps the conversion within int.
  const double v = std::trunc(static_cast<double>(rate) * score);
  return static_cast<int>(std::clamp(v, 0.0, 2.0e9));
}

MissionType matchMission(MatchType t) {
  switch (t) {
    case MatchType::Elimination:
      return MissionType::Elimination;
    case MatchType::OneVsOne:
      return MissionType::Vs;
    case MatchType::TimeTrail:
      return MissionType::Timer;
    case MatchType::TestDrive:
      return MissionType::TestDrive;
    case MatchType::Classic:
      break;
  }
  return MissionType::Classic;
}

}  // namespace

int resultPosition(MatchType type, int rankIdx, float totalRunTime, const std::vector<float>& timeStar) {
  if (type != MatchType::TimeTrail) return rankIdx;
  const int n = static_cast<int>(timeStar.size());
  // Targets run from the slowest (3rd place) to the fastest (1st), so the scan starts at the
  // strictest one. With targets 90, 80, 70 and a time of 75, index 2 fails and index 1 passes,
  // giving place 3 - 1 = 2.
  for (int k = n - 1; k >= 0; --k)
    if (totalRunTime <= timeStar[k]) return n - k;
  return 4;
}

int flyTimeTenths(float seconds) {
  const float s = amount(seconds);
  // The cap keeps both this conversion and the later multiplication by kFlyPointsPerSecond within
  // int. Under the default rounding mode, 0.25 s becomes 2 tenths.
  return static_cast<int>(std::min(std::nearbyint(static_cast<double>(s) * 10), 1.0e8));
}

int matchOrdinal(const std::vector<config::MatchLevel>& levels, int bigLv, int subLv) {
  // With levels of 5 and 6 matches, level 2 match 3 gives 5 + 6 + 3 = 14.
  int m = 0;
  for (int i = 0; i < bigLv && i < static_cast<int>(levels.size()); ++i)
    m += static_cast<int>(levels[i].matches.size());
  return m + std::max(subLv, 0);
}

const VipSet* vipRecord(const std::vector<VipSet>& table, int vipLv) {
  if (vipLv < 0 || vipLv >= static_cast<int>(table.size())) return nullptr;
  return &table[vipLv];
}

Rating rateRace(const RaceOutcome& race, const std::vector<config::MatchLevel>& levels, const VipSet* vip) {
  Rating r;
  r.position = resultPosition(race.type, race.rankIdx, race.totalRunTime, race.timeStar);
  r.factor = positionFactor(r.position);
  r.stars = kStarSlots - r.position + 1;
  const int tenths = flyTimeTenths(race.totalFlyTime);
  // Integer division drops the fraction: 2.3 s is 23 tenths, and 23 * 5 / 10 gives 11 points.
  const int flyPoints = tenths * kFlyPointsPerSecond / 10;
  // A single tenth gets no row, and since it is worth 0 points the rows still account for all fly
  // points.
  if (tenths > 1) r.rows.push_back({"Fly Time x", tenthsText(tenths), flyPoints});
  addCountRow(r.rows, "Perfect Dirft x", count(race.perfectDrift));
  addCountRow(r.rows, "Perfect Nitro x", count(race.perfectNitroCount));
  addCountRow(r.rows, "City Break x", count(race.cityBreakCount));
  addCountRow(r.rows, "Safe Drive x", count(race.safeDriveCount));
  addCountRow(r.rows, "Brush Past x", count(race.brushPastCount));
  // The same cleaned counters feed the rows and this sum, so the score agrees with the points
  // displayed.
  const int counted = count(race.perfectDrift) + count(race.perfectNitroCount) + count(race.cityBreakCount) +
                      count(race.safeDriveCount) + count(race.brushPastCount);
  const int m = matchOrdinal(levels, race.bigLv, race.subLv);
  // Second place in match ordinal 14, with 11 fly points and 3 counted bonuses, scores (14 * 5 +
  // 30) * 4 + 11 + 30 = 441. The place factor multiplies only the match's base value, not the
  // bonuses.
  r.score = (m * 5 + 30) * r.factor + flyPoints + kRowPoints * counted;
  r.coinRate = 1 + (vip && std::isfinite(vip->levelReward) ? vip->levelReward : 0.f);
  r.wearRate = 1 + (vip && std::isfinite(vip->carDamageOff) ? vip->carDamageOff : 0.f);
  r.coins = wholeCoins(r.coinRate, r.score);
  return r;
}

std::vector<std::pair<MissionType, int>> raceMissions(const RaceOutcome& race, const Rating& rating) {
  std::vector<std::pair<MissionType, int>> out;
  auto add = [&out](MissionType t, int n) {
    if (n > 0) out.emplace_back(t, n);
  };
  // Must stay ahead of the tutorial return, or a tutorial win would not count.
  if (rating.position == 1) add(MissionType::Rank1st, 1);
  if (race.tutorial) return out;
  add(MissionType::TotalMatch, 1);
  add(matchMission(race.type), 1);
  // Distances and times are cut to whole units, so a value below 1 becomes 0 and add() drops it.
  add(MissionType::DriftDistance, static_cast<int>(std::min(amount(race.totalDriftDis), 1.0e9f)));
  add(MissionType::FlyTime, static_cast<int>(std::min(amount(race.totalFlyTime), 1.0e9f)));
  add(MissionType::BrushPast, count(race.brushPastCount));
  add(MissionType::SafeDrive, count(race.safeDriveCount));
  return out;
}

void advanceMission(MissionType type, int amount) { LocalDB::hooks().advanceMission(type, amount); }

Booked bookRace(const RaceOutcome& race, const Rating& rating) {
  Booked b;
  b.position = rating.position;
  // From fourth place on the rating's stars are 0 or negative; the profile receives 0 instead.
  b.stars = std::max(rating.stars, 0);
  b.score = rating.score;
  b.coins = rating.coins;
  // Read before the update below, so the caller can compare the old best time with the new one.
  // The tutorial leaves both equal.
  b.bestBefore = LocalDB::getLevelBestTime(race.bigLv, race.subLv);
  b.bestAfter = b.bestBefore;
  LocalDB::updateGold(static_cast<float>(rating.coins));
  b.missions = raceMissions(race, rating);
  if (!race.tutorial) {
    // With 3 slots, first place gives 2 and second gives 1, so of the podium places only a win
    // sets this to true.
    XGlobal::isPlayerHappy = kStarSlots - rating.position > 1;
    AutoplayCareer::noteBooked(race.bigLv, race.subLv, rating.coins);
    LocalDB::updateSubLevelStar(race.bigLv, race.subLv, b.stars);
    if (std::isfinite(race.totalRunTime) && race.totalRunTime > 0)
      LocalDB::updateLevelBestTime(race.bigLv, race.subLv, race.totalRunTime);
    b.bestAfter = LocalDB::getLevelBestTime(race.bigLv, race.subLv);
    // A car the player does not own collects no wear.
    if (LocalDB::isCarUnlocked(race.carIdx)) {
      // The stored wear is what the car has taken since its last repair: each
      // race adds its own, so a car comes due for repair at the maximum.
      const int raceWear = static_cast<int>(std::trunc(rating.wearRate * amount(race.reduceMaintainNum)));
      const int before = LocalDB::getCarReducedMaintainNum(race.carIdx);
      // The race's wear was cut to a whole number: a rate of 0.75 on 10 adds 7. Stored wear of 95
      // plus 10 stops at the maximum of 100.
      if (raceWear > 0)
        LocalDB::updateCarReducedMaintainNum(race.carIdx,
                                             std::min(before + raceWear, XReadOnly::MAX_MAINTAIN_NUM));
    }
  }
  // Read back after the update so the report carries the stored value, also when nothing was
  // added.
  b.wear = LocalDB::getCarReducedMaintainNum(race.carIdx);
  for (const auto& [type, n] : b.missions) advanceMission(type, n);
  return b;
}

}  // namespace RaceBooking
