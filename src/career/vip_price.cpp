#include "career/vip_price.h"

#include "career/wallet.h"
#include "core/config/game_configs.h"
#include "profile/local_db.h"

// Read from the designers' table itself (the global object holds a copy of it).
float vipPriceFactor() {
  const XGameConfigs* c = XGameConfigs::instance;
  const int lv = LocalDB::vipLv;
  if (!c || lv < 0 || lv >= static_cast<int>(c->globalData.vipSet.size())) return 1;
  return 1 + c->globalData.vipSet[static_cast<size_t>(lv)].carBuyOff;
}

int vipPrice(float plainPrice) { return Wallet::wholePrice(vipPriceFactor() * plainPrice); }
