// LocalDB, part two: the indexed records per car, per map level and match, per
// mission, maintenance and login-reward cars, with the mission advances and
// tips that some writes carry.
#include <algorithm>
#include <charconv>
#include <climits>

#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace {

// Looked up anew on each call and never cached. Unlocking a car or adding stars goes through here,
// so both need the configuration loaded first.
const XGameConfigs& configs() {
  if (!XGameConfigs::instance)
    throw std::logic_error("LocalDB: no XGameConfigs instance (load the configuration first)");
  return *XGameConfigs::instance;
}

// Relies on the missions of one family having consecutive enum values in level order; inserting a
// value among them would shift the advances to the wrong mission.
MissionType offsetMission(MissionType first, int by) {
  return static_cast<MissionType>(static_cast<int>(first) + by);
}

}  // namespace

// ---- keys -------------------------------------------------------------------

std::string LocalDB::key(const char* base, int i) { return base + std::to_string(i); }

// Without the separator, 1 and 12 would give the same "112" as 11 and 2. Negative indexes take it
// too. Saved records are found only through these exact strings, so a change of format would hide
// them.
std::string LocalDB::key(const char* base, int a, int b) {
  std::string k = base + std::to_string(a);
  if (a >= 10 || b >= 10 || a < 0 || b < 0) k += '_';
  return k + std::to_string(b);
}

// The content name comes first here and the mission name first in missionRewardKey. That order is
// all that separates the progress count from the reward flag of the same mission, pool and index.
std::string LocalDB::missionProgressKey(MissionType mission, MissionContentType dlgType, int idx) {
  return std::string(missionContentName(dlgType)) + missionTypeName(mission) + std::to_string(idx);
}

std::string LocalDB::missionRewardKey(MissionType mission, MissionContentType dlgType, int idx) {
  return std::string(missionTypeName(mission)) + missionContentName(dlgType) + std::to_string(idx);
}

// ---- cars -------------------------------------------------------------------

bool LocalDB::isCarUnlocked(int idx) { return readBool(key(CAR_UNLOCKED, idx), false); }

void LocalDB::updateCarUnlocked(int idx, bool unlock) {
  const auto& cars = configs().cars;
  // Checked before anything is written, because the index is also used on the catalogue below to
  // find the car's range. Locking a car is refused in the same way.
  if (idx < 0 || idx >= static_cast<int>(cars.size())) {
    sl::log::error("profile: car {} is not in the catalogue; not unlocked", idx);
    return;
  }
  // The stored flag has to be read before the write at the end. Only a change from locked to
  // unlocked counts for missions and shows the tip, so repeating an unlock is harmless, while
  // locking and unlocking again counts twice. Car 0 counts but shows no tip.
  if (unlock && !isCarUnlocked(idx)) {
    advance(MissionType::TotalCar, 1);
    if (auto m = carRangeMission(cars[idx].carRangeId)) advance(*m, 1);
    if (idx != 0) hooks().showCarTip(idx);
  }
  writeBool(key(CAR_UNLOCKED, idx), unlock);
}

int LocalDB::getCarTopSpeedLevel(int c) { return store().getInt(key(CAR_TOP_SPEED_LEVEL, c), 0); }
int LocalDB::getCarAccLevel(int c) { return store().getInt(key(CAR_ACC_LEVEL, c), 0); }
int LocalDB::getCarNosSpeedLevel(int c) { return store().getInt(key(CAR_NOS_SPEED_LEVEL, c), 0); }
int LocalDB::getCarHandleLevel(int c) { return store().getInt(key(CAR_HANDLE_LEVEL, c), 0); }
void LocalDB::updateCarTopSpeedLevel(int c, int l) { store().setInt(key(CAR_TOP_SPEED_LEVEL, c), l); }
void LocalDB::updateCarAccLevel(int c, int l) { store().setInt(key(CAR_ACC_LEVEL, c), l); }
void LocalDB::updateCarNosSpeedLevel(int c, int l) { store().setInt(key(CAR_NOS_SPEED_LEVEL, c), l); }
void LocalDB::updateCarHandleLevel(int c, int l) { store().setInt(key(CAR_HANDLE_LEVEL, c), l); }

// -1 means no colour has been stored yet, which keeps index 0 usable as a real colour.
int LocalDB::getCarCurColor(int c) { return store().getInt(key(CAR_CUR_COLOR, c), -1); }
void LocalDB::updateCarCurColor(int c, int colorIdx) { store().setInt(key(CAR_CUR_COLOR, c), colorIdx); }
bool LocalDB::isColorUnlocked(int c, int k) { return readBool(key(PAINT_COLOR, c, k), false); }
void LocalDB::updateColorUnlocked(int c, int k, bool unlock) { writeBool(key(PAINT_COLOR, c, k), unlock); }

