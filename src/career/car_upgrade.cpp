/*
 * Prices, sells and measures the levels of a car's four stats. The levels live in the profile and
 * the prices and per-level gains in the configuration; the functions here join the two by car
 * index and stat. A purchase asks nextStep or fullUpgrade for the cost, pays through the wallet
 * and only then stores levels with setLevel, which also refreshes the player model. The full-level
 * flag is not part of buying: markFullIfDone has to be called afterwards.
 */
#include "career/car_upgrade.h"

#include "career/vip_price.h"
#include "career/wallet.h"
#include "core/config/car_performance.h"
#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"
#include "profile/xuser.h"

namespace CarUpgrade {

namespace {

const XGameConfigs::Car* carCfg(int carIdx) {
  const XGameConfigs* c = XGameConfigs::instance;
  if (!c || carIdx < 0 || carIdx >= static_cast<int>(c->cars.size())) return nullptr;
  return &c->cars[static_cast<size_t>(carIdx)];
}

// The amount returned still contains SALT, so a caller has to subtract it before applying the VIP
// factor, as nextStep does.
float salted(const XGameConfigs::Price& p, UpgradeType type) {
  switch (type) {
    case UpgradeType::TopSpeed:
      return p.topSpeed;
    case UpgradeType::Acc:
      return p.acc;
    case UpgradeType::NosSpeed:
      return p.nosSpeed;
    case UpgradeType::Handle:
      return p.handle;
  }
  return 0;
}

// Keeps the player model's copy of the levels in step with the profile.
void refreshModel(int carIdx) {
  // Without a player model, or with one that holds fewer cars, only the profile changes.
  XUser* user = XUser::instance;
  if (user && carIdx < static_cast<int>(user->cars.size())) user->GetCarData(carIdx).updateCarProperty();
}

}  // namespace

int maxLevel(int carIdx) {
  const XGameConfigs::Car* car = carCfg(carIdx);
  return car ? car->maxLevel() : 0;
}

int level(int carIdx, UpgradeType type) {
  switch (type) {
    case UpgradeType::TopSpeed:
      return LocalDB::getCarTopSpeedLevel(carIdx);
    case UpgradeType::Acc:
      return LocalDB::getCarAccLevel(carIdx);
    case UpgradeType::NosSpeed:
      return LocalDB::getCarNosSpeedLevel(carIdx);
    case UpgradeType::Handle:
      return LocalDB::getCarHandleLevel(carIdx);
  }
  return 0;
}

// The level is stored as given, with no check against the cap; buyStep and buyFull get their
// limits from nextStep and maxLevel.
void setLevel(int carIdx, UpgradeType type, int lv) {
  switch (type) {
    case UpgradeType::TopSpeed:
      LocalDB::updateCarTopSpeedLevel(carIdx, lv);
      break;
    case UpgradeType::Acc:
      LocalDB::updateCarAccLevel(carIdx, lv);
      break;
    case UpgradeType::NosSpeed:
      LocalDB::updateCarNosSpeedLevel(carIdx, lv);
      break;
    case UpgradeType::Handle:
      LocalDB::updateCarHandleLevel(carIdx, lv);
      break;
  }
  refreshModel(carIdx);
}

bool isFull(int carIdx) {
  // An unknown car has a cap of 0, so stored levels of 0 would pass as full. That is why
  // fullUpgrade and markFullIfDone look up the car first.
  const int n = maxLevel(carIdx);
  for (UpgradeType t : kUpgradeTypes)
    if (level(carIdx, t) < n) return false;
  return true;
}

std::optional<Cost> nextStep(int carIdx, UpgradeType type) {
  const XGameConfigs::Car* car = carCfg(carIdx);
  if (!car) return std::nullopt;
  const int lv = level(carIdx, type);
  // The level doubles as the index of the next price record. With a cap of 5, level 0 reads record
  // 0 and level 4 reads record 4, while level 5 has no record and ends here.
  if (lv < 0 || lv >= car->maxLevel()) return std::nullopt;
  const XGameConfigs::Price& step = car->upgradePrices[static_cast<size_t>(lv)];
  return Cost{step.priceType, vipPrice(salted(step, type) - static_cast<float>(SALT))};
}

std::optional<Cost> fullUpgrade(int carIdx) {
  const XGameConfigs::Car* car = carCfg(carIdx);
  if (!car || isFull(carIdx)) return std::nullopt;
  // One flat price for the car: levels already bought do not lower it.
  const XGameConfigs::CarPrice& p = car->fullUpgradePrice;
  return Cost{p.priceType, vipPrice(p.price - static_cast<float>(SALT))};
}

// Grows linearly from the car's base value. The level is not limited to the cap or to the stored
// one, so a caller can ask for a level the car has not reached.
float statValue(int carIdx, UpgradeType type, int lv) {
  const XGameConfigs::Car* car = carCfg(carIdx);
  if (!car) return 0;
  const XGameConfigs& c = *XGameConfigs::instance;
  const float l = static_cast<float>(lv);
  switch (type) {
    case UpgradeType::TopSpeed:
      return car->topSpeed + c.topSpeedPerLevel * l;
    case UpgradeType::Acc:
      return car->acc + c.accPerLevel * l;
    case UpgradeType::NosSpeed:
      return car->nosSpeed + c.nosSpeedPerLevel * l;
    case UpgradeType::Handle:
      return car->handle + c.handlePerLevel * l;
  }
  return 0;
}

float barValue(UpgradeType type, float value) {
  if (type != UpgradeType::Acc) return value;
  // Acceleration is held as a time, where less is better, so it is inverted to make a faster car's
  // bar longer. A time of 0 gives an empty bar instead of a division by zero.
  return value > 0 ? XReadOnly::KMH2Acc / value : 0;
}

// The configuration must be loaded before this is called. For acceleration the scale goes through
// the same inversion as barValue, so that both stay in one unit.
float barMax(UpgradeType type) {
  const XGameConfigs& c = *XGameConfigs::instance;
  switch (type) {
    case UpgradeType::TopSpeed:
      return c.maxTopSpeed;
    case UpgradeType::Acc:
      return c.maxAcc > 0 ? XReadOnly::KMH2Acc / c.maxAcc : 1;
    case UpgradeType::NosSpeed:
      return c.maxNosSpeed;
    case UpgradeType::Handle:
      return c.maxHandle;
  }
  return 1;
}

float previewWidth(int carIdx, UpgradeType type, int lv) {
  const float full = barMax(type);
  if (full <= 0) return 0;
  // For acceleration, a time of 5 s against a maxAcc of 2.5 s gives half the full scale, so the
  // width is 320 of 640.
  return barValue(type, statValue(carIdx, type, lv)) * kPreviewWidth / full;
}

BuyResult buyStep(int carIdx, UpgradeType type) {
  const std::optional<Cost> cost = nextStep(carIdx, type);
  if (!cost) return BuyResult::AtCap;
  if (!Wallet::pay(cost->type, static_cast<float>(cost->price))) return BuyResult::NoMoney;
  // Payment has succeeded by now, and the level is still the one nextStep priced, so this stores
  // exactly the step that was paid for.
  setLevel(carIdx, type, level(carIdx, type) + 1);
  // One step for the day's tasks and one for the achievements.
  LocalDB::hooks().advanceMission(MissionType::UpgradeCar, 1);
  return BuyResult::Bought;
}

BuyResult buyFull(int carIdx) {
  const std::optional<Cost> cost = fullUpgrade(carIdx);
  if (!cost) return BuyResult::AtCap;
  if (!Wallet::pay(cost->type, static_cast<float>(cost->price))) return BuyResult::NoMoney;
  const int n = maxLevel(carIdx);
  // A single payment covers all four stats, including those already at the cap, which are simply
  // written again.
  for (UpgradeType t : kUpgradeTypes) setLevel(carIdx, t, n);
  return BuyResult::Bought;
}

bool markFullIfDone(int carIdx) {
  // Testing the flag as well makes this return true only on the call that sets it, so a caller can
  // react to the moment a car becomes full.
  if (!carCfg(carIdx) || !isFull(carIdx) || LocalDB::isCarFullLv(carIdx)) return false;
  LocalDB::updateCarFullLv(carIdx, true);
  return true;
}

float performance(int carIdx) {
  const XGameConfigs& c = *XGameConfigs::instance;
  if (!carCfg(carIdx)) return 0;
  auto lv = [&](UpgradeType t) { return static_cast<float>(level(carIdx, t)); };
  // Each level adds a fixed weighted amount to the base figure. With gains per level of 2 for top
  // speed, 1 for nitro and 0.5 for handling, two levels of each add 4, 6 and 6. The acceleration
  // gain is subtracted from 3, so -0.1 per level adds 3.1 for each level.
  return carBasePerformance(carIdx) + c.topSpeedPerLevel * lv(UpgradeType::TopSpeed) +
         (3 - c.accPerLevel) * lv(UpgradeType::Acc) + c.nosSpeedPerLevel * 3 * lv(UpgradeType::NosSpeed) +
         c.handlePerLevel * 6 * lv(UpgradeType::Handle);
}

}  // namespace CarUpgrade
