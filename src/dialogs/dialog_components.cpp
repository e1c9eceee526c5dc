#include "dialogs/dialog_components.h"

#include "dialogs/dialog_showcase.h"
#include "dialogs/free_coin_dlg.h"
#include "dialogs/inner_shop.h"
#include "dialogs/login_reward_dlg.h"
#include "dialogs/mission_dlg.h"
#include "dialogs/reward_ticker.h"
#include "dialogs/shop_dlg.h"
#include "platform/core/registry.h"

void registerDialogComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<MissionDlg>("MissionDlg");
  r.add<MissionItem>("MissionItem");
  r.add<FreeCoinDlg>("FreeCoinDlg");
  r.add<LoginRewardDlg>("LoginRewardDlg");
  r.add<ShopDlg>("ShopDlg");
  r.add<InnerShop>("InnerShop");
  r.add<DialogShowcase>("DialogShowcase");
  r.add<RewardTicker>("RewardTicker");
}
