// LocalDB progress records: stars and the levels they open, record times by
// match type, cars and their missions, mission progress, wear, and key forms.
#include "local_db_fixture.h"

// Fixture levels: 0 has 2 matches (6 stars), 1 opens at 4 stars, 2 at 5.
TEST_F(LocalDBTest, StarsNeverGoDownAndTheirGainCountsOnce) {
  LocalDB::init();
  LocalDB::updateSubLevelStar(0, 0, 1);
  // Only the difference is added: the match goes from 1 to 3, so the totals become 3 and not 1 + 3
  // = 4.
  LocalDB::updateSubLevelStar(0, 0, 3);
  EXPECT_EQ(LocalDB::getSubLevelStar(0, 0), 3);
  EXPECT_EQ(LocalDB::getBigLevelStar(0), 3);
  EXPECT_EQ(LocalDB::totalStar, 3);
  EXPECT_EQ(store->getInt("AllStar"), 3);
  EXPECT_EQ(missions(MissionType::TotalStar), 3);  // 1, then the gain of 2
  // Cleared so that the empty list below proves that a lower and an equal result both pass without
  // any hook call.
  hooks.clear();
  LocalDB::updateSubLevelStar(0, 0, 2);
  LocalDB::updateSubLevelStar(0, 0, 3);
  EXPECT_EQ(LocalDB::getSubLevelStar(0, 0), 3);
  EXPECT_EQ(LocalDB::totalStar, 3);
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(LocalDBTest, TwoThresholdsOpenTogetherAndCompletingALevelCountsOnce) {
  LocalDB::init();
  LocalDB::updateSubLevelStar(0, 0, 3);
  EXPECT_FALSE(LocalDB::isBigLevelUnlocked(1));
  LocalDB::updateSubLevelStar(0, 1, 2);  // 3 -> 5 stars: past 4 and 5 at once
  EXPECT_TRUE(LocalDB::isBigLevelUnlocked(1));
  EXPECT_TRUE(LocalDB::isBigLevelUnlocked(2));
  // A zero-based level index, while the mission names count from 1: opening level 1 advances
  // UnlockLevel2.
  EXPECT_EQ(LocalDB::getCurMaxBigLv(), 2);
  EXPECT_EQ(missions(MissionType::UnlockLevel2), 1);
  EXPECT_EQ(missions(MissionType::UnlockLevel3), 1);
  // Level 0 has 3 + 2 = 5 of its 6 stars, one short of completion.
  EXPECT_EQ(missions(MissionType::PerfectLevel1), 0);
  LocalDB::updateSubLevelStar(0, 1, 3);  // the last missing star of level 0
  EXPECT_EQ(missions(MissionType::PerfectLevel1), 1);
  // The total rises from 6 to 9, still past both thresholds and with level 0 still complete.
  // Rewarding the state instead of the moment it is reached would count these missions again.
  LocalDB::updateSubLevelStar(1, 0, 3);  // later stars elsewhere repeat nothing
  EXPECT_EQ(missions(MissionType::PerfectLevel1), 1);
  EXPECT_EQ(missions(MissionType::UnlockLevel2), 1);
  EXPECT_EQ(missions(MissionType::PerfectLevel2), 0);
  EXPECT_EQ(LocalDB::getCurMaxBigLv(), 2);
  EXPECT_EQ(LocalDB::totalStar, 9);
}

TEST_F(LocalDBTest, RecordTimesDependOnTheMatchType) {
  // best is the earlier record, with 0 for none, and time is the new result. Classic and TimeTrail
  // improve downwards, so 80 to 75 is a record. Elimination improves upwards, so 60 to 70 is a
  // record and 60 to 50 is not.
  struct Case {
    MatchType type;
    float best, time;
    bool record;
  } cases[] = {
      {MatchType::Classic, 0, 80, true},      {MatchType::Classic, 80, 75, true},
      {MatchType::Classic, 80, 85, false},    {MatchType::TimeTrail, 60, 59.5f, true},
      {MatchType::Elimination, 60, 70, true}, {MatchType::Elimination, 60, 50, false},
  };
  LocalDB::init();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(matchTypeKey(c.type)) + " " + std::to_string(c.best) + " -> " +
                 std::to_string(c.time));
    // Removes what the previous case left. The record is then written straight to the store after
    // init(), which works because LocalDB reads it from there when comparing.
    store->deleteKey("BestTime12");
    if (c.best > 0) store->setFloat("BestTime12", c.best);
    hooks.clear();
    // updateLevelBestTime has no match type parameter; it learns the type through the hooks, so
    // this must be set before the call.
    hooks.matchType = c.type;
    LocalDB::updateLevelBestTime(1, 2, c.time);
    EXPECT_EQ(LocalDB::getLevelBestTime(1, 2), c.record ? c.time : c.best);
    // Beating an earlier record is a rewrite; the first record is not.
    EXPECT_EQ(missions(MissionType::RewriteRecord), c.record && c.best > 0 ? 1 : 0);
  }
}

