// UpgradeCarDlg: the race scene's after-race popup that sells upgrades for the
// car just raced (the profile's current car), one stat step at a time or all
// at once. Shown by the race HUD on ShowUpgradeCar. Its next button goes back
// to the garage, or to the level's sale offer after a weak result on the
// level's sale race.
#pragma once

#include <initializer_list>
#include <string>

#include "career/car_upgrade.h"
#include "core/config/config_enums.h"
#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"

namespace sl {
class SceneObject;
}

class UpgradeCarDlg : public BasePopupUI {
 public:
  static constexpr const char* kGoldShort = "gold not enough";
  static constexpr const char* kDiamondShort = "diamond not enough";
  static constexpr float kFlashTime = 1;  // s the level-up flash stays

  // Fields (paths under this object): "topSpeedPanel", "accPanel",
  // "nosSpeedPanel", "handlePanel", "fullBtn", "freeCoinBtn"; defaults below.
  // Each stat panel holds "Lab-Level", "Max/Lab-Before", "Lab- After",
  // "Icon-Gold/Lab-Price", "Icon-Diamond/Lab-Price", the flash "upgrade" and
  // its button "Btn"; fullBtn a "Price"; the next button is "Panel/Btn-Next".
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::SceneObject> topSpeedPanel, accPanel, nosSpeedPanel, handlePanel, fullBtn, freeCoinBtn;

  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override;
  void ShowAnimationEnd() override { BasePopupUI::ShowAnimationEnd(); }
  void HideAnimationEnd() override { BasePopupUI::HideAnimationEnd(); }

  void updateLabs();
  void onUpgradeTopSpeed() { onUpgrade(UpgradeType::TopSpeed); }
  void onUpgradeAcc() { onUpgrade(UpgradeType::Acc); }
  void onUpgradeNosSpeed() { onUpgrade(UpgradeType::NosSpeed); }
  void onUpgradeHandle() { onUpgrade(UpgradeType::Handle); }
  void onFullUpgrade();
  void onNext();
  void onFreeGold();
  // Too little money: a toast inside a race, the shop outside one (nothing for
  // a price type that is not a currency).
  static void reportShortage(PriceType priceType);

 protected:
  void awake() override;

 private:
  void onUpgrade(UpgradeType type);
  sl::SceneObject* panel(UpgradeType type) const;
  void fillPanel(UpgradeType type, int carIdx);
  void flash(sl::SceneObject& tweenOn, std::initializer_list<UpgradeType> types);
  void wireButtons();
  std::string paths_[6] = {"Panel/TopSpeed", "Panel/Acc",      "Panel/NosSpeed",
                           "Panel/Handle",   "Panel/Btn-Full", "Panel/Btn-FreeCoin"};
};

void registerUpgradeCarDlg();
