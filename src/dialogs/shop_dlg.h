// The shop: gold bought with diamonds and the free videos on the diamond tab,
// the five VIP levels on the VIP tab. Opens on ShowShopDlg (the body, when
// given, is the ShopTabState to open on).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/popup_dialog.h"
#include "garage/ui/dialog_links.h"

namespace sl {
class Toggle;
}

class ShopDlg : public PopupDialog, public ShopTabs {
 public:
  // The one tab enumeration of the game (the garage opens the shop on a tab too).
  using ShopTabState = ShopTab;
  static constexpr int kVipPages = 5;

  sl::Ref<sl::Toggle> diamondTg, vipTg;
  sl::SceneObject* diamondContent = nullptr;
  sl::SceneObject* vipContent = nullptr;
  sl::SceneObject* vipLeftBtn = nullptr;
  sl::SceneObject* vipRightBtn = nullptr;
  sl::SceneObject* curVipLvTxt = nullptr;
  sl::SceneObject* cardVipLvTxt = nullptr;             // "Card/VipLv"
  sl::SceneObject* vipIcon = nullptr;                  // "Card/VipIcon"
  std::vector<std::string> vipIconSprites;             // one per VIP level
  std::array<sl::SceneObject*, kVipPages> vipItems{};  // "BG/Vip1" .. "BG/Vip5"
  sl::SceneObject* vipRank = nullptr;                  // "NO.X"
  int curVipPage = -1;
  float goldRemainTime = 0, diamondRemainTime = 0;

  void show(Callback showCompleteEvent = nullptr) override;
  void setShopTab(ShopTabState state) override;
  void onDiamondTab(bool state);
  void onVipTab(bool state);
  void updateVipPage(int page);
  // Shows the page of the level just bought.
  void buyVipSuccess();
  void commonClick(sl::Button& btn) override;
  void getFreeMoneySuccess();

 protected:
  void build() override;
  void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

 private:
  void showTab(sl::SceneObject* panel, sl::Toggle* toggle, bool state);
  void fillVipPages();
};