TEST_F(LocalDBTest, ARecordBelowTheTotalBestBecomesIt) {
  LocalDB::init();
  LocalDB::updateLevelBestTime(0, 0, 75.5f);
  // The total best is an integer in milliseconds: 75.5 s becomes 75500. It starts at 3599000, so
  // this first record is below it.
  EXPECT_EQ(LocalDB::totalBestScore, 75500);
  EXPECT_EQ(store->getInt("TotlBstSc"), 75500);
  // A first record for its own match, but 90000 is above 75500, so the total stays.
  LocalDB::updateLevelBestTime(0, 1, 90);
  EXPECT_EQ(LocalDB::totalBestScore, 75500);
}

TEST_F(LocalDBTest, ObtainingACarAdvancesItsClassMissionOnce) {
  LocalDB::init();
  LocalDB::updateCarUnlocked(0, true);
  EXPECT_EQ(missions(MissionType::TotalCar), 1);
  EXPECT_EQ(missions(MissionType::DRangeCar), 1);
  EXPECT_EQ(hooks.count(Kind::CarTip), 0);  // the starter car shows no tip
  LocalDB::updateCarUnlocked(2, true);
  EXPECT_EQ(missions(MissionType::SRangeCar), 1);
  ASSERT_EQ(hooks.count(Kind::CarTip), 1);
  EXPECT_EQ(hooks.calls.back().number, 2);
  hooks.clear();
  // The car is already owned, so neither the missions nor the tip may repeat.
  LocalDB::updateCarUnlocked(2, true);
  EXPECT_TRUE(hooks.calls.empty());
  // Taking a car away changes the flag without a hook call; the empty list at the end of the test
  // covers this step as well.
  LocalDB::updateCarUnlocked(2, false);
  EXPECT_FALSE(LocalDB::isCarUnlocked(2));
  LocalDB::updateCarUnlocked(7, true);  // not in the catalogue: refused
  EXPECT_FALSE(store->hasKey("CarUnlk7"));
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(LocalDBTest, MissionProgressIsClampedAtZeroAndCollectingRecounts) {
  LocalDB::init();
  LocalDB::updateMissionProgress(MissionType::Classic, MissionContentType::Task, 3, 5);
  // Progress keys put the content type first, reward flags put the mission type first
  // (ClassicTask3 below), so the two records of one mission do not share a key.
  EXPECT_EQ(store->getInt("TaskClassic3"), 5);
  LocalDB::updateMissionProgress(MissionType::Classic, MissionContentType::Task, 3, -9999999);
  EXPECT_EQ(LocalDB::getMissionProgress(MissionType::Classic, MissionContentType::Task, 3), 0);
  // The largest int. Adding 10 to it with plain int arithmetic would overflow, which is undefined
  // in C++, so the limit has to be applied without forming that sum.
  LocalDB::updateMissionProgress(MissionType::Classic, MissionContentType::Achieve, 0, 2147483647);
  LocalDB::updateMissionProgress(MissionType::Classic, MissionContentType::Achieve, 0, 10);
  EXPECT_EQ(store->getInt("AchieveClassic0"), 2147483647);  // saturates, never wraps
  // Clearing the flag leaves the summary alone; only setting it asks for a recount.
  LocalDB::updateMissionRewardGetted(MissionType::Classic, MissionContentType::Task, 3, false);
  EXPECT_EQ(hooks.count(Kind::MissionSummary), 0);
  LocalDB::updateMissionRewardGetted(MissionType::Classic, MissionContentType::Task, 3, true);
  EXPECT_EQ(hooks.count(Kind::MissionSummary), 1);
  EXPECT_EQ(store->getInt("ClassicTask3"), 1);
  EXPECT_TRUE(LocalDB::isMissionRewardGetted(MissionType::Classic, MissionContentType::Task, 3));
}

TEST_F(LocalDBTest, WearIsStoredCappedAndClearedByARepair) {
  LocalDB::init();
  LocalDB::updateCarReducedMaintainNum(1, 10);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(1), 10);
  // The argument is a change, not a new value: 10 + 150 = 160, capped at 100.
  LocalDB::updateCarReducedMaintainNum(1, 150);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(1), 100);
  LocalDB::startMaintainCar(1);
  EXPECT_EQ(LocalDB::getCarStartMaintainTime(1), clock.now());
  // Bringing wear back to 0 also erases the start time, so 0 there means that no repair is
  // running. Car 2, never sent to repair, reads the same.
  LocalDB::updateCarReducedMaintainNum(1, -100);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(1), 0);
  EXPECT_EQ(LocalDB::getCarStartMaintainTime(1), 0);
  EXPECT_EQ(LocalDB::getCarStartMaintainTime(2), 0);
}

