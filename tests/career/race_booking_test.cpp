/*
 * Races are checked in two steps: rateRace turns an outcome into a position, stars, score, coins
 * and wear rate, and bookRace writes that result to the profile. The rating tests work on bare
 * levels without a profile, while the booking tests run both steps through book() on a profile
 * where car 0 is unlocked. Bookings add up within a test, so the expected stars, best time and
 * wear depend on the order of the book() calls.
 */
#include "career/race_booking.h"

#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "profile/local_db_fixture.h"

namespace {

using RaceBooking::RaceOutcome;

// The matches stay at their defaults because only their number counts here: a race's place in the
// whole game is the matches of the earlier levels plus its own index.
std::vector<config::MatchLevel> levelsOf(std::initializer_list<int> matchCounts) {
  std::vector<config::MatchLevel> levels;
  for (int n : matchCounts) levels.emplace_back().matches.resize(n);
  return levels;
}

// The worked example: level 2 match 2 (0-based 2 and 2) after levels of 5 and
// 6 matches, won, 2.34 s in the air and two city breaks.
RaceOutcome workedExample() {
  RaceOutcome r;
  r.bigLv = 2;
  r.subLv = 2;
  // Ranks count from 1, unlike the level and match indices, which count from 0.
  r.rankIdx = 1;
  r.totalFlyTime = 2.34f;
  r.cityBreakCount = 2;
  return r;
}

}  // namespace

TEST(RaceRating, WorkedExampleScoresRowsAndVipCoins) {
  const auto levels = levelsOf({5, 6, 4});
  const RaceBooking::Rating r = RaceBooking::rateRace(workedExample(), levels, nullptr);
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(r.factor, 8);
  EXPECT_EQ(r.stars, 3);
  // The race has 5 + 6 + 2 = 13 matches before it, so (13 * 5 + 30) * 8 = 760, and the two rows
  // add 11 and 20.
  EXPECT_EQ(r.score, 791);
  EXPECT_EQ(r.coins, 791);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].label, "Fly Time x");
  EXPECT_EQ(r.rows[0].value, "2.3");
  // The points come from the rounded time shown in the row: 2.3 * 5 = 11.5, cut to 11.
  EXPECT_EQ(r.rows[0].points, 11);
  EXPECT_EQ(r.rows[1].label, "City Break x");
  EXPECT_EQ(r.rows[1].value, "2");
  EXPECT_EQ(r.rows[1].points, 20);

  // VIP raises the coins but leaves the score alone, and the negative damage figure is added to a
  // wear rate of 1.
  VipSet vip;
  vip.levelReward = 0.5f;
  vip.carDamageOff = -0.2f;
  const RaceBooking::Rating v = RaceBooking::rateRace(workedExample(), levels, &vip);
  EXPECT_EQ(v.score, 791);
  EXPECT_EQ(v.coins, 1186);  // 1186.5 cut
  EXPECT_FLOAT_EQ(v.wearRate, 0.8f);
}

// Stars are 4 minus the position and may go below zero, as 6th place gives -2. The factor halves
// from 8 for 1st to 1 for 4th and stays at 1 beyond that. A time trial ignores the rank and takes
// its position from the time, where meeting a target exactly is enough.
TEST(RaceRating, PositionsStarsAndRows) {
  const auto levels = levelsOf({5, 6});
  struct Case {
    const char* what;
    MatchType type;
    int rank;
    float time, fly;
    int position, stars, factor;
    size_t rows;
  } cases[] = {
      {"4th of six", MatchType::Classic, 4, 80, 0, 4, 0, 1, 0},
      {"6th of six", MatchType::Classic, 6, 80, 0, 6, -2, 1, 0},
      {"second", MatchType::Elimination, 2, 80, 0, 2, 2, 4, 0},
      {"trial slower than every target", MatchType::TimeTrail, 1, 95, 0, 4, 0, 1, 0},
      {"trial inside the 2nd place target", MatchType::TimeTrail, 6, 80, 0, 2, 2, 4, 0},
      {"trial on the 1st place target", MatchType::TimeTrail, 6, 70, 0, 1, 3, 8, 0},
      {"0.1 s in the air gives no row", MatchType::Classic, 3, 80, 0.1f, 3, 1, 2, 0},
      {"0.16 s rounds to 0.2: a row", MatchType::Classic, 3, 80, 0.16f, 3, 1, 2, 1},
      {"air time that is not a number", MatchType::Classic, 3, 80, std::nanf(""), 3, 1, 2, 0},
  };
  for (const Case& c : cases) {
    RaceOutcome o;
    o.type = c.type;
    o.rankIdx = c.rank;
    o.totalRunTime = c.time;
    o.totalFlyTime = c.fly;
    // The targets run from 3rd place to 1st, so 95 s misses them all, 80 s gives 2nd and 70 s
    // gives 1st.
    o.timeStar = {90, 80, 70};
    const RaceBooking::Rating r = RaceBooking::rateRace(o, levels, nullptr);
    EXPECT_EQ(r.position, c.position) << c.what;
    EXPECT_EQ(r.stars, c.stars) << c.what;
    EXPECT_EQ(r.factor, c.factor) << c.what;
    EXPECT_EQ(r.rows.size(), c.rows) << c.what;
    // With no matches before this one the base is 30, so 3rd place scores 30 * 2 = 60 plus the
    // row's points, if there is a row.
    EXPECT_EQ(r.score, 30 * c.factor + (r.rows.empty() ? 0 : r.rows[0].points)) << c.what;
  }
  // Both inputs are exact in binary, so 2.5 and 7.5 tenths are true ties and go to the even
  // neighbours 2 and 8.
  EXPECT_EQ(RaceBooking::flyTimeTenths(0.25f), 2);  // half to even
  EXPECT_EQ(RaceBooking::flyTimeTenths(0.75f), 8);
}

