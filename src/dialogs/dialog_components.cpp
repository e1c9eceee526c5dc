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
#include "platform/core/registry.h"

void registerDialogComponents() {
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
}
