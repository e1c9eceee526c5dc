/*
 * Shows the repair state of one car and starts its repair. Opening fixes the car index, then picks
 * a view: running if the car is being repaired, idle if it has wear, completed otherwise. A gold
 * payment switches to the running view, where the counting inherited from RepairCountdown takes
 * over. The views share the same elements, so each sets again what another may have hidden or
 * disabled.
 */
#include "dialogs/maintain/maintain_dlg.h"

#include "career/maintenance.h"
#include "core/config/read_only.h"
#include "core/helpers/tools.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

void MaintainDlg::created() {
  RepairCountdown::created();
  if (auto* b = get<sl::Button>("Panel/BtnRepair")) repairBtn = b->ref<sl::Button>();
  setText("Panel/BtnRepair/Price/Num", std::to_string(Maintenance::rules().goldRepairPrice));
}

// Opening shows where the current car stands; it never repairs by itself.
void MaintainDlg::show(Callback showCompleteEvent) {
  // A call while the dialog is up is dropped together with its callback, so the car cannot change
  // under an open dialog.
  if (shownNow()) return;
  // Set before a view is chosen, because the checks and views below work on car_ and not on the
  // profile's current car.
  car_ = LocalDB::curCarIdx;
  inRace = world().scenes().activeScene() != XReadOnly::GARAGE_SCENE_NAME;
  ProfilePopup::show(std::move(showCompleteEvent));
  setShown("Panel/BtnNext", inRace);
  setShown("Panel/BtnClose", !inRace);
  if (Maintenance::isRepairing(car_))
    showRunning();
  else if (Maintenance::wear(car_) > 0)
    showIdle();
  else
    showCompleted();
}

// The bar shows the condition left, not the wear: at wear 30 it gets MAX_MAINTAIN_NUM minus 30.
void MaintainDlg::showCondition() {
  const int wear = Maintenance::wear(car_);
  setText("Panel/Wear", "WEAR " + std::to_string(wear) + "%");
  if (UIProgressBar* p = maintainProgress.get())
    p->setValueNoTween(float(XReadOnly::MAX_MAINTAIN_NUM - wear), true);
}

// Worn and not in the workshop: every way to repair is offered.
void MaintainDlg::showIdle() {
  repairing = false;
  showCondition();
  setText("Panel/State", Maintenance::needsRepair(car_) ? "Repair the car before its next race"
                                                        : "Repair now to keep the car in shape");
  // The time a gold repair will take.
  setText("Panel/Time", Tools::convertToHourTime(int64_t(Maintenance::rules().repairSeconds) * 1000));
  // With a repair time of zero there is nothing to announce, so the text is hidden.
  setShown("Panel/Time", Maintenance::rules().repairSeconds > 0);
  setShown("Panel/BtnRepair", true);
  // Needed because showCompleted leaves this button visible but disabled.
  if (sl::Button* b = repairBtn.get()) b->setInteractable(true);
  setShown("Panel/BtnFinish", true);
  setShown("Panel/BtnFreeRepair", freeRepairOffered());
  setShown(lightPath_, false);
}

void MaintainDlg::showRunning() {
  setText("Panel/State", "Repair in progress");
  setText("Panel/Wear", "IN THE WORKSHOP");
  setShown("Panel/Time", true);
  setShown("Panel/BtnRepair", false);
  setShown("Panel/BtnFinish", true);
  setShown("Panel/BtnFreeRepair", freeRepairOffered());
  startCounting();
}

void MaintainDlg::showCompleted() {
  setText("Panel/Wear", "WEAR 0%");
  setText("Panel/State", "The car is in top shape");
  setText("Panel/Time", "00:00:00");
  setShown("Panel/Time", true);
  setShown("Panel/BtnRepair", true);
  if (sl::Button* b = repairBtn.get()) b->setInteractable(false);
  setShown("Panel/BtnFinish", false);
  setShown("Panel/BtnFreeRepair", false);
  setShown(lightPath_, false);
  if (UIProgressBar* p = maintainProgress.get()) p->setValueNoTween(float(XReadOnly::MAX_MAINTAIN_NUM), true);
}

void MaintainDlg::onGoldRepair() {
  // Only NoMoney ends here; any other outcome goes on to the running view.
  if (Maintenance::startGoldRepair(car_) == Maintenance::Outcome::NoMoney) {
    noMoney(false);
    return;
  }
  showRunning();
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
}

// The flag only picks the toast's wording in a race; in the garage either shortfall opens the shop
// with the same message.
void MaintainDlg::noMoney(bool diamonds) {
  if (inRace)
    toast(diamonds ? "diamond not enough" : "gold not enough");
  else
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg);
}

void MaintainDlg::onNext() {
  // Hidden first, so the upgrade dialog is requested after this one has been told to close.
  hide();
  MsgFacade::sendMsg(MsgFacade::MsgType::ShowUpgradeCar);
}

// BtnFinish and BtnFreeRepair lead to inherited methods; a name not listed here does nothing.
void MaintainDlg::onButton(const std::string& name) {
  if (name == "BtnRepair") onGoldRepair();
  if (name == "BtnFinish") onDiamondRepair();
  if (name == "BtnFreeRepair") onVedioRepair();
  if (name == "BtnNext") onNext();
  if (name == "BtnClose") hide();
}
