// LocalDB start-up: fresh-profile defaults, the day rollover, the login reward
// and the daily counters, with the date and time zone set by the test.
#include "local_db_fixture.h"
#include "support/temp_assets.h"

// Checks what init() makes of a stored profile and the current date. The tests write raw keys into
// the store, set the clock and call restart(), so the keys must be in place before that call,
// because start-up reads and may rewrite them. The day rollover and the login reward are driven by
// tables, one clean store per row, and the last test swaps the in-memory store for a file. This
// test covers the empty store, where the defaults apply.
TEST_F(LocalDBTest, FreshProfileDefaults) {
  LocalDB::init();
  EXPECT_EQ(LocalDB::plainGold(), 0);
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
  // -1 stands for no VIP level, since 0 is already the first one.
  EXPECT_EQ(LocalDB::vipLv, -1);
  EXPECT_EQ(LocalDB::loginDay, 1);
  EXPECT_TRUE(LocalDB::hasLoginReward);
  EXPECT_TRUE(LocalDB::isNewDay);
  EXPECT_TRUE(LocalDB::hasForceGuide);
  EXPECT_EQ(LocalDB::controlMode, LocalDB::ControlMode::Touch);
  EXPECT_TRUE(LocalDB::musicOn && LocalDB::soundOn);
  EXPECT_EQ(LocalDB::musicVolume, 1);
  EXPECT_EQ(LocalDB::soundVolume, 1);
  EXPECT_TRUE(LocalDB::shockState);
  EXPECT_FALSE(LocalDB::blurState);
  EXPECT_TRUE(LocalDB::isHightQuality());
  EXPECT_EQ(LocalDB::camMode, 1);
  EXPECT_EQ(LocalDB::curCarIdx, 0);
  // 3599 seconds in milliseconds, or 59:59, high enough for an ordinary record to replace it.
  EXPECT_EQ(LocalDB::totalBestScore, 3599000);
  // Level index 0 followed by match index 0, in the joined form that updateLastPlaySubLv writes.
  EXPECT_EQ(LocalDB::lastPlaySubLv, "00");
  EXPECT_FALSE(LocalDB::localRankData.has_value());
  EXPECT_TRUE(LocalDB::isNewUpdatedVersion);
  EXPECT_EQ(LocalDB::getDriverName(), "NewPlayer");
  EXPECT_TRUE(LocalDB::isBigLevelUnlocked(0));
  EXPECT_FALSE(LocalDB::isBigLevelUnlocked(1));
  EXPECT_EQ(LocalDB::getFirstStartTime(), clock.now());
  // -1 means no colour has been chosen.
  EXPECT_EQ(LocalDB::getCarCurColor(0), -1);
  EXPECT_EQ(hooks.count(Kind::ScreenSize), 1);
  EXPECT_EQ(hooks.count(Kind::Mission), 0);  // opening level 0 advances nothing

  hooks.clear();
  LocalDB::updateGold(100);
  // Only resetState() makes a further init() load again, which is why restart() calls both.
  LocalDB::init();  // idempotent: nothing reloads, nothing is recorded
  EXPECT_EQ(LocalDB::plainGold(), 100);
  EXPECT_EQ(hooks.count(Kind::ScreenSize), 0);
}

TEST_F(LocalDBTest, FirstStartTimeIsKeptOnLaterRuns) {
  LocalDB::init();
  int64_t first = clock.now();
  clock.setLocal(2026, 7, 1);
  // A different date, so a second run that stamped the time again would be noticed.
  restart();
  EXPECT_EQ(LocalDB::getFirstStartTime(), first);
}

namespace {

// lastDay and lastDayAfter are the stored text "year,day of the year" before and after start-up.
struct DayCase {
  const char* lastDay;
  int year, month, day, offset;  // local wall time of today and its zone
  bool newDay;
  const char* lastDayAfter;
};

// The year decides first and the day second: 2026,1 is later than 2025,365 although 1 is less than
// 365. The day must be later than the stored one to count as new, so a clock set back gives no new
// day and leaves the stored date as it was.
const DayCase kDays[] = {
    {"2025,365", 2026, 1, 1, 0, true, "2026,1"},               // year change
    {"2024,366", 2025, 1, 1, 0, true, "2025,1"},               // after a leap year
    {"2026,166", 2026, 6, 15, 0, false, "2026,166"},           // same day
    {"2026,165", 2026, 6, 15, 0, true, "2026,166"},            // next day
    {"2027,1", 2026, 6, 15, 0, false, "2027,1"},               // clock set back a year
    {"2026,200", 2026, 6, 15, 0, false, "2026,200"},           // clock set back in the year
    {"2025,365", 2026, 1, 1, 2 * 3600, true, "2026,1"},        // 23:00 UTC, already the 1st at +2
    {"2025,365", 2025, 12, 31, -5 * 3600, false, "2025,365"},  // the 1st in UTC, still the 31st at -5
};

}  // namespace

TEST_F(LocalDBTest, NewDayFollowsTheLocalCalendar) {
  for (const DayCase& c : kDays) {
    SCOPED_TRACE(std::string(c.lastDay) + " -> " + std::to_string(c.year) + "-" + std::to_string(c.month) +
                 "-" + std::to_string(c.day));
    store->deleteAll();
    store->setString("LastDay", c.lastDay);
    store->setInt("CoinFree", 5);
    store->setInt("FixFree", 3);
    // The hour is 1 in the morning local time, early enough that a zone two hours ahead of UTC is
    // already on the next date.
    clock.setLocal(c.year, c.month, c.day, 1, 0, c.offset);
    restart();
    EXPECT_EQ(LocalDB::isNewDay, c.newDay);
    EXPECT_EQ(store->getString("LastDay"), c.lastDayAfter);
    // The daily counters restart on a new day only.
    EXPECT_EQ(LocalDB::freeCoinCount, c.newDay ? 0 : 5);
    EXPECT_EQ(LocalDB::freeRepairCount, c.newDay ? 0 : 3);
    EXPECT_EQ(store->getInt("FixFree"), c.newDay ? 0 : 3);
  }
}

