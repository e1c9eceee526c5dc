// MaintainDlg: the repair dialog of the garage's maintenance state and of the
// race scene. It shows the current car's condition and offers a gold repair
// (which then runs on its timer), finishing at once for diamonds, or a video.
#pragma once

#include "dialogs/maintain/repair_countdown.h"

class MaintainDlg : public RepairCountdown {
 public:
  // The race scene's copy (any scene but the garage): a shortfall is a toast,
  // and "Next" leads on to the upgrade dialog.
  bool inRace = false;

  // Elements beside RepairCountdown's: "Panel/BtnRepair" (price in
  // "Price/Num"), "Panel/Wear", "Panel/State", "Panel/BtnNext", "Panel/BtnClose".
  sl::Ref<sl::Button> repairBtn;

  void show(Callback showCompleteEvent = nullptr) override;
  void onGoldRepair();
  void onNext();
  void onButton(const std::string& name) override;

 protected:
  void created() override;
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowMaintainDlg; }
  void showCompleted() override;
  void noMoney(bool diamonds) override;

 private:
  void showIdle();
  void showRunning();
  void showCondition();
};
