// The rules of the car sale offers: which car is offered from where, what it
// costs (the VIP price, 20 % less after a test drive), buying it, and when a
// race ends in the level's sale offer. CarSaleDlg lays them out.
#pragma once

#include <cstdint>

#include "core/config/config_enums.h"

enum class CarSaleFrom : int32_t {
  SelectMatch = 0,  // the player tried to race a match without a usable car
  TestDrive = 1,    // after a test drive of the match's car
  LastLevel = 2,    // the level's sale car after a weak result on its sale race
};

namespace CarSale {

constexpr float kTestDriveDiscount = 0.8f;

struct Offer {
  int carIdx = -1;                   // -1: nothing to offer
  PriceType type = PriceType::Gold;  // the car's own currency
  int priceBefore = 0;               // the VIP price
  int price = 0;                     // what buying charges
  bool canBuy() const { return carIdx >= 0 && (type == PriceType::Gold || type == PriceType::Diamond); }
};

// SelectMatch and LastLevel: carIdx, or the current level's sale car when
// negative. TestDrive: carIdx is the test-driven match's own car.
Offer offerFor(CarSaleFrom from, int carIdx);
// Pays the offer and unlocks the car in the same frame; false (nothing
// changed) for too little money, a type that is not sold or a car already owned.
bool buy(const Offer& offer);
// The race just booked ends in the level's sale offer: at most 2 stars, on
// the level's sale race, with the sale car still locked.
bool offersAfterRace(int stars, int bigLv, int subLv);

}  // namespace CarSale
