// UpgradePanel: the garage's upgrade screen for the car on the turntable (the
// object "uiOperateUpgrade"): each stat's level, the next step's price in its
// currency, the next level's value with a preview fill over the stat bar, the
// full-upgrade offer, and the car's title, class and performance. The garage's
// Upgrade sub-state shows it and forwards its buttons here.
#pragma once

#include <functional>

#include "career/car_upgrade.h"
#include "garage/ui/base_ui.h"
#include "platform/core/math.h"

namespace sl {
class SceneObject;
}
class UIProgressBar;

class UpgradePanel : public BaseUI {
 public:
  static constexpr float kFlashTime = 1;  // s the level-up flash stays

  // The camera's move to the upgrade view is the garage's (its Upgrade sub-state).

  // The car shown; the garage sets it before show (default: the profile's current car).
  int carIdx = -1;
  // Runs after every purchase (the garage plays the unlock effect there).
  std::function<void()> onPurchased;

  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override;

  void updateUpgradeLabs();
  // Buys one step of the stat (an UpgradeType value; others buy nothing). Too
  // little money changes nothing; the price shows red while it is out of reach.
  void onUpgradeCar(int itemType);
  void onUpgradeFull();
  // The stat's level-up flash off, and with `show` on for kFlashTime.
  void resetUpgradeAnim(UpgradeType type, bool show);

  // The four upgrade bars (uiTopSpd_upgrade ... uiHandle_upgrade).
  UIProgressBar* bar(UpgradeType type) const;

 protected:
  void awake() override;

 private:
  int shownCar() const;
  void fillStat(UpgradeType type, int car);
  void updateCarProperty_inupgrade(int car);
  void wireButtons();
  sl::SceneObject* root_ = nullptr;
};

void registerUpgradePanel();
