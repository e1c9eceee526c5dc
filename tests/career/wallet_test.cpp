/*
 * Payments are run against a real profile: a price is cut to a whole number, then either taken in
 * full or refused with both balances untouched.
 */
#include "career/wallet.h"

#include <cmath>

#include "profile/local_db_fixture.h"

using WalletTest = LocalDBTest;

TEST_F(WalletTest, PaysTheWholePriceOrChangesNothing) {
  LocalDB::init();
  // The update adds a difference, so this sets the balance to exactly 1000.
  LocalDB::updateGold(1000 - LocalDB::plainGold());
  LocalDB::updateDiamond(10 - LocalDB::plainDiamond());
  struct Case {
    PriceType type;
    float price;
    bool paid;
    int goldAfter, diamondsAfter;
  } cases[] = {
      {PriceType::Gold, 999.9f, true, 1, 10},        // cut, not rounded
      {PriceType::Gold, 2.f, false, 1, 10},          // too little gold
      {PriceType::Diamond, 10.f, true, 1, 0},        // the whole balance
      {PriceType::Diamond, 0.5f, true, 1, 0},        // costs nothing once cut
      {PriceType::Other, 0.f, false, 1, 0},          // not a currency
      {PriceType::Gold, std::nanf(""), true, 1, 0},  // bad data costs nothing
  };
  // The rows share one purse, so their order matters.
  for (const Case& c : cases) {
    EXPECT_EQ(Wallet::pay(c.type, c.price), c.paid) << c.price;
    EXPECT_EQ(LocalDB::plainGold(), c.goldAfter) << c.price;
    EXPECT_EQ(LocalDB::plainDiamond(), c.diamondsAfter) << c.price;
  }
  // A price far beyond the int range must be refused, not wrapped.
  EXPECT_FALSE(Wallet::canPay(PriceType::Gold, 1e30f));
}