bool LocalDB::isCarFullLv(int c) { return readBool(key(CAR_FULL_LEVEL, c), false); }

// Unlike updateCarUnlocked, this does not look at the old flag: each call with true counts one
// more car, so callers make it once per car.
void LocalDB::updateCarFullLv(int c, bool full) {
  writeBool(key(CAR_FULL_LEVEL, c), full);
  if (full) advance(MissionType::FullLevelCar, 1);
}

// ---- levels and matches -------------------------------------------------------

bool LocalDB::isBigLevelUnlocked(int b) { return readBool(key(LEVEL_UNLOCK, b), false); }

// Callers open only closed levels: every call with `unlock` advances the mission.
void LocalDB::updateBigLevelUnlocked(int b, bool unlock) {
  writeBool(key(LEVEL_UNLOCK, b), unlock);
  // b counts from 0 and the mission names from 1, so b = 1 advances UnlockLevel2 and b = 4 the
  // third mission after it. Level 0 has no unlock mission.
  if (unlock && b >= 1 && b <= 4) advance(offsetMission(MissionType::UnlockLevel2, b - 1), 1);
}

bool LocalDB::isBigLevelForceUnlocked(int b) { return readBool(key(BIG_LV_FORCE_UNLOCK, b), false); }
void LocalDB::updateBigLevelForceUnlocked(int b, bool f) { writeBool(key(BIG_LV_FORCE_UNLOCK, b), f); }
int LocalDB::getBigLevelStar(int b) { return store().getInt(key(BIG_LEVEL_STAR, b), 0); }
int LocalDB::getSubLevelStar(int b, int s) { return store().getInt(key(SUB_LEVEL_STAR, b, s), 0); }
int LocalDB::getCurMaxBigLv() { return store().getInt(CUR_MAX_BIG_LV, 0); }
void LocalDB::updateCurMaxBigLv(int b) { store().setInt(CUR_MAX_BIG_LV, b); }

// Stars never go down. A gain that fills the level advances its perfect-level
// mission once; the new total may open map levels (several at once).
void LocalDB::updateSubLevelStar(int b, int s, int starCount) {
  int old = getSubLevelStar(b, s);
  if (old >= starCount) return;
  store().setInt(key(SUB_LEVEL_STAR, b, s), starCount);
  int gain = starCount - old;
  // The static total is raised and later written over the stored one, so it must already hold the
  // profile's total when this runs.
  totalStar += gain;
  int lvl = getBigLevelStar(b);
  int full = configs().matchLevels.at(b).fullStars();
  // True only for the gain that crosses the full mark: with 13 of 15 stars, a gain of 2 passes (13
  // < 15 and 15 <= 15). Once the level is at 15, the first test fails.
  if (lvl < full && full <= lvl + gain && b >= 0 && b <= 4)
    advance(offsetMission(MissionType::PerfectLevel1, b), 1);
  store().setInt(TOTAL_STAR, totalStar);
  store().setInt(key(BIG_LEVEL_STAR, b), lvl + gain);
  // Must follow the raise of totalStar, which openLevelsByStars compares with each level's price.
  openLevelsByStars();
  advance(MissionType::TotalStar, gain);
}

void LocalDB::openLevelsByStars() {
  const auto& levels = configs().matchLevels;
  int maxLv = getCurMaxBigLv();
  // Runs from the top down so the highest level opened sets the maximum at once. With a maximum of
  // 1 and levels 2 and 3 now affordable, 3 opens and becomes the maximum, then 2 opens without
  // touching it. Skipping open levels keeps the rule of updateBigLevelUnlocked, and a total equal
  // to the price is enough.
  for (int i = static_cast<int>(levels.size()) - 1; i >= 0; --i) {
    if (isBigLevelUnlocked(i) || levels[i].unlockStarNum > totalStar) continue;
    updateBigLevelUnlocked(i, true);
    if (i > maxLv) {
      maxLv = i;
      updateCurMaxBigLv(i);
    }
  }
}

float LocalDB::getLevelBestTime(int b, int s) { return store().getFloat(key(BEST_TIME, b, s), 0); }

