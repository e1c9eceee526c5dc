// LocalDB, part one: wiring, start-up with the day and login-reward logic,
// settings, the salted currencies, free-reward timers and personal facts.
#include "profile/local_db.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/config/read_only.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "profile/profile_hooks.h"

namespace {

// Plain pointers that this code does not own: whatever is set must outlive its use here. While one
// is null, store(), clock() or hooks() hands out a built-in default instead.
sl::PrefStore* g_store = nullptr;
const ProfileClock* g_clock = nullptr;
ProfileHooks* g_hooks = nullptr;

// The platform's default text of a float: whole amounts without a fraction
// (1500 -> "1500"), others in their shortest exact form (2.5 -> "2.5").
std::string floatText(float v) {
  // The size test comes first, so the cast to an integer stays in range; infinity and NaN fail it
  // and go on to to_chars.
  if (std::fabs(v) < 1e9f && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Only the first placeholder is filled: "Got {tmp}" with 1500 gives "Got 1500". A pattern without
// one comes back unchanged.
std::string replaceTmp(const char* pattern, const std::string& value) {
  std::string s = pattern;
  size_t at = s.find("{tmp}");
  if (at != std::string::npos) s.replace(at, 5, value);
  return s;
}

// A stored time stamp; text that is not a number is a data fault, read as `def`.
int64_t parseStamp(const std::string& text, int64_t def, const char* what) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "12x", an empty text and a number too large for 64 bits
  // all fall through to the default.
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
  sl::log::warn("profile: {} \"{}\" is not a time stamp; reading it as {}", what, text, def);
  return def;
}

int clampedAdd(int value, int add) {
  // Added in 64 bits so that the sum cannot overflow before the clamp: the largest int plus 1
  // stays the largest int, and 3 minus 10 gives 0.
  int64_t v = static_cast<int64_t>(value) + add;
  return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

}  // namespace

// ---- wiring ---------------------------------------------------------------

void LocalDB::setStore(sl::PrefStore* s) { g_store = s; }

sl::PrefStore& LocalDB::store() {
  if (g_store) return *g_store;
  // Built on the first call without a store and kept for the rest of the run, so values written to
  // it can be read back.
  static std::unique_ptr<sl::PrefStore> memory = sl::PrefStore::inMemory();
  return *memory;
}

void LocalDB::setClock(const ProfileClock* c) { g_clock = c; }

const ProfileClock& LocalDB::clock() {
  static SystemProfileClock system;
  return g_clock ? *g_clock : system;
}

void LocalDB::setHooks(ProfileHooks* h) { g_hooks = h; }

ProfileHooks& LocalDB::hooks() {
  static SilentProfileHooks silent;
  return g_hooks ? *g_hooks : silent;
}

// Resets the fields in memory only; the store keeps its data. Clearing hasInit lets the next
// init() load everything again.
void LocalDB::resetState() {
  musicOn = soundOn = true;
  musicVolume = soundVolume = 1;
  shockState = blurState = true;
  curCarIdx = 0;
  // Balances are held and saved with SALT added, so SALT itself stands for an empty purse.
  gold = diamond = static_cast<float>(SALT);
  totalStar = 0;
  controlMode = ControlMode::Touch;
  hasForceGuide = false;
  isNewDay = true;
  hasLoginReward = false;
  loginDay = 0;
  vipLv = -1;
  hasFreeAd = false;
  camMode = 0;
  totalBestScore = kDefaultTotalBestScore;
  localRankData.reset();
  freeRepairCount = freeCoinCount = 0;
  lastPlaySubLv = "00";
  lastPlayBigLv = 0;
  isNewUpdatedVersion = false;
  hasInit = false;
  freeCoinStartTime = freeDiamondStartTime = "0";
}

void LocalDB::writeBool(const std::string& k, bool v) { store().setInt(k, v ? 1 : 0); }
// Only a positive number reads as true; the default passes through the same test.
bool LocalDB::readBool(const std::string& k, bool def) { return store().getInt(k, def ? 1 : 0) > 0; }
void LocalDB::advance(MissionType type, int addNum) { hooks().advanceMission(type, addNum); }

std::string LocalDB::timeStamp() { return std::to_string(clock().now()); }

std::string LocalDB::dateText(const LocalDate& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return buf;
}

// ---- start-up -------------------------------------------------------------

void LocalDB::init() {
  if (hasInit) return;
  // Set before the work below, so a nested or repeated call returns at once.
  hasInit = true;
  hooks().recordScreenSize();
  sl::PrefStore& s = store();
  musicOn = readBool(MUSIC_ON, true);
  soundOn = readBool(SOUND_ON, true);
  musicVolume = s.getFloat(MUSIC_VOL, 1);
  soundVolume = s.getFloat(SOUND_VOL, 1);
  shockState = readBool(SHAKE_SWITH, true);
  blurState = readBool(BLUR_SWITH, false);
  curCarIdx = s.getInt(CUR_CAR_IDX, 0);
  gold = s.getFloat(GOLD, static_cast<float>(SALT));
  diamond = s.getFloat(DIAMOND, static_cast<float>(SALT));
  totalStar = s.getInt(TOTAL_STAR, 0);
  // Any value other than 0 reads as tilt.
  controlMode = s.getInt(CONTROL_MODE, 0) != 0 ? ControlMode::Tilt : ControlMode::Touch;
  hasForceGuide = readBool(FORCE_GUIDE, true);
  vipLv = s.getInt(VIP_LEVEL, -1);

  loginDay = s.getInt(LOGIN_DAY, 1);
  // updateLoginReward() saves the next day without wrapping it, so after the last day of the cycle
  // the saved number is one too high and starts again at 1 here.
  if (loginDay > kLoginDays || loginDay < 1) loginDay = 1;
  // Needs the loaded loginDay, which it may set back to 1.
  initLoginReward();
  checkNewDay();
  updateBigLevelUnlocked(0, true);
  // A negative result means that no readable stamp is saved. A valid one is never overwritten
  // here, so the first start time survives later starts.
  if (getFirstStartTime() < 0) updateFirstStartTime();
  // checkNewDay() above decides this flag. The reset writes zeros to the store, and
  // loadLateFields() then reads those instead of yesterday's counts.
  if (isNewDay) resetDailyCounters();
  loadLateFields();
  // A missing key reads as 0 and therefore counts as newly updated, until
  // updateNewUpdatedVersion(false) stores 1.
  isNewUpdatedVersion = s.getInt(VERSION_CODE, 0) == 0;
}

namespace {

// ".loginDate" as written by dateText(); nullopt when it does not parse.
std::optional<LocalDate> parseDateText(const std::string& text) {
  LocalDate d;
  // Only the leading date is read; the time of day that dateText() appends is ignored.
  if (std::sscanf(text.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) != 3) return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  d.dayOfYear = ProfileClock::dayOfYear(d.year, d.month, d.day);
  return d;
}

}  // namespace

// A reward waits on the first login, in a later year (the cycle restarts at
// day 1) and on a later day of the same year. A stored date after today (the
// clock was set back) gives nothing.
void LocalDB::initLoginReward() {
  // The default marks a profile that has never saved a login date, which keeps the warning below
  // for text that is really unreadable.
  std::string text = store().getString(LOGIN_DATE, "firstLogin");
  hasLoginReward = false;
  LocalDate today = clock().today();
  std::optional<LocalDate> last;
  if (text != "firstLogin") {
    last = parseDateText(text);
    if (!last)
      sl::log::warn("profile: {} \"{}\" is not a date; treating it as a first login", LOGIN_DATE, text);
  }
  // The empty case is tested first, as the other tests look inside the date. The day set here
  // lives in memory until updateLoginReward() saves its successor.
  if (!last || last->year < today.year) {
    hasLoginReward = true;
    loginDay = 1;
  } else if (last->year == today.year && last->dayOfYear < today.dayOfYear) {
    // loginDay is kept, so a player at day 3 is offered day 3 however many days were missed. The
    // login date is not saved here: the reward goes on waiting over restarts until
    // updateLoginReward(false) runs.
    hasLoginReward = true;
  }
}

void LocalDB::checkNewDay() {
  // The default is older than any real day, so a fresh profile begins with a new day.
  std::string text = store().getString(LAST_DAY, "0,0");
  int year = 0, day = 0;
  if (std::sscanf(text.c_str(), "%d,%d", &year, &day) != 2) {
    sl::log::warn("profile: {} \"{}\" is not a day; treating today as a new day", LAST_DAY, text);
    // A partial match may already have filled the year, so both are cleared.
    year = day = 0;
  }
  LocalDate today = clock().today();
  // The year decides first: day 5 of one year is later than day 360 of the year before. A clock
  // set back gives no new day and leaves the saved day alone.
  bool newDay = today.year > year || (today.year == year && today.dayOfYear > day);
  // Saved at once, so a second start on the same day does not reset the counters again.
  if (newDay) store().setString(LAST_DAY, std::to_string(today.year) + "," + std::to_string(today.dayOfYear));
  isNewDay = newDay;
}

void LocalDB::resetDailyCounters() {
  // The clamp in clampedAdd() stops at 0, so one large negative step empties a counter whatever it
  // held.
  constexpr int kReset = -199998;  // more than both daily caps together
  updateFreeCoinCount(kReset);
  updateFreeRepairCount(kReset);
}

void LocalDB::loadLateFields() {
  sl::PrefStore& s = store();
  hasFreeAd = false;
  camMode = s.getInt(CAMERA_MODE, 1);
  totalBestScore = s.getInt(TOTAL_BEST_SCORE, kDefaultTotalBestScore);
  // Keeps "never saved" apart from a saved but empty text.
  localRankData = s.hasKey(RANK_DATA) ? std::optional<std::string>(s.getString(RANK_DATA)) : std::nullopt;
  freeRepairCount = s.getInt(FREE_REPAIR_COUNT, 0);
  freeCoinCount = s.getInt(FREE_COIN_COUNT, 0);
  freeCoinStartTime = s.getString(FREE_COIN_START_TIME, "0");
  freeDiamondStartTime = s.getString(FREE_DIAMOND_START_TIME, "0");
  lastPlaySubLv = s.getString(LAST_PLAY_SUB_LV, "00");
  lastPlayBigLv = s.getInt(LAST_PLAY_BIG_LV, 0);
}

bool LocalDB::save() { return store().save(); }
// Empties the store only; the fields keep their values until resetState() and init() run.
void LocalDB::clear() { store().deleteAll(); }

// ---- settings -------------------------------------------------------------

void LocalDB::updateMusicVol(float vol) {
  // Changes memory only, so a slider can call it freely; saveAudioSet() writes the result. A
  // volume below the threshold turns the switch off but is still remembered.
  musicVolume = vol;
  musicOn = vol >= kAudioOnVolume;
}

void LocalDB::updateSoundVol(float vol) {
  soundVolume = vol;
  soundOn = vol >= kAudioOnVolume;
}

void LocalDB::saveAudioSet() {
  writeBool(MUSIC_ON, musicOn);
  writeBool(SOUND_ON, soundOn);
  store().setFloat(MUSIC_VOL, musicVolume);
  store().setFloat(SOUND_VOL, soundVolume);
  // The hooks come after the writes, so a listener that reads the store sees the new switches.
  hooks().updateMusicState(musicOn);
  hooks().updateSoundState(soundOn);
}

void LocalDB::updateShockState(bool state) {
  shockState = state;
  writeBool(SHAKE_SWITH, state);
}

void LocalDB::updateBlurState(bool state) {
  blurState = state;
  writeBool(BLUR_SWITH, state);
}

void LocalDB::updateControlMode(ControlMode mode) {
  controlMode = mode;
  store().setInt(CONTROL_MODE, static_cast<int>(mode));
}

void LocalDB::updateForceGuide(bool has) {
  hasForceGuide = has;
  writeBool(FORCE_GUIDE, has);
}

void LocalDB::updateCamMode(int mode) {
  camMode = mode;
  store().setInt(CAMERA_MODE, mode);
}

// Has no field in memory: each call asks the store.
bool LocalDB::isHightQuality() { return readBool(HIGH_QUALITY, true); }
void LocalDB::updateHighQuality(bool high) { writeBool(HIGH_QUALITY, high); }

// ---- currency -------------------------------------------------------------

// An overdraft is clamped to a plain 0, never refused: callers check first.
void LocalDB::updateCurrency(float& balance, const char* k, const char* tip, float addNum) {
  // Only gains show a tip; spending is silent.
  if (addNum > 0) hooks().showTip(replaceTmp(tip, floatText(addNum)));
  balance += addNum;
  // The floor is SALT because that is a balance of zero: SALT + 100 with -150 added ends at SALT,
  // not at SALT - 50.
  if (balance < static_cast<float>(SALT)) balance = static_cast<float>(SALT);
  store().setFloat(k, balance);
}

void LocalDB::updateGold(float addNum) { updateCurrency(gold, GOLD, XReadOnly::GET_COIN_TIP, addNum); }
void LocalDB::updateDiamond(float addNum) {
  updateCurrency(diamond, DIAMOND, XReadOnly::GET_DIAMOND_TIP, addNum);
}

// ---- free rewards -----------------------------------------------------------

void LocalDB::startFreeCoinTime() {
  // The field and the store get the same text, as getFreeCoinStartTime() parses the field and the
  // next start loads the stored copy.
  freeCoinStartTime = timeStamp();
  store().setString(FREE_COIN_START_TIME, freeCoinStartTime);
  updateFreeCoinCount(1);
}

void LocalDB::startFreeDiamondTime() {
  freeDiamondStartTime = timeStamp();
  store().setString(FREE_DIAMOND_START_TIME, freeDiamondStartTime);
  updateFreeCoinCount(1);  // one count for both kinds of ad
}

// The initial "0" gives 0, the same as an unreadable stamp.
int64_t LocalDB::getFreeCoinStartTime() { return parseStamp(freeCoinStartTime, 0, FREE_COIN_START_TIME); }
int64_t LocalDB::getFreeDiamondStartTime() {
  return parseStamp(freeDiamondStartTime, 0, FREE_DIAMOND_START_TIME);
}

void LocalDB::updateFreeCoinCount(int addNum) {
  freeCoinCount = clampedAdd(freeCoinCount, addNum);
  store().setInt(FREE_COIN_COUNT, freeCoinCount);
}

void LocalDB::updateFreeRepairCount(int addNum) {
  freeRepairCount = clampedAdd(freeRepairCount, addNum);
  store().setInt(FREE_REPAIR_COUNT, freeRepairCount);
}

// ---- personal -------------------------------------------------------------

void LocalDB::updateDriverName(const std::string& name) { store().setString(DRIVER_NAME, name); }
std::string LocalDB::getDriverName() {
  return store().getString(DRIVER_NAME, XReadOnly::DEFAULT_PLAYER_NAME);
}

void LocalDB::updateVipLevel(int lv) {
  vipLv = lv;
  store().setInt(VIP_LEVEL, lv);
  // Relies on the five mission types following one another from Vip1: level 0 advances Vip1 and
  // level 4 the fourth type after it. Other levels, such as the default -1, are saved without
  // touching a mission.
  if (lv >= 0 && lv <= 4) advance(static_cast<MissionType>(static_cast<int>(MissionType::Vip1) + lv), 1);
}

void LocalDB::updateLocalRankData(const std::string& data) {
  localRankData = data;
  store().setString(RANK_DATA, data);
}

void LocalDB::updatePlayerRated(bool rated) { writeBool(PLAYER_RATED, rated); }
bool LocalDB::getPlayerRated() { return readBool(PLAYER_RATED, false); }

void LocalDB::updateCurCarIdx(int idx) {
  curCarIdx = idx;
  store().setInt(CUR_CAR_IDX, idx);
}

int64_t LocalDB::getFirstStartTime() {
  // A missing stamp and an unreadable one both give -1, which makes init() write a new one.
  return parseStamp(store().getString(FIRST_START_TIME, "-1"), -1, FIRST_START_TIME);
}
void LocalDB::updateFirstStartTime() { store().setString(FIRST_START_TIME, timeStamp()); }

// ---- day logic, day tasks, version ------------------------------------------

void LocalDB::updateLoginReward(bool hasReward) {
  hasLoginReward = hasReward;
  // Passing true only raises the flag. Passing false also moves on to the next day and saves
  // today's date, so initLoginReward() offers nothing more today.
  if (hasReward) return;
  loginDay += 1;
  store().setInt(LOGIN_DAY, loginDay);
  store().setString(LOGIN_DATE, dateText(clock().today()));
}

std::string LocalDB::getDayTaskIdx() { return store().getString(DAY_TASK_DATA, ""); }
void LocalDB::setDayTaskIdx(const std::string& taskData) { store().setString(DAY_TASK_DATA, taskData); }

void LocalDB::updateNewUpdatedVersion(bool newUpdate) {
  isNewUpdatedVersion = newUpdate;
  // The stored number is the reverse of the flag: 0 for newly updated, 1 for already handled.
  store().setInt(VERSION_CODE, newUpdate ? 0 : 1);
}
