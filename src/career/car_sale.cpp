/*
 * Works out which car a sale offers and at what price, then sells it against the wallet and the
 * profile. offerFor builds an Offer as a snapshot and buy charges exactly the price in it, so a
 * discount granted there carries through to payment. An offer whose carIdx is still -1 means
 * nothing can be sold, and buy refuses it.
 */
#include "career/car_sale.h"

#include "career/match_select.h"
#include "career/vip_price.h"
#include "career/wallet.h"
#include "core/global/xglobal.h"
#include "profile/local_db.h"

namespace CarSale {

namespace {
bool validCar(int carIdx) {
  const XGameConfigs* c = XGameConfigs::instance;
  return c && carIdx >= 0 && carIdx < static_cast<int>(c->cars.size());
}
}  // namespace

Offer offerFor(CarSaleFrom from, int carIdx) {
  Offer offer;
  if (from == CarSaleFrom::SelectMatch || from == CarSaleFrom::LastLevel) {
    // If there is no current level either, carIdx stays negative and validCar below turns it into
    // an empty offer.
    if (carIdx < 0)
      if (const XGameConfigs::MatchLevel* level = MatchSelect::levelCfg(XGlobal::curBigLv))
        carIdx = level->saleCarIdx;
  } else if (from != CarSaleFrom::TestDrive) {
    return offer;
  }
  if (!validCar(carIdx)) return offer;
  const XGameConfigs::CarPrice& p = XGameConfigs::instance->cars[static_cast<size_t>(carIdx)].unlockPrice;
  offer.carIdx = carIdx;
  offer.type = p.priceType;
  offer.priceBefore = vipPrice(p.price - static_cast<float>(SALT));
  // A priceBefore of 9000 gives 7200 after a test drive and stays 9000 from the other two sources.
  offer.price = from == CarSaleFrom::TestDrive
                    ? Wallet::wholePrice(kTestDriveDiscount * static_cast<float>(offer.priceBefore))
                    : offer.priceBefore;
  return offer;
}

bool buy(const Offer& offer) {
  // Ownership is tested before paying, so an owned car is never charged for a second time.
  if (!offer.canBuy() || LocalDB::isCarUnlocked(offer.carIdx)) return false;
  if (!Wallet::pay(offer.type, static_cast<float>(offer.price))) return false;
  LocalDB::updateCarUnlocked(offer.carIdx, true);
  return true;
}

bool offersAfterRace(int stars, int bigLv, int subLv) {
  const XGameConfigs::MatchLevel* level = MatchSelect::levelCfg(bigLv);
  if (!level || stars > 2 || subLv != level->saleCarLevelIdx) return false;
  return validCar(level->saleCarIdx) && !LocalDB::isCarUnlocked(level->saleCarIdx);
}

}  // namespace CarSale