namespace {

// storedDay 0 means that the key is not written. The last two fields are what start-up should
// produce.
struct LoginCase {
  const char* name;
  const char* loginDate;  // nullptr: never collected
  int storedDay;
  int year, month, day;
  bool reward;
  int loginDay;
};

// Start-up does not advance the day: yesterday's stored 3 is still 3, as collecting has already
// moved it on. A change of year restarts at 1 even between 31 December and 1 January, and a stored
// 8 becomes 1, so the days run from 1 to 7.
const LoginCase kLogins[] = {
    {"first login", nullptr, 0, 2026, 6, 15, true, 1},
    {"yesterday", "2026-06-14 20:00:00", 3, 2026, 6, 15, true, 3},
    {"last year", "2025-12-31 23:59:00", 5, 2026, 1, 1, true, 1},
    {"today", "2026-06-15 08:00:00", 3, 2026, 6, 15, false, 3},
    {"tomorrow: clock set back", "2026-06-16 08:00:00", 3, 2026, 6, 15, false, 3},
    {"next year: clock set back", "2027-01-02 08:00:00", 3, 2026, 6, 15, false, 3},
    {"day 8 wraps to 1", "2026-06-14 08:00:00", 8, 2026, 6, 15, true, 1},
};

}  // namespace

TEST_F(LocalDBTest, LoginRewardWaitsOncePerDay) {
  for (const LoginCase& c : kLogins) {
    SCOPED_TRACE(c.name);
    store->deleteAll();
    if (c.loginDate) store->setString(".loginDate", c.loginDate);
    if (c.storedDay) store->setInt(".loginDay", c.storedDay);
    // Nine in the morning is only 13 hours after the "yesterday" login at 20:00, so the reward
    // follows the calendar date and not a full 24 hours.
    clock.setLocal(c.year, c.month, c.day, 9);
    restart();
    EXPECT_EQ(LocalDB::hasLoginReward, c.reward);
    EXPECT_EQ(LocalDB::loginDay, c.loginDay);
  }
}

TEST_F(LocalDBTest, CollectingTheLoginRewardAdvancesTheDayOnce) {
  LocalDB::init();
  ASSERT_TRUE(LocalDB::hasLoginReward);
  // Passing false means collected: the flag drops, the day goes from 1 to 2, and the saved state
  // keeps the reward away for the rest of the date.
  LocalDB::updateLoginReward(false);
  EXPECT_FALSE(LocalDB::hasLoginReward);
  EXPECT_EQ(store->getInt(".loginDay"), 2);
  restart();  // later the same day
  EXPECT_FALSE(LocalDB::hasLoginReward);
  EXPECT_EQ(LocalDB::loginDay, 2);
  clock.setLocal(2026, 6, 16, 7);
  restart();
  EXPECT_TRUE(LocalDB::hasLoginReward);
  // Still 2 on the next date; it moves to 3 only when this reward is collected.
  EXPECT_EQ(LocalDB::loginDay, 2);
  LocalDB::updateLoginReward(true);  // only the flag
  EXPECT_EQ(store->getInt(".loginDay"), 2);
}

TEST_F(LocalDBTest, UnparsableDatesAreReadAsAFirstLoginAndANewDay) {
  // Each of the three texts breaks the format its key expects. Start-up must fall back for each
  // one separately.
  store->setString(".loginDate", "yesterday-ish");
  store->setString("LastDay", "garbage");
  store->setString("FirstT", "soon");
  restart();
  EXPECT_TRUE(LocalDB::hasLoginReward);
  EXPECT_TRUE(LocalDB::isNewDay);
  EXPECT_EQ(store->getString("LastDay"), "2026,166");
  EXPECT_EQ(LocalDB::getFirstStartTime(), clock.now());  // rewritten as if never set
}

TEST_F(LocalDBTest, ProfileOnDiskComesBackOnTheNextRun) {
  std::filesystem::path file = testutil::makeTempDir("localdb") / "profile.db";
  store = sl::PrefStore::open(file);
  LocalDB::setStore(store.get());
  LocalDB::init();
  LocalDB::updateGold(2500);
  LocalDB::updateCarUnlocked(1, true);
  LocalDB::updateSubLevelStar(0, 1, 2);
  LocalDB::updateControlMode(LocalDB::ControlMode::Tilt);
  LocalDB::updateNewUpdatedVersion(false);
  LocalDB::save();
  // LocalDB is given a plain pointer, so it is detached before the store it points to is
  // destroyed.
  LocalDB::setStore(nullptr);
  store.reset();  // the file is locked to one store at a time
  store = sl::PrefStore::open(file);
  LocalDB::setStore(store.get());
  // Discards the values still in memory, so the checks below see what came from the file.
  restart();
  EXPECT_EQ(LocalDB::plainGold(), 2500);
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::totalStar, 2);
  EXPECT_EQ(LocalDB::getSubLevelStar(0, 1), 2);
  EXPECT_EQ(LocalDB::controlMode, LocalDB::ControlMode::Tilt);
  EXPECT_FALSE(LocalDB::isNewUpdatedVersion);
  // The first run saved today's date and the clock has not moved.
  EXPECT_FALSE(LocalDB::isNewDay);
}
