#include "career/autoplay_career.h"

#include "career/car_upgrade.h"
#include "career/career_rules_fixture.h"
#include "career/match_select.h"
#include "career/race_booking.h"

class AutoplayCareerTest : public CareerRulesTest {
 protected:
  void SetUp() override {
    CareerRulesTest::SetUp();
    AutoplayCareer::forgetRaces();
  }
  void TearDown() override {
    AutoplayCareer::forgetRaces();
    CareerRulesTest::TearDown();
  }
};

TEST_F(AutoplayCareerTest, BuysTheNextClassWhenItCanElseUpgradesKeepingAReserve) {
  // 1100 gold: the C car (1234) is out of reach; upgrades stop while half its price is left.
  setMoney(1100, 0);
  std::vector<std::string> done = AutoplayCareer::spend();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], "upgrade car 0 Starter Handle to 1 for 200 Gold");
  EXPECT_EQ(LocalDB::plainGold(), 700);
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::Handle), 2);
  // Enough for the C car: bought and driven from now on.
  setMoney(2000, 0);
  done = AutoplayCareer::spend();
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done[0], "buy car 1 Coupe for 1234 Gold");
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::curCarIdx, 1);
  EXPECT_EQ(LocalDB::plainGold(), 766);
}

TEST_F(AutoplayCareerTest, ChoosesTheFirstStarlessOpenMatchOfTheHighestLevel) {
  auto choice = [] {
    auto c = AutoplayCareer::chooseMatch();
    return c ? std::make_pair(c->bigLv, c->subLv) : std::make_pair(-1, -1);
  };
  EXPECT_EQ(choice(), std::make_pair(0, 0));
  LocalDB::updateSubLevelStar(0, 0, 1);
  EXPECT_EQ(choice(), std::make_pair(0, 0));  // match 1 needs 2 stars: improve match 0
  LocalDB::updateSubLevelStar(0, 0, 2);
  EXPECT_EQ(choice(), std::make_pair(0, 1));
  LocalDB::updateSubLevelStar(0, 1, 2);  // 4 stars open level 2 ("Two")
  EXPECT_EQ(choice(), std::make_pair(1, 0));
}

TEST_F(AutoplayCareerTest, SkipsMatchesNoOwnedCarMayRace) {
  sl::Json doc = careerJson();
  doc["matchLevels"][0]["matches"][0]["needCarRange"] = "C";
  config_fixture::ScopedConfig classCup(doc);
  LocalDB::updateSubLevelStar(0, 1, 0);
  LocalDB::totalStar = 2;  // match 1 opens; match 0 asks for a C car the player lacks
  auto c = AutoplayCareer::chooseMatch();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->subLv, 1);
  LocalDB::updateCarUnlocked(1, true);
  c = AutoplayCareer::chooseMatch();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->subLv, 0);
  EXPECT_EQ(c->carIdx, 1);  // raced with the owned C car
}

TEST_F(AutoplayCareerTest, GoesBackDownForUnwonMatchesOnceTheTopLevelIsWon) {
  auto choice = [] {
    auto c = AutoplayCareer::chooseMatch();
    return c ? std::make_pair(c->bigLv, c->subLv) : std::make_pair(-1, -1);
  };
  LocalDB::updateSubLevelStar(0, 0, 3);
  LocalDB::updateSubLevelStar(0, 1, 2);  // 5 stars open "Two" and "Three"
  EXPECT_EQ(choice(), std::make_pair(2, 0));
  LocalDB::updateSubLevelStar(2, 0, 3);
  EXPECT_EQ(choice(), std::make_pair(1, 0));  // "Three" is all won
  LocalDB::updateSubLevelStar(1, 0, 3);
  EXPECT_EQ(choice(), std::make_pair(0, 1));  // so is what "Two" has open: back to "One"
  LocalDB::updateSubLevelStar(0, 1, 3);
  EXPECT_EQ(choice(), std::make_pair(1, 1));  // 12 stars open the last match
  LocalDB::updateSubLevelStar(1, 1, 3);
  EXPECT_EQ(choice(), std::make_pair(2, 0));  // all won: the top level again
}

TEST_F(AutoplayCareerTest, BuysTheBetterCarItCanPayWhenTheCheapestIsOutOfReach) {
  // The Hyper (500 diamonds) counts dearer than the Coupe (1234 gold), but only it is paid for.
  setMoney(100, 600);
  std::vector<std::string> done = AutoplayCareer::spend();
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done[0], "buy car 2 Hyper for 500 Diamond");
  EXPECT_EQ(LocalDB::curCarIdx, 2);
}

TEST_F(AutoplayCareerTest, SpendsForTheBestOwnedCarAfterAClassCupInAnOlderOne) {
  LocalDB::updateCarUnlocked(1, true);
  LocalDB::updateCurCarIdx(0);  // a D-class cup was raced in the starter
  setMoney(1100, 0);
  for (const std::string& line : AutoplayCareer::spend())
    EXPECT_EQ(line.find("car 0 "), std::string::npos) << line;
  EXPECT_EQ(LocalDB::curCarIdx, 1);
}

TEST_F(AutoplayCareerTest, SavingUpRacesTheMatchThatPaidBestLately) {
  auto choice = [] {
    auto c = AutoplayCareer::chooseMatch();
    return c ? std::make_pair(c->bigLv, c->subLv) : std::make_pair(-1, -1);
  };
  for (int level = 0; level < MatchSelect::levelCount(); ++level)
    for (size_t m = 0; m < MatchSelect::levelCfg(level)->matches.size(); ++m)
      LocalDB::updateSubLevelStar(level, static_cast<int>(m), 3);
  EXPECT_EQ(choice(), std::make_pair(2, 0));  // nothing booked yet: the top level
  struct Race {
    int level, match, coins;
    std::pair<int, int> then;
  };
  const Race races[] = {
      {0, 0, 240, {0, 0}}, {1, 0, 320, {1, 0}},
      {2, 0, 900, {1, 0}},  // a test drive beats no one: never farmed
      {1, 0, 160, {1, 0}},  // a defeat: 272 lately, still above 240
      {1, 0, 160, {0, 0}},  // another: 238.4
      {0, 0, 0, {1, 0}},    // 168 now
  };
  for (const Race& r : races) {
    RaceBooking::RaceOutcome race;
    race.bigLv = r.level;
    race.subLv = r.match;
    RaceBooking::Rating rating;
    rating.position = 1;
    rating.stars = 3;
    rating.coins = r.coins;
    RaceBooking::bookRace(race, rating);
    EXPECT_EQ(choice(), r.then) << r.level << "-" << r.match << " paid " << r.coins;
  }
}
