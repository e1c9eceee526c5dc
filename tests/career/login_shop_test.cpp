// The seven-day login reward across days (consecutive, missed, a car already
// owned), its data file, the shop's gold exchanges and VIP levels, and what an
// autoplay career collects in the garage.
#include "career/career_fixture.h"
#include "career/garage_collect.h"
#include "career/login_reward.h"
#include "career/shop.h"
#include "platform/core/errors.h"

namespace {

using LoginRewardType::Car;
using LoginRewardType::Diamond;
using LoginRewardType::Gold;

// A week for the small catalogue: day 3 gives the C car (else 700 gold).
LoginReward::Sets week() {
  // Each row holds the first reward and then the one paid in its place, both as a type and a
  // number. For Car the number is a car index, not an amount.
  return {{{Gold, 100, Gold, 100},
           {Diamond, 2, Diamond, 2},
           {Car, 1, Gold, 700},
           {Gold, 400, Gold, 400},
           {Diamond, 5, Diamond, 5},
           {Gold, 600, Gold, 600},
           {Diamond, 7, Diamond, 7}}};
}

// The shipped configuration and week.
class ShippedCareerTest : public CareerTest {
 protected:
  // SetUp calls this before it starts the game, so the profile and the global object are built on
  // the shipped data from the beginning.
  sl::Json config() const override { return sl::Assets::loadJson("config/game.json"); }
};

class LoginShopTest : public CareerTest {
 protected:
  // Moves the fixed clock by whole days and starts the game again on the same store. The restart
  // is needed because the waiting reward is worked out at start-up; moving the clock alone would
  // leave hasLoginReward as it was.
  void nextDay(int days = 1) {
    clock.nowSeconds += 86400LL * days;
    start();
  }
};

TEST_F(LoginShopTest, SevenConsecutiveDaysPayTheWeekThenItStartsAgain) {
  setGold(0);
  setDiamonds(0);
  // Running totals after each day, not single payments. Gold goes 100, + 400 on the fourth day, +
  // 600 on the sixth, and + 100 when the week begins again: 1200. Diamonds go 2 + 5 + 7 = 14. The
  // third day adds nothing because it gives the car.
  const int expectGold[] = {100, 100, 100, 500, 500, 1100, 1100, 1200};
  const int expectDiamonds[] = {0, 2, 2, 2, 7, 7, 14, 14};
  for (int day = 0; day < 8; ++day) {
    ASSERT_TRUE(LocalDB::hasLoginReward) << day;
    // The eighth login has day 7, and 7 % 7 = 0 leads back to the first row.
    EXPECT_EQ(LoginReward::todayIndex(), day % 7);
    ASSERT_TRUE(LoginReward::collectToday(week()).has_value());
    EXPECT_FALSE(LocalDB::hasLoginReward);
    EXPECT_FALSE(LoginReward::collectToday(week()).has_value()) << "once a day";
    EXPECT_EQ(LocalDB::plainGold(), expectGold[day]) << day;
    EXPECT_EQ(LocalDB::plainDiamond(), expectDiamonds[day]) << day;
    start();  // the same day again: nothing waits
    EXPECT_FALSE(LocalDB::hasLoginReward);
    nextDay();
  }
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  // The mark is kept by day index, so 2 is the third day; it records that this day paid the car
  // itself.
  EXPECT_TRUE(LocalDB::loginRewardCar(2));
}

TEST_F(LoginShopTest, AMissedDayContinuesTheWeekAndAnOwnedCarPaysTheSecondReward) {
  LoginReward::collectToday(week());
  nextDay(3);  // two days missed
  ASSERT_TRUE(LocalDB::hasLoginReward);
  // The index follows the rewards collected, not the calendar: three days later it is 1, not 3.
  EXPECT_EQ(LoginReward::todayIndex(), 1);
  LoginReward::collectToday(week());
  nextDay();
  // The car has to be owned before the third reward is collected, since that is what turns it into
  // 700 gold.
  LocalDB::updateCarUnlocked(1, true);
  setGold(0);
  LocalDB::updateLoginRewardCar(2, true);  // a stale mark from an earlier week
  const auto paid = LoginReward::collectToday(week());
  ASSERT_TRUE(paid.has_value());
  EXPECT_EQ(paid->type, Gold);
  EXPECT_EQ(paid->num, 700);
  EXPECT_EQ(LocalDB::plainGold(), 700);
  // Paying the gold instead must also clear the old mark, or the day would still read as one that
  // gave the car.
  EXPECT_FALSE(LocalDB::loginRewardCar(2));
  EXPECT_EQ(LoginReward::describe(*paid), "700 gold");
  EXPECT_EQ(LoginReward::describe({Car, 1}), "car Coupe");
}

TEST_F(ShippedCareerTest, TheShippedWeekReadsAndBadDaysAreNamed) {
  const LoginReward::Sets& shipped = LoginReward::sets();
  EXPECT_EQ(shipped[2].reward1Type, Car);
  // Each edit breaks a single field of a valid week, and the error must name that field. The edits
  // capture nothing, which lets them convert to plain function pointers.
  struct Case {
    const char* what;
    void (*edit)(sl::Json&);
    const char* field;
  } cases[] = {
      {"six days", [](sl::Json& d) { d["days"].erase(0); }, "days"},
      {"unknown type", [](sl::Json& d) { d["days"][1]["reward1Type"] = "Gem"; }, "reward1Type"},
      {"negative", [](sl::Json& d) { d["days"][0]["reward2Num"] = -5; }, "reward2Num"},
      {"fraction", [](sl::Json& d) { d["days"][0]["reward1Num"] = 2.5; }, "reward1Num"},
      {"car for a car", [](sl::Json& d) { d["days"][2]["reward2Type"] = "Car"; }, "reward2Type"},
      {"no such car", [](sl::Json& d) { d["days"][2]["reward1Num"] = 13; }, "reward1Num"},
  };
  const sl::Json good = sl::Assets::loadJson(LoginReward::kFile);
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one broken field from showing up in the next.
    sl::Json doc = good;
    c.edit(doc);
    try {
      LoginReward::parse(doc, "login.json");
      // Reached when parse accepts the broken data, which is the failure being looked for.
      ADD_FAILURE() << c.what;
    } catch (const sl::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("login.json"), std::string::npos);
    }
  }
}

