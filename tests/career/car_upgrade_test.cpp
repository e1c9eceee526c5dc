/*
 * Checks the upgrade shop for a car: the price of the next step or of the full upgrade, the
 * purchase, and the stat figures derived from the levels reached. Levels live in the profile, so a
 * test writes them with setLevel, then asks for a price and buys, and reads levels and balance
 * back. Car 0 carries the twelve price records built by the fixture, ten in gold and two in
 * diamonds, while car 1 has none. The VIP level is shared static state and enters the price when
 * it is asked for.
 */
#include "career/car_upgrade.h"

#include "career/career_rules_fixture.h"

using CarUpgradeTest = CareerRulesTest;

TEST_F(CarUpgradeTest, StepPriceFollowsTheLevelsRecordAndTheVipDiscount) {
  struct Case {
    int vipLv, level;
    UpgradeType type;
    PriceType currency;
    int price;
  } cases[] = {
      {-1, 0, UpgradeType::TopSpeed, PriceType::Gold, 500},
      {1, 0, UpgradeType::TopSpeed, PriceType::Gold, 400},  // carBuyOff -0.2
      {0, 3, UpgradeType::Acc, PriceType::Gold, 360},       // the default -0.1
      {-1, 9, UpgradeType::Handle, PriceType::Gold, 200},
      {-1, 10, UpgradeType::TopSpeed, PriceType::Diamond, 5},  // the step's own currency
      {7, 0, UpgradeType::NosSpeed, PriceType::Gold, 300},     // a level the table lacks: no discount
  };
  // The current level is the index of the record for the next step: level 9 still reads a gold
  // record, level 10 the first diamond one. The discount applies to that record, as in 500 x 0.8 =
  // 400 and 400 x 0.9 = 360.
  for (const Case& c : cases) {
    LocalDB::vipLv = c.vipLv;
    CarUpgrade::setLevel(0, c.type, c.level);
    auto cost = CarUpgrade::nextStep(0, c.type);
    // At the cap there is no cost to read, so the test must stop here before it dereferences an
    // empty result.
    ASSERT_TRUE(cost) << c.level;
    EXPECT_EQ(cost->type, c.currency) << c.level;
    EXPECT_EQ(cost->price, c.price) << "vip " << c.vipLv << " level " << c.level;
  }
}

TEST_F(CarUpgradeTest, EachStatStopsAtTheCapAndTheOthersStayForSale) {
  // Far more money than any step costs, so a refusal below can come from the cap alone.
  setMoney(100000, 100);
  // The cap equals the number of price records.
  EXPECT_EQ(CarUpgrade::maxLevel(0), 12);
  CarUpgrade::setLevel(0, UpgradeType::TopSpeed, 12);
  EXPECT_FALSE(CarUpgrade::nextStep(0, UpgradeType::TopSpeed));
  EXPECT_EQ(CarUpgrade::buyStep(0, UpgradeType::TopSpeed), CarUpgrade::BuyResult::AtCap);
  EXPECT_EQ(LocalDB::plainGold(), 100000);
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::TopSpeed), 12);
  EXPECT_TRUE(CarUpgrade::nextStep(0, UpgradeType::Acc));
  // A car with no price records has nothing to sell.
  EXPECT_EQ(CarUpgrade::maxLevel(1), 0);
  // With a cap of 0 the car is at its cap from the start, so the answer is AtCap and not NoMoney.
  EXPECT_EQ(CarUpgrade::buyStep(1, UpgradeType::Handle), CarUpgrade::BuyResult::AtCap);
}

TEST_F(CarUpgradeTest, BuyingAStepPaysStoresAndCountsTheMission) {
  setMoney(700, 0);
  // Drops the hook calls recorded so far, so the mission count below belongs to the purchases.
  hooks.calls.clear();
  EXPECT_EQ(CarUpgrade::buyStep(0, UpgradeType::TopSpeed), CarUpgrade::BuyResult::Bought);
  // 700 - 500 = 200, which is less than the 500 gold the second step costs.
  EXPECT_EQ(LocalDB::plainGold(), 200);
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::TopSpeed), 1);
  EXPECT_EQ(missions(MissionType::UpgradeCar), 1);
  // Too little gold for the next one: nothing changes, nothing counts.
  EXPECT_EQ(CarUpgrade::buyStep(0, UpgradeType::TopSpeed), CarUpgrade::BuyResult::NoMoney);
  EXPECT_EQ(LocalDB::plainGold(), 200);
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::TopSpeed), 1);
  EXPECT_EQ(missions(MissionType::UpgradeCar), 1);
}

