// The rules of raising a car's four stats level by level: the level cap (one
// step per configured price record), what the next step costs and in which
// currency, the one-tap full upgrade, the stat values and bars each level
// gives, and buying. The garage's upgrade panel and the race's after-race
// upgrade dialog both sell through here, so they always agree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/config/config_enums.h"

enum class UpgradeType : int32_t { TopSpeed = 0, Acc = 1, NosSpeed = 2, Handle = 3 };
constexpr int kUpgradeTypeCount = 4;
constexpr std::array<UpgradeType, kUpgradeTypeCount> kUpgradeTypes = {
    UpgradeType::TopSpeed, UpgradeType::Acc, UpgradeType::NosSpeed, UpgradeType::Handle};

namespace CarUpgrade {

// Artwork width of a full preview fill on the garage panel.
constexpr float kPreviewWidth = 640;

// What one purchase costs: the currency and the whole amount after the VIP factor.
struct Cost {
  PriceType type = PriceType::Gold;
  int price = 0;
};

enum class BuyResult {
  Bought,   // paid, levels stored
  AtCap,    // nothing left to buy: nothing changed
  NoMoney,  // too little of the price's currency, or a price type that is not sold: nothing changed
};

// The level cap N: the number of the car's upgrade price records (0 for an unknown car).
int maxLevel(int carIdx);
// The stored level of a stat, 0..N.
int level(int carIdx, UpgradeType type);
void setLevel(int carIdx, UpgradeType type, int level);
// Every stat at the cap.
bool isFull(int carIdx);

// The next step of a stat (nullopt at the cap): upgradePrices[L]'s price for
// the stat, salt removed, times the VIP factor, in that record's currency.
std::optional<Cost> nextStep(int carIdx, UpgradeType type);
// All four stats to the cap at once (nullopt once the car is full).
std::optional<Cost> fullUpgrade(int carIdx);

// The stat's value at a level in the configuration's units: km/h for top and
// nitro speed, seconds from 0 to 100 km/h for acceleration, degrees of
// steering for handling.
float statValue(int carIdx, UpgradeType type, int level);
// The value a stat bar shows and its full scale: for acceleration the bar
// shows 27.78 / the 0-100 time (m/s², bigger is better), full at 27.78 / maxAcc.
float barValue(UpgradeType type, float statValue);
float barMax(UpgradeType type);
// Width of the garage's preview fill for the stat at a level.
float previewWidth(int carIdx, UpgradeType type, int level);

// Buys one step: pays through the wallet, stores level L + 1 and counts one
// UpgradeCar step for the day's tasks and the achievements, all in this frame.
BuyResult buyStep(int carIdx, UpgradeType type);
// Buys the full upgrade: every stat to the cap; counts no mission step.
BuyResult buyFull(int carIdx);
// Sets the car's full-level flag when every stat is at the cap and it is not
// set yet; true when it set it now.
bool markFullIfDone(int carIdx);

// The performance figure the garage shows for the car at its stored levels.
float performance(int carIdx);

}  // namespace CarUpgrade
