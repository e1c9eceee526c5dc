// Paying with the player's gold or diamonds: the one place that checks a
// balance and takes the money, so every screen that sells something agrees on
// what a price costs. The caller grants what was bought in the same frame, so
// the profile store commits the money and the goods in one transaction.
#pragma once

#include "core/config/config_enums.h"

namespace Wallet {

// The whole number a price costs (prices are cut, never rounded up); 0 for a
// negative or non-finite price.
int wholePrice(float price);
// The player's balance of a currency with the salt removed (0 for Other).
int balance(PriceType type);
// True when the player has at least the whole price in that currency; false
// for any type but gold and diamonds.
bool canPay(PriceType type, float price);
// Takes the whole price and returns true, or changes nothing and returns false
// (too little money, or a type that is not a currency).
bool pay(PriceType type, float price);

}  // namespace Wallet
