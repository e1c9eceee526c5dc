// The VIP discount on what the player buys (cars, upgrades, sale offers): one
// factor, so every screen that shows or charges a price agrees on it.
#pragma once

// 1 + carBuyOff of the player's VIP level, or 1 without one (or with a level
// the VIP table does not hold).
float vipPriceFactor();
// The whole amount a configured plain price costs the player at that factor.
int vipPrice(float plainPrice);
