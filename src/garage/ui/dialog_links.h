// What the garage asks of its dialogs beyond show and hide: the shop's tab.
// The other dialogs open and update themselves on their own bus messages, so
// the garage sends those and calls nothing else.
#pragma once

#include <cstdint>

// The shop dialog's tabs; every opener but the gift button asks for Diamond.
enum class ShopTab : int32_t { None = 0, Diamond = 1, Vip = 2, CarGift = 3 };

// Implemented by the shop dialog: the tab to show once it opens.
class ShopTabs {
 public:
  virtual ~ShopTabs() = default;
  virtual void setShopTab(ShopTab tab) = 0;
};