TEST_F(CarUpgradeTest, FullUpgradeRaisesEveryStatOnceAndCountsNoMission) {
  setMoney(1500, 0);
  LocalDB::vipLv = 1;
  CarUpgrade::setLevel(0, UpgradeType::Acc, 5);
  hooks.calls.clear();
  // The full price does not shrink for steps already taken: Acc stands at 5, yet the cost is the
  // whole 1000 x 0.8 = 800.
  ASSERT_EQ(CarUpgrade::fullUpgrade(0)->price, 800);
  EXPECT_EQ(CarUpgrade::buyFull(0), CarUpgrade::BuyResult::Bought);
  EXPECT_EQ(LocalDB::plainGold(), 700);
  for (UpgradeType t : kUpgradeTypes) EXPECT_EQ(CarUpgrade::level(0, t), 12);
  EXPECT_EQ(missions(MissionType::UpgradeCar), 0);
  // With every stat at 12 no full upgrade is on offer, and buying one again charges nothing.
  EXPECT_FALSE(CarUpgrade::fullUpgrade(0));
  EXPECT_EQ(CarUpgrade::buyFull(0), CarUpgrade::BuyResult::AtCap);
  EXPECT_EQ(LocalDB::plainGold(), 700);
  // The flag is set once, by the refresh that finds the car full.
  EXPECT_FALSE(LocalDB::isCarFullLv(0));
  // Returns true on the call that sets the flag and false afterwards, so a caller can react to the
  // change once.
  EXPECT_TRUE(CarUpgrade::markFullIfDone(0));
  EXPECT_TRUE(LocalDB::isCarFullLv(0));
  EXPECT_FALSE(CarUpgrade::markFullIfDone(0));
}

TEST_F(CarUpgradeTest, LastMissingStepMakesTheCarFull) {
  setMoney(0, 2);
  for (UpgradeType t : kUpgradeTypes) CarUpgrade::setLevel(0, t, 12);
  // One stat a single step below the cap keeps the car from being full, and the full upgrade stays
  // on sale.
  CarUpgrade::setLevel(0, UpgradeType::Handle, 11);
  EXPECT_FALSE(CarUpgrade::markFullIfDone(0));
  ASSERT_TRUE(CarUpgrade::fullUpgrade(0));
  // The last step is a diamond one: 2 diamonds, the whole balance.
  EXPECT_EQ(CarUpgrade::buyStep(0, UpgradeType::Handle), CarUpgrade::BuyResult::Bought);
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
  EXPECT_FALSE(CarUpgrade::fullUpgrade(0));
  EXPECT_TRUE(CarUpgrade::markFullIfDone(0));
}

TEST_F(CarUpgradeTest, StatValuesAndBarsPerLevel) {
  // acc 5.0 s with -0.3 s a level: level 1 is 4.7 s, shown on the bar as 27.78 / 4.7 m/s².
  EXPECT_FLOAT_EQ(CarUpgrade::statValue(0, UpgradeType::Acc, 1), 4.7f);
  // Acc is a time, where less is better, so the bar shows its inverse and grows as the seconds
  // fall.
  EXPECT_FLOAT_EQ(CarUpgrade::barValue(UpgradeType::Acc, 4.7f), 27.78f / 4.7f);
  EXPECT_FLOAT_EQ(CarUpgrade::statValue(0, UpgradeType::TopSpeed, 2), 180 + 2 * career->topSpeedPerLevel);
  EXPECT_FLOAT_EQ(CarUpgrade::previewWidth(0, UpgradeType::TopSpeed, 0), 180 * 640 / career->maxTopSpeed);
  // The scale is inverted along with the value: maxAcc is in seconds, so a full bar of 640 stands
  // for 27.78 / maxAcc.
  EXPECT_FLOAT_EQ(CarUpgrade::previewWidth(0, UpgradeType::Acc, 1),
                  (27.78f / 4.7f) * 640 / (27.78f / career->maxAcc));
}

TEST_F(CarUpgradeTest, PerformanceGrowsWithEachLevelByItsWeight) {
  // At level 0 the performance is the plain sum of the car's stats, with acc entered as its 5.0
  // seconds.
  const float base = 180 + 5.0f + 4 + 20;
  EXPECT_FLOAT_EQ(CarUpgrade::performance(0), base);
  CarUpgrade::setLevel(0, UpgradeType::TopSpeed, 2);
  CarUpgrade::setLevel(0, UpgradeType::Acc, 1);
  CarUpgrade::setLevel(0, UpgradeType::NosSpeed, 1);
  CarUpgrade::setLevel(0, UpgradeType::Handle, 1);
  const XGameConfigs& c = *career;
  // Each level adds its gain times a weight: 1 for top speed, 3 for nitro speed and 6 for
  // handling. Acc instead adds 3 minus its step, and as that step is -0.3, one level is worth 3.3;
  // adding the step itself would lower the score for a better car.
  EXPECT_FLOAT_EQ(CarUpgrade::performance(0), base + 2 * c.topSpeedPerLevel + (3 - c.accPerLevel) +
                                                  3 * c.nosSpeedPerLevel + 6 * c.handlePerLevel);
}
