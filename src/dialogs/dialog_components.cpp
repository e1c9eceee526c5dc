/*
 * Ties each dialog class to a string in the shared component registry. The string is written by
 * hand beside the type, so renaming a class does not rename its entry, and layouts keep finding it
 * under the old string.
 */
#include "dialogs/dialog_components.h"

#include "dialogs/dialog_preview.h"
#include "dialogs/maintain/maintain_dlg.h"
#include "dialogs/maintain/maintain_timer_dlg.h"
#include "dialogs/profile/cd_key_dlg.h"
#include "dialogs/profile/change_name_dlg.h"
#include "dialogs/profile/driver_info.h"
#include "dialogs/profile/notice_dlg.h"
#include "dialogs/profile/rank_dlg.h"
#include "dialogs/setting/setting_dlg.h"
#include "dialogs/dialog_showcase.h"
#include "dialogs/free_coin_dlg.h"
#include "dialogs/inner_shop.h"
#include "dialogs/login_reward_dlg.h"
#include "dialogs/mission_dlg.h"
#include "dialogs/reward_ticker.h"
#include "dialogs/shop_dlg.h"
#include "platform/core/registry.h"

void registerDialogComponents() {
  // Bound by reference so that the entries land in the shared registry and not in a local copy.
  auto& r = sl::ComponentRegistry::instance();
  r.add<MaintainDlg>("MaintainDlg");
  r.add<MaintainTimerDlg>("MaintainTimerDlg");
  r.add<DriverInfo>("DriverInfo");
  r.add<RankDlg>("RankDlg");
  r.add<ChangeNameDlg>("ChangeNameDlg");
  r.add<CDKeyDlg>("CDKeyDlg");
  r.add<NoticeDlg>("NoticeDlg");
  r.add<SettingDlg>("SettingDlg");
  r.add<DialogPreview>("DialogPreview");
  r.add<MissionDlg>("MissionDlg");
  r.add<MissionItem>("MissionItem");
  r.add<FreeCoinDlg>("FreeCoinDlg");
  r.add<LoginRewardDlg>("LoginRewardDlg");
  r.add<ShopDlg>("ShopDlg");
  r.add<InnerShop>("InnerShop");
  r.add<DialogShowcase>("DialogShowcase");
  r.add<RewardTicker>("RewardTicker");
}
