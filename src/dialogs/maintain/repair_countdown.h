// RepairCountdown: what the repair dialog and the countdown dialog share: the
// running repair's bar and HH:MM:SS timer read from the profile's clock (so a
// repair keeps running while the game is closed), finishing it with diamonds or
// a video, and completing it.
#pragma once

#include "dialogs/profile_popup.h"
#include "platform/core/ref.h"

class UIProgressBar;
namespace sl {
class Button;
class Text;
}  // namespace sl

class RepairCountdown : public ProfilePopup {
 public:
  // Elements (child paths under the dialog): "Panel/Progress" (the bar, with
  // its "Light"), "Panel/Time", "Panel/BtnFinish" (its price in "Price/Num"),
  // "Panel/BtnFreeRepair".
  sl::Ref<sl::Button> finishBtn, freeRepairBtn;
  sl::Ref<UIProgressBar> maintainProgress;
  sl::Ref<sl::Text> maintainTime;
  bool repairing = false;
  float repairTime = 0;  // seconds left of the running repair

  // The car's repair is over: if the dialog shows that car, it stops counting,
  // shows the finished state and counts the repair for the missions; in any
  // case the car's wear and repair start are reset. Below 0: the current car.
  virtual void repairComplete(int carIdx);
  void onDiamondRepair();
  void onVedioRepair();
  int shownCar() const { return car_; }

 protected:
  void created() override;
  void update() override;
  void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) override;

  // Starts counting the current car's running repair down.
  void startCounting();
  void showCountdown();
  // The day's free repairs are not used up and the last race offered one.
  static bool freeRepairOffered();
  // The dialog's own look once the repair is done.
  virtual void showCompleted() = 0;
  // The player lacks `diamonds`: the shop in the garage, a toast in a race.
  virtual void noMoney(bool diamonds) = 0;
  const char* lightPath_ = "Panel/Progress/Light";
  int car_ = 0;
};