TEST_F(LocalDBTest, OtherRecordsKeepTheirKeysAndSideEffects) {
  LocalDB::init();
  LocalDB::updateCarFullLv(0, true);
  EXPECT_EQ(missions(MissionType::FullLevelCar), 1);
  // Withdrawing the flag must not advance the mission, so the count stays at 1.
  LocalDB::updateCarFullLv(0, false);
  EXPECT_EQ(missions(MissionType::FullLevelCar), 1);
  LocalDB::updateCarTopSpeedLevel(1, 4);
  EXPECT_EQ(store->getInt("TopSpdLv1"), 4);
  LocalDB::updateSubLevelNewRace(0, 1);
  EXPECT_TRUE(LocalDB::getSubLevelNewRace(0, 1));
  EXPECT_FALSE(LocalDB::getSubLevelNewRace(0, 0));
  // The key text is part of the saved profile. Changing it would make flags from existing profiles
  // unreadable.
  EXPECT_TRUE(store->hasKey("getSubLevelNewRace01"));
  LocalDB::updateLastPlaySubLv(1, 4);
  EXPECT_EQ(store->getString("LastSubLv"), "14");
  LocalDB::updateLoginRewardCar(7, true);
  EXPECT_TRUE(LocalDB::loginRewardCar(7));
  EXPECT_EQ(store->getInt("RwdCar7"), 1);
  LocalDB::updateBigLevelForceUnlocked(2, true);
  // No stars are earned in this test, so the forced flag is stored on its own, independent of the
  // star thresholds.
  EXPECT_TRUE(LocalDB::isBigLevelForceUnlocked(2));
  // Two indexes join directly below 10 and with "_" otherwise, so that car 1
  // colour 12 and car 11 colour 2 keep separate flags.
  EXPECT_EQ(LocalDB::key(LocalDB::BEST_TIME, 1, 2), "BestTime12");
  // Joined without a separator, 1 and 12 would give 112, and so would 11 and 2.
  LocalDB::updateColorUnlocked(1, 12, true);
  EXPECT_FALSE(LocalDB::isColorUnlocked(11, 2));
  EXPECT_TRUE(store->hasKey("PaintClor1_12"));
  LocalDB::updateColorUnlocked(3, 4, true);
  EXPECT_TRUE(store->hasKey("PaintClor34"));
}
