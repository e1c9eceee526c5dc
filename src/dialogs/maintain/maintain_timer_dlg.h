// MaintainTimerDlg: the garage's countdown of a running repair, shown while the
// showroom shows a car in the workshop; it can be finished at once for
// diamonds or by a video.
#pragma once

#include "dialogs/maintain/repair_countdown.h"

class MaintainTimerDlg : public RepairCountdown {
 public:
  void show(Callback showCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;

 protected:
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowMaintainTimerDlg; }
  void created() override;
  void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) override;
  void showCompleted() override;
  void noMoney(bool diamonds) override;
};
