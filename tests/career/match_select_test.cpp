/*
 * Checks which levels and matches can be entered, what a closed level costs, which car a match
 * asks for and which match was played last. The answers are worked out from the profile, namely
 * stars, bought levels and the last match, together with the career configuration. The tests book
 * stars or money first and then ask again, and a restart shows what the profile keeps.
 */
#include "career/match_select.h"

#include "career/career_rules_fixture.h"

using MatchSelectTest = CareerRulesTest;

// Stars in the profile as the results book them (they may open levels).
static void earn(int bigLv, int subLv, int stars) { LocalDB::updateSubLevelStar(bigLv, subLv, stars); }

TEST_F(MatchSelectTest, StarsOpenLevelsAndMatches) {
  EXPECT_TRUE(MatchSelect::isLevelUnlocked(0));
  EXPECT_FALSE(MatchSelect::isLevelUnlocked(1));  // opens at 4 stars
  EXPECT_TRUE(MatchSelect::isMatchUnlocked(0, 0));
  EXPECT_FALSE(MatchSelect::isMatchUnlocked(0, 1));  // needs 2 stars
  EXPECT_FALSE(MatchSelect::isMatchUnlocked(1, 0));  // its level is closed
  earn(0, 0, 2);
  EXPECT_TRUE(MatchSelect::isMatchUnlocked(0, 1));
  // Two matches of up to three stars each make the 6.
  EXPECT_EQ(MatchSelect::levelStarText(0), "2/6");
  // 2 + 2 = 4 stars, which opens level 1; booking the stars is enough, without a separate unlock
  // call.
  earn(0, 1, 2);
  EXPECT_TRUE(MatchSelect::isLevelUnlocked(1));
  EXPECT_TRUE(MatchSelect::isMatchUnlocked(1, 0));
  EXPECT_FALSE(MatchSelect::isMatchUnlocked(1, 1));  // 12 stars: 11 are not enough
  // Sets the total directly to test both sides of the gate of 12 without booking more races.
  LocalDB::totalStar = 11;
  EXPECT_FALSE(MatchSelect::isMatchUnlocked(1, 1));
  LocalDB::totalStar = 12;
  EXPECT_TRUE(MatchSelect::isMatchUnlocked(1, 1));
  EXPECT_FALSE(MatchSelect::isMatchUnlocked(1, 2));  // no such match
}

TEST_F(MatchSelectTest, BuyingALevelTakesTheMoneyOnceAndOpensEveryMatch) {
  setMoney(0, 49);
  EXPECT_EQ(MatchSelect::buyLevel(1), MatchSelect::UnlockResult::NoMoney);
  EXPECT_FALSE(MatchSelect::isLevelUnlocked(1));
  EXPECT_EQ(LocalDB::plainDiamond(), 49);
  // 120 - 50 = 70. The gold is there to show that a level priced in diamonds leaves it alone.
  setMoney(5000, 120);
  hooks.calls.clear();
  EXPECT_EQ(MatchSelect::buyLevel(1), MatchSelect::UnlockResult::Unlocked);
  EXPECT_EQ(LocalDB::plainDiamond(), 70);
  EXPECT_EQ(LocalDB::plainGold(), 5000);
  // The purchase is stored apart from the stars, which is why it can open matches that the star
  // gate of 12 would keep closed.
  EXPECT_TRUE(LocalDB::isBigLevelForceUnlocked(1));
  EXPECT_EQ(missions(MissionType::UnlockLevel2), 1);
  // Bought: every match is open whatever the stars.
  EXPECT_TRUE(MatchSelect::isMatchUnlocked(1, 1));
  EXPECT_EQ(MatchSelect::buyLevel(1), MatchSelect::UnlockResult::AlreadyOpen);
  EXPECT_EQ(LocalDB::plainDiamond(), 70);
  EXPECT_EQ(MatchSelect::buyLevel(0), MatchSelect::UnlockResult::AlreadyOpen);
}

TEST_F(MatchSelectTest, DraggingWrapsRoundTheLevels) {
  // There are three levels, so a step past 2 lands on 0, and a step below 0 lands on 2 and not on
  // -1.
  struct Case {
    int from, step, to;
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 0}, {0, -1, 2}, {2, -1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(MatchSelect::neighbourLevel(c.from, c.step), c.to) << c.from << c.step;
}

TEST_F(MatchSelectTest, CarRequirementTextAndCheck) {
  // A match as constructed has neither a car nor a class requirement.
  XGameConfigs::Match m;
  EXPECT_EQ(MatchSelect::carRequirementText(m), "Any Car");
  EXPECT_TRUE(MatchSelect::carMeetsRequirement(m, 2));
  m.needCarRange = CarRange::S;
  EXPECT_EQ(MatchSelect::carRequirementText(m), "Only \"S\" Level Car");
  EXPECT_FALSE(MatchSelect::carMeetsRequirement(m, 0));
  EXPECT_TRUE(MatchSelect::carMeetsRequirement(m, 2));
  // When a class is required, the offer is a car of that class, here car 2.
  EXPECT_EQ(MatchSelect::requiredCarOffer(m), 2);
  m.needCarIdx = 1;  // the match's own car wins over the class
  EXPECT_EQ(MatchSelect::carRequirementText(m), "Only \"Coupe\"");
  // Car 2 still has class S, but once a car is named the class no longer lets it in.
  EXPECT_FALSE(MatchSelect::carMeetsRequirement(m, 2));
  EXPECT_EQ(MatchSelect::requiredCarOffer(m), 1);
}

TEST_F(MatchSelectTest, NewBadgeAndLastPlayedMatch) {
  EXPECT_TRUE(MatchSelect::isLevelNew(0));  // the highest level reached
  EXPECT_FALSE(MatchSelect::isLevelNew(1));
  LocalDB::updateLastPlaySubLv(0, 1);
  LocalDB::updateLastPlayBigLv(0);
  // The text puts the level before the match, so "01" is match 1 of level 0; asking about another
  // level gives -1.
  EXPECT_EQ(LocalDB::lastPlaySubLv, "01");
  EXPECT_EQ(MatchSelect::lastPlayedMatch(0), 1);
  EXPECT_EQ(MatchSelect::lastPlayedMatch(1), -1);
  // Remembered over a restart of the game.
  restart();
  EXPECT_EQ(MatchSelect::lastPlayedMatch(0), 1);
}
