/*
 * Checks the price of a car offer, the purchase that may follow it, and when a race result leads
 * to one. CarSale::offerFor builds an offer from its origin, a car index, and the level and VIP
 * level held as shared static state; CarSale::buy then takes that offer and changes gold and
 * ownership in the profile. The tests therefore set that state and the balance first and ask for
 * the offer afterwards.
 */
#include "career/car_sale.h"

#include "career/career_rules_fixture.h"
#include "core/global/xglobal.h"

using CarSaleTest = CareerRulesTest;

TEST_F(CarSaleTest, OfferPricesByOrigin) {
  XGlobal::curBigLv = 0;  // its sale car is car 1, 1234 gold
  struct Case {
    CarSaleFrom from;
    int car, vipLv;
    int offered, before, price;
  } cases[] = {
      {CarSaleFrom::SelectMatch, -1, -1, 1, 1234, 1234},  // the level's sale car
      {CarSaleFrom::LastLevel, -1, 1, 1, 987, 987},       // VIP: 1234 x 0.8, cut
      {CarSaleFrom::SelectMatch, 2, -1, 2, 500, 500},     // a match's own car
  };
  for (const Case& c : cases) {
    LocalDB::vipLv = c.vipLv;
    CarSale::Offer o = CarSale::offerFor(c.from, c.car);
    EXPECT_EQ(o.carIdx, c.offered);
    // The VIP cut is already in priceBefore for the LastLevel offer: 1234 x 0.8 = 987.2 gives 987
    // on both sides, so that offer shows no separate reduction.
    EXPECT_EQ(o.priceBefore, c.before);
    EXPECT_EQ(o.price, c.price);
  }
  // An origin value with no rule yields car -1, even though a valid car index was passed.
  EXPECT_EQ(CarSale::offerFor(static_cast<CarSaleFrom>(7), 1).carIdx, -1);
}

TEST_F(CarSaleTest, TestDriveOfferIsTwentyPercentOff) {
  // Car 1 priced 1000 gold without VIP: 1000 before, 800 charged.
  sl::Json doc = careerJson();
  doc["cars"][1]["unlockPrice"]["price"] = 1000;
  config_fixture::ScopedConfig thousand(doc);
  setMoney(900, 0);
  CarSale::Offer o = CarSale::offerFor(CarSaleFrom::TestDrive, 1);
  EXPECT_EQ(o.priceBefore, 1000);
  EXPECT_EQ(o.price, 800);
  EXPECT_TRUE(CarSale::buy(o));
  EXPECT_EQ(LocalDB::plainGold(), 100);
}

TEST_F(CarSaleTest, BuyingIsAllOrNothing) {
  // One gold short of 1234; the refusal must leave both gold and ownership as they were.
  setMoney(1233, 0);
  CarSale::Offer o = CarSale::offerFor(CarSaleFrom::SelectMatch, 1);
  EXPECT_FALSE(CarSale::buy(o));
  EXPECT_FALSE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::plainGold(), 1233);
  // The same offer is used again after the balance changes: 1300 - 1234 = 66.
  setMoney(1300, 0);
  EXPECT_TRUE(CarSale::buy(o));
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::plainGold(), 66);
  EXPECT_FALSE(CarSale::buy(o));  // owned: no second charge
  EXPECT_EQ(LocalDB::plainGold(), 66);
  // A price type that is not sold shows an offer that cannot be bought.
  CarSale::Offer other = o;
  // Car 2 has not been bought here, so ownership cannot be what refuses this offer.
  other.carIdx = 2;
  other.type = PriceType::Other;
  EXPECT_FALSE(other.canBuy());
  EXPECT_FALSE(CarSale::buy(other));
}

TEST_F(CarSaleTest, WeakResultOnTheSaleRaceOffersTheSaleCar) {
  struct Case {
    int stars, bigLv, subLv;
    bool offers;
  } cases[] = {{2, 0, 0, true}, {0, 0, 0, true}, {3, 0, 0, false}, {1, 0, 1, false}, {1, 5, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CarSale::offersAfterRace(c.stars, c.bigLv, c.subLv), c.offers) << c.stars << " " << c.subLv;
  // Owning the sale car ends the offer, even for one star on the sale race.
  LocalDB::updateCarUnlocked(1, true);
  EXPECT_FALSE(CarSale::offersAfterRace(1, 0, 0));
}
