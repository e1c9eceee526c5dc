#include "dialogs/maintain/maintain_timer_dlg.h"

#include "career/maintenance.h"
#include "profile/local_db.h"

// The garage opens: repairs whose time ran out while the game was closed are done.
void MaintainTimerDlg::created() {
  RepairCountdown::created();
  if (LocalDB::hasInit) Maintenance::settleFinishedRepairs();
}

void MaintainTimerDlg::show(Callback showCompleteEvent) {
  if (shownNow()) return;
  car_ = LocalDB::curCarIdx;
  ProfilePopup::show(std::move(showCompleteEvent));
  setShown("Panel/BtnFreeRepair", freeRepairOffered());
  setShown("Panel/BtnFinish", true);
  startCounting();
}

void MaintainTimerDlg::onButton(const std::string& name) {
  if (name == "BtnFinish") onDiamondRepair();
  if (name == "BtnFreeRepair") onVedioRepair();
  if (name == "BtnClose") hide();
}

void MaintainTimerDlg::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                             const MsgFacade::Action& action) {
  if (msgId == MsgFacade::MsgType::HideMaintainTimerDlg) {
    if (shownNow()) hide();
    return;
  }
  RepairCountdown::onMsg(msgId, body, action);
}

// Nothing is left to count: the dialog closes and the garage shows the car ready.
void MaintainTimerDlg::showCompleted() {
  hide();
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateCurCar);
}

void MaintainTimerDlg::noMoney(bool) { MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg); }
