/*
 * Prices go through wholePrice both when checked and when charged, so the amount compared with the
 * balance is the amount taken.
 */
#include "career/wallet.h"

#include <cmath>
#include <limits>

#include "profile/local_db.h"

namespace Wallet {

int wholePrice(float price) {
  if (!std::isfinite(price) || price <= 0) return 0;
  // As a float the int maximum becomes 2147483648, one more than an int holds, so prices from
  // there on are capped before the cast.
  if (price >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(price);
}

int balance(PriceType type) {
  switch (type) {
    case PriceType::Gold:
      return LocalDB::plainGold();
    case PriceType::Diamond:
      return LocalDB::plainDiamond();
    default:
      return 0;
  }
}

bool canPay(PriceType type, float price) {
  if (type != PriceType::Gold && type != PriceType::Diamond) return false;
  return wholePrice(price) <= balance(type);
}

bool pay(PriceType type, float price) {
  if (!canPay(type, price)) return false;
  const float n = static_cast<float>(wholePrice(price));
  // A price of 0.5 is cut to 0 and succeeds without touching the profile.
  if (n <= 0) return true;
  if (type == PriceType::Gold)
    LocalDB::updateGold(-n);
  else
    LocalDB::updateDiamond(-n);
  return true;
}

}  // namespace Wallet
