/*
 * A sale runs in a fixed order: Wallet::pay checks and takes the diamonds, LocalDB receives the
 * goods, and UpdateNums is sent last so receivers see both changes. A refused payment returns
 * before anything is granted.
 */
#include "career/shop.h"

#include "career/wallet.h"
#include "core/bus/msg_facade.h"
#include "core/config/read_only.h"
#include "platform/core/random.h"
#include "profile/local_db.h"

namespace Shop {

Exchange exchangeOf(GoldBox box) {
  if (box == GoldBox::Small) return {unsalted(XReadOnly::GOLD1_PRICE), 2500};
  return {unsalted(XReadOnly::GOLD2_PRICE), 25000};
}

bool exchangeGold(GoldBox box) {
  const Exchange e = exchangeOf(box);
  if (!Wallet::pay(PriceType::Diamond, static_cast<float>(e.diamonds))) return false;
  LocalDB::updateGold(static_cast<float>(e.gold));
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  return true;
}

int vipPrice() { return unsalted(XReadOnly::VIP_DIAMOND_PRICE); }

bool canBuyVip() { return LocalDB::vipLv < kMaxVipLevel; }

bool buyVip() {
  if (!canBuyVip() || !Wallet::pay(PriceType::Diamond, static_cast<float>(vipPrice()))) return false;
  LocalDB::updateVipLevel(LocalDB::vipLv + 1);
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  return true;
}

int vipRankNumber(int vipLv, sl::Random& random) {
  struct Range {
    int lo, hi;
  };
  static constexpr Range kRanges[] = {{500000, 1000000}, {250000, 450000}, {120000, 200000},
                                      {50000, 100000},   {20000, 45000},   {100, 10000}};
  // Level -1 uses entry 0 and level 4 uses entry 5, the last one. Levels beyond either end are
  // clamped to these, so the index stays within the six ranges.
  const int i = vipLv < -1 ? 0 : vipLv > kMaxVipLevel ? kMaxVipLevel + 1 : vipLv + 1;
  return random.range(kRanges[i].lo, kRanges[i].hi);
}

}  // namespace Shop