TEST_F(LoginShopTest, GoldExchangesTakeDiamondsOrNothing) {
  setGold(0);
  // One diamond below what the small box needs would do; what matters is that a refused exchange
  // changes neither balance and sends no message.
  setDiamonds(24);
  BusRecorder bus;
  EXPECT_FALSE(Shop::exchangeGold(Shop::GoldBox::Small));
  EXPECT_EQ(LocalDB::plainDiamond(), 24);
  EXPECT_EQ(LocalDB::plainGold(), 0);
  EXPECT_EQ(bus.count(MsgFacade::MsgType::UpdateNums), 0);
  // Exactly the two boxes' prices together, so the balance must end at 0, with 27500 gold from
  // both.
  setDiamonds(225);
  EXPECT_TRUE(Shop::exchangeGold(Shop::GoldBox::Small));
  EXPECT_TRUE(Shop::exchangeGold(Shop::GoldBox::Large));
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
  EXPECT_EQ(LocalDB::plainGold(), 27500);
  // One message for each exchange that went through; setting the balances directly adds none.
  EXPECT_EQ(bus.count(MsgFacade::MsgType::UpdateNums), 2);
}

TEST_F(LoginShopTest, EachVipLevelIsBoughtOnceUpToTheFifth) {
  // The 10 diamonds on top of five prices must be left at the end, which shows that each level was
  // charged once.
  setDiamonds(Shop::vipPrice() * 5 + 10);
  // The profile starts without VIP at -1, so the first purchase gives level 0.
  for (int lv = 0; lv <= Shop::kMaxVipLevel; ++lv) {
    ASSERT_TRUE(Shop::canBuyVip());
    ASSERT_TRUE(Shop::buyVip()) << lv;
    EXPECT_EQ(LocalDB::vipLv, lv);
    // Relies on the VIP mission types standing in one unbroken row from Vip1.
    const MissionType m = static_cast<MissionType>(static_cast<int>(MissionType::Vip1) + lv);
    EXPECT_EQ(LocalDB::getMissionProgress(m, MissionContentType::Achieve, 0), 0);  // not in this pool
  }
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
  EXPECT_FALSE(Shop::canBuyVip());
  EXPECT_FALSE(Shop::buyVip());
  EXPECT_EQ(LocalDB::vipLv, Shop::kMaxVipLevel);
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
  // The restart resets the state in memory, so the level read next has to come from the store.
  start();
  EXPECT_EQ(LocalDB::vipLv, Shop::kMaxVipLevel);  // kept by the profile

  // Too few diamonds: nothing.
  LocalDB::updateVipLevel(1);
  // At level 1 the cap is not reached, so the missing diamond is the reason for the refusal.
  setDiamonds(Shop::vipPrice() - 1);
  EXPECT_FALSE(Shop::buyVip());
  EXPECT_EQ(LocalDB::vipLv, 1);

  sl::Random r(5);
  // Row lv + 1 belongs to VIP level lv, because the levels start at -1. The lower bound is
  // included and the upper one is not; a higher VIP level gets a smaller rank number.
  const int bounds[][2] = {{500000, 1000000}, {250000, 450000}, {120000, 200000},
                           {50000, 100000},   {20000, 45000},   {100, 10000}};
  for (int lv = -1; lv <= 4; ++lv)
    for (int i = 0; i < 50; ++i) {
      const int n = Shop::vipRankNumber(lv, r);
      EXPECT_GE(n, bounds[lv + 1][0]);
      EXPECT_LT(n, bounds[lv + 1][1]);
    }
}

TEST_F(ShippedCareerTest, TheGarageCollectsTheLoginGiftAndCompletedMissionsForTheReport) {
  // The report outlives a single test, so whatever earlier tests collected is taken out first.
  GarageCollect::takeReport();
  setGold(0);
  setDiamonds(0);
  LocalDB::updateVipLevel(0);  // the achievement "VIP 1": 20 diamonds
  const GarageCollect::Collected c = GarageCollect::collectInGarage();
  EXPECT_EQ(c.login, "500 gold");  // day 1 of the shipped week
  EXPECT_EQ(c.missions, 1);
  EXPECT_EQ(c.gold, 500);
  EXPECT_EQ(c.diamonds, 20);
  EXPECT_EQ(LocalDB::plainGold(), 500);
  EXPECT_EQ(LocalDB::plainDiamond(), 20);
  // The gift and the mission are already paid, so a second visit finds nothing, and its empty
  // login text must not become an entry in the report.
  const GarageCollect::Collected again = GarageCollect::collectInGarage();
  EXPECT_EQ(again.missions, 0);
  EXPECT_TRUE(again.login.empty());
  const sl::Json report = GarageCollect::takeReport();
  EXPECT_EQ(report["missions"], 1);
  EXPECT_EQ(report["gold"], 500);
  EXPECT_EQ(report["diamonds"], 20);
  EXPECT_EQ(report["login"], sl::Json::array({"500 gold"}));
  // Taking the report also resets it.
  EXPECT_EQ(GarageCollect::takeReport()["missions"], 0);
}

}  // namespace
