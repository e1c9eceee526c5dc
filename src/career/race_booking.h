// What a finished race is worth and what it leaves in the profile: the result
// position, the bonus rows, the stars, the score, the coins with the VIP
// reward, and the booking of stars, best time, wear and missions. The rating
// dialog shows what rateRace() computes and books it once with bookRace().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/config/config_enums.h"
#include "core/config/config_records.h"
#include "core/config/global_data.h"

namespace RaceBooking {

constexpr int kStarSlots = 3;           // the rating dialog's stars
constexpr int kFreeRepairRate = 30;     // percent of ratings that offer a free repair
constexpr float kDefaultRaceWear = 10;  // a race's wear before the VIP reduction

// What the race hands over at its end: the player's result and the bonus
// counters of the HUD.
struct RaceOutcome {
  MatchType type = MatchType::Classic;
  int bigLv = 0, subLv = 0;                 // 0-based map level and match
  int rankIdx = 1;                          // the player's race position, from 1
  float totalRunTime = 0;                   // s, the player's race clock
  std::vector<float> timeStar = {0, 0, 0};  // s: 3rd, 2nd, 1st place targets of a time trial
  bool tutorial = false;                    // the forced tutorial race books only the coins and a win
  int carIdx = 0;
  float totalFlyTime = 0, totalDriftDis = 0;
  int perfectDrift = 0, perfectNitroCount = 0, cityBreakCount = 0, safeDriveCount = 0, brushPastCount = 0;
  float reduceMaintainNum = kDefaultRaceWear;
};

// One bonus row of the rating: "Fly Time x" "2.3" for 11 points.
struct BonusRow {
  std::string label, value;
  int points = 0;
};

struct Rating {
  int position = 4;  // time trials by their targets
  int factor = 1;    // 8, 4, 2 for the podium, else 1
  int stars = 0;     // kStarSlots - position + 1: 0 or below off the podium
  int score = 0;
  int coins = 0;               // the score with the VIP reward, cut to whole coins
  float coinRate = 1;          // coins per point: 1 + the VIP level's reward
  float wearRate = 1;          // 1 + the VIP level's wear reduction (negative: less wear)
  std::vector<BonusRow> rows;  // in display order
};

// What bookRace() changed, for the screen and the race report.
struct Booked {
  int position = 4, stars = 0, score = 0, coins = 0;
  int wear = 0;                                       // the car's stored wear after the race
  float bestBefore = 0, bestAfter = 0;                // s; 0 for none
  std::vector<std::pair<MissionType, int>> missions;  // the advances, in booking order
};

// Time trials place by the targets met (4 when none is), other races by rank.
int resultPosition(MatchType type, int rankIdx, float totalRunTime, const std::vector<float>& timeStar);
// Air time in tenths of a second, rounded half to even as the HUD shows it.
int flyTimeTenths(float seconds);
// The match's place in the whole game, 0-based: every match of the levels
// before it, then its own index.
int matchOrdinal(const std::vector<config::MatchLevel>& levels, int bigLv, int subLv);
// The VIP record of a level, or null for none (below 0 or beyond the table).
const VipSet* vipRecord(const std::vector<VipSet>& table, int vipLv);

Rating rateRace(const RaceOutcome& race, const std::vector<config::MatchLevel>& levels, const VipSet* vip);

// The race's mission advances (zero amounts left out): a win counts even in
// the tutorial; the rest only outside it.
std::vector<std::pair<MissionType, int>> raceMissions(const RaceOutcome& race, const Rating& rating);

// Books the rating into the profile in one frame: the coins always, and
// outside the tutorial the stars (the profile keeps the best), the best time,
// the wear of an owned car (added to its stored wear, capped at the maximum)
// and the missions. Sets XGlobal::isPlayerHappy outside the tutorial, and
// tells the autoplay career what the match paid (AutoplayCareer::noteBooked).
Booked bookRace(const RaceOutcome& race, const Rating& rating);

// Advances the day tasks and achievements of one type (the profile's hook).
void advanceMission(MissionType type, int amount);

}  // namespace RaceBooking