class RaceBookingTest : public LocalDBTest {
 protected:
  void SetUp() override {
    LocalDBTest::SetUp();
    LocalDB::init();
    LocalDB::updateCarUnlocked(0, true);
    // Unlocking a car reports a mission event of its own, which must not enter the counts the
    // tests check.
    hooks.clear();
  }
  // A one-against-one race on the fixture's level 2 match 1 (0-based 1, 0).
  RaceOutcome race(int rank, float time) const {
    RaceOutcome r;
    r.type = MatchType::OneVsOne;
    r.bigLv = 1;
    r.subLv = 0;
    r.rankIdx = rank;
    r.totalRunTime = time;
    r.totalFlyTime = 3.7f;
    r.totalDriftDis = 250.8f;
    r.safeDriveCount = 2;
    return r;
  }
  // The rating uses the fixture's levels, and a null VIP set means no bonus and full wear.
  RaceBooking::Booked book(const RaceOutcome& o, const VipSet* vip = nullptr) {
    return RaceBooking::bookRace(o, RaceBooking::rateRace(o, cfg->matchLevels, vip));
  }
};

TEST_F(RaceBookingTest, BooksCoinsStarsBestTimeWearAndMissions) {
  const int gold = LocalDB::plainGold();
  const RaceBooking::Booked b = book(race(1, 61.5f));
  // m = 2: (2 * 5 + 30) * 8 + 3.7 s (18) + 2 safe drives (20).
  EXPECT_EQ(b.score, 358);
  EXPECT_EQ(LocalDB::plainGold(), gold + 358);
  EXPECT_EQ(LocalDB::getSubLevelStar(1, 0), 3);
  EXPECT_FLOAT_EQ(b.bestBefore, 0);
  EXPECT_FLOAT_EQ(b.bestAfter, 61.5f);
  // The booked wear is the car's total after the race, not this race's share, which is why the
  // second race below reports 20.
  EXPECT_EQ(b.wear, 10);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(0), 10);
  EXPECT_TRUE(XGlobal::isPlayerHappy);
  for (auto [type, n] : {std::pair{MissionType::Rank1st, 1},
                         {MissionType::TotalMatch, 1},
                         {MissionType::Vs, 1},
                         {MissionType::DriftDistance, 250},
                         {MissionType::FlyTime, 3},
                         {MissionType::SafeDrive, 2},
                         {MissionType::BrushPast, 0},
                         {MissionType::Classic, 0}})
    EXPECT_EQ(missions(type), n) << missionTypeName(type);
  // Only types with something to report are listed: the six non-zero rows above, without BrushPast
  // and Classic.
  EXPECT_EQ(b.missions.size(), 6u);

  // A slower second place keeps the three stars and the record.
  const RaceBooking::Booked again = book(race(2, 70));
  EXPECT_EQ(LocalDB::getSubLevelStar(1, 0), 3);
  EXPECT_FLOAT_EQ(again.bestBefore, 61.5f);
  EXPECT_FLOAT_EQ(again.bestAfter, 61.5f);
  EXPECT_FALSE(XGlobal::isPlayerHappy);
  EXPECT_EQ(again.wear, 20);
}

TEST_F(RaceBookingTest, TutorialBooksOnlyTheCoinsAndTheWin) {
  const int gold = LocalDB::plainGold();
  RaceOutcome o = race(1, 40);
  o.tutorial = true;
  // Cleared first, so that the check at the end would notice a booking that sets it for this win.
  XGlobal::isPlayerHappy = false;
  const RaceBooking::Booked b = book(o);
  EXPECT_EQ(LocalDB::plainGold(), gold + b.coins);
  EXPECT_GT(b.coins, 0);
  EXPECT_EQ(missions(MissionType::Rank1st), 1);
  EXPECT_EQ(hooks.count(Kind::Mission), 1);
  EXPECT_EQ(LocalDB::getSubLevelStar(1, 0), 0);
  EXPECT_FLOAT_EQ(LocalDB::getLevelBestTime(1, 0), 0);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(0), 0);
  EXPECT_FALSE(XGlobal::isPlayerHappy);
}

TEST_F(RaceBookingTest, WearAddsUpToTheRepairMark) {
  // Ten races at 10 each reach the mark of 100, and the eleventh below leaves the total there.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(book(race(4, 80)).wear, 10 * (i + 1));
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(0), XReadOnly::MAX_MAINTAIN_NUM);  // due for repair
  EXPECT_EQ(book(race(4, 80)).wear, XReadOnly::MAX_MAINTAIN_NUM);

  // A VIP level's reduction wears a car by 8 a race; a car the player does not own takes none.
  LocalDB::updateCarReducedMaintainNum(0, -100);
  VipSet vip;
  vip.carDamageOff = -0.2f;
  // 10 * (1 - 0.2) = 8, counted from zero because the wear was taken back just above.
  EXPECT_EQ(book(race(4, 80), &vip).wear, 8);
  RaceOutcome borrowed = race(4, 80);
  borrowed.carIdx = 2;
  // The zero wear below means something only if the fixture leaves this car locked.
  ASSERT_FALSE(LocalDB::isCarUnlocked(2));
  EXPECT_EQ(book(borrowed).wear, 0);
}
