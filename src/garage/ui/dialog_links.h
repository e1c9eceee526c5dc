// What the garage asks of its dialogs beyond show and hide: the shop's tab,
// the notice text, a finished repair, the mission list's scroll, the free-gold
// tab and the sale offer's contents. A dialog implements the interface it
// serves beside BaseUI; the garage finds it on the dialog's object, and one
// that does not implement it is skipped with one log line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The shop dialog's tabs; every opener but the gift button asks for Diamond.
enum class ShopTab : int32_t { None = 0, Diamond = 1, Vip = 2, CarGift = 3 };

// Where a car sale offer comes from: the body of the ShowCarSaleDlg message.
enum class CarSaleFrom : int32_t { SelectMatch = 0, TestDrive = 1, LastLevel = 2 };

class ShopTabs {
 public:
  virtual ~ShopTabs() = default;
  virtual void setShopTab(ShopTab tab) = 0;
};

class NoticeContent {
 public:
  virtual ~NoticeContent() = default;
  // Null when the notice message came without a text.
  virtual void setNoticeData(const std::optional<std::string>& text) = 0;
};

class RepairListener {
 public:
  virtual ~RepairListener() = default;
  virtual void repairComplete(int carIdx) = 0;
};

class MissionScroll {
 public:
  virtual ~MissionScroll() = default;
  virtual void scrollToRewardItem() = 0;
};

class FreeCoinTabs {
 public:
  virtual ~FreeCoinTabs() = default;
  virtual void onDiamondTab(bool show) = 0;
};

class CarSaleContent {
 public:
  virtual ~CarSaleContent() = default;
  virtual void updateContent(CarSaleFrom from, int carIdx) = 0;
};
