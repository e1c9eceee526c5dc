// The shop's rules: gold bought with diamonds, VIP levels bought with
// diamonds, and the made-up leaderboard place the VIP page shows. Nothing in
// the game takes real money.
#pragma once

namespace sl {
class Random;
}

namespace Shop {

enum class GoldBox { Small, Large };  // the "Box 1" and "Box 5" offers
struct Exchange {
  int diamonds = 0;
  int gold = 0;
};
Exchange exchangeOf(GoldBox box);
// Takes the box's diamonds and adds its gold, and tells the counters; false,
// changing nothing, with too few diamonds.
bool exchangeGold(GoldBox box);

constexpr int kMaxVipLevel = 4;  // the fifth VIP level (levels are 0-based, -1 none)
int vipPrice();                  // diamonds per level
bool canBuyVip();                // below the top level
// Takes the price and raises the VIP level by one (advancing the VIP
// missions) and tells the counters; false, changing nothing, at the top level
// or with too few diamonds.
bool buyVip();

// "NO. n" on the VIP card: a random place in a range that narrows with the
// level (lower bound included, upper excluded).
int vipRankNumber(int vipLv, sl::Random& random);

}  // namespace Shop