// Elimination records are the longest survival; every other type the fastest.
void LocalDB::updateLevelBestTime(int b, int s, float time) {
  float best = getLevelBestTime(b, s);
  // The type comes from the match in progress, not from b and s, so this must be called while that
  // match is still current.
  bool longerWins = hooks().currentMatchType() == MatchType::Elimination;
  // A best of 0 is what a missing key reads as, so a first time is a record in either direction.
  // Equal times are not.
  bool record = best == 0 || (longerWins ? time > best : time < best);
  if (!record) return;
  // Seconds become whole milliseconds, cut off rather than rounded: 83.5 gives 83500.
  int ms = static_cast<int>(time * 1000);
  if (ms < totalBestScore) updateTotalBestScore(ms);
  // Only beating an earlier time counts as a rewrite; a first record does not.
  if (best > 0) advance(MissionType::RewriteRecord, 1);
  store().setFloat(key(BEST_TIME, b, s), time);
}

void LocalDB::updateTotalBestScore(int timeMs) {
  totalBestScore = timeMs;
  store().setInt(TOTAL_BEST_SCORE, timeMs);
}

// The key's presence is the answer. The 0 stored by updateSubLevelNewRace is never looked at, so
// writing another value would not undo it.
bool LocalDB::getSubLevelNewRace(int b, int s) { return store().hasKey(key(SUB_LEVEL_NEW_RACE, b, s)); }
void LocalDB::updateSubLevelNewRace(int b, int s) { store().setInt(key(SUB_LEVEL_NEW_RACE, b, s), 0); }

void LocalDB::updateLastPlaySubLv(int b, int s) {
  lastPlaySubLv = std::to_string(b) + std::to_string(s);
  store().setString(LAST_PLAY_SUB_LV, lastPlaySubLv);
}

void LocalDB::updateLastPlayBigLv(int b) {
  lastPlayBigLv = b;
  store().setInt(LAST_PLAY_BIG_LV, b);
}

// ---- missions -------------------------------------------------------------------

int LocalDB::getMissionProgress(MissionType m, MissionContentType t, int idx) {
  return store().getInt(missionProgressKey(m, t, idx), 0);
}

void LocalDB::updateMissionProgress(MissionType m, MissionContentType t, int idx, int addNum) {
  // Summed in 64 bits so that a large addNum cannot overflow before the clamp. Progress 3 with -5
  // ends at 0, and anything beyond INT_MAX stays there.
  int64_t v = static_cast<int64_t>(getMissionProgress(m, t, idx)) + addNum;
  store().setInt(missionProgressKey(m, t, idx), static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)));
}

bool LocalDB::isMissionRewardGetted(MissionType m, MissionContentType t, int idx) {
  return readBool(missionRewardKey(m, t, idx), false);
}

void LocalDB::updateMissionRewardGetted(MissionType m, MissionContentType t, int idx, bool state) {
  writeBool(missionRewardKey(m, t, idx), state);
  // Called after the write, so a check that reads this reward finds it already taken.
  if (state) hooks().checkMissionProgress();
}

// ---- maintenance ------------------------------------------------------------------

void LocalDB::startMaintainCar(int c) { store().setString(key(CAR_MAINTAIN_START_TIME, c), timeStamp()); }

int64_t LocalDB::getCarStartMaintainTime(int c) {
  std::string text = store().getString(key(CAR_MAINTAIN_START_TIME, c), "0");
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number: an empty text, "12x" or a value too big for 64 bits is logged
  // and read as 0, the same as no repair.
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
  sl::log::warn("profile: repair start of car {} \"{}\" is not a time stamp; no repair is running", c, text);
  return 0;
}

// Wear of 0 or less ends any running repair; otherwise it is kept up to the cap.
void LocalDB::updateCarReducedMaintainNum(int c, int reducedMaintainNum) {
  if (reducedMaintainNum <= 0) {
    // "0" is also the default getCarStartMaintainTime uses for a missing key, so a finished repair
    // reads like one never started.
    store().setString(key(CAR_MAINTAIN_START_TIME, c), "0");
    store().setInt(key(CAR_MAINTAIN_NUM, c), 0);
    return;
  }
  // The start stamp is left alone, so changing the wear during a repair does not restart its time.
  store().setInt(key(CAR_MAINTAIN_NUM, c), std::min(reducedMaintainNum, XReadOnly::MAX_MAINTAIN_NUM));
}

int LocalDB::getCarReducedMaintainNum(int c) { return store().getInt(key(CAR_MAINTAIN_NUM, c), 0); }

// ---- login reward cars -------------------------------------------------------------

bool LocalDB::loginRewardCar(int d) { return readBool(key(LOGIN_REWARD_CAR, d), false); }
// Records only the day's flag; unlocking the car is a separate call to updateCarUnlocked.
void LocalDB::updateLoginRewardCar(int d, bool rewardCar) { writeBool(key(LOGIN_REWARD_CAR, d), rewardCar); }
