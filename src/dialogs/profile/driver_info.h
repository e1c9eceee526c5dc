// DriverInfo: the driver profile: career (matches with a star), stars, cars
// owned and achievements, each as current / total, and the driver's name with
// a rename field (a VIP privilege). MsgType::ShowDriverInfo opens it, or
// closes it when it is open (the garage's profile button toggles).
#pragma once

#include "dialogs/profile_popup.h"

class DriverInfo : public ProfilePopup {
 public:
  int curMatch = 0, totalMatch = 0, curStar = 0, totalStar = 0;
  int curCar = 0, totalCar = 0, curAchieve = 0, totalAchieve = 0;

  // Elements: "Panel/Career/Value", "Panel/Star/Value", "Panel/Car/Value",
  // "Panel/Achieve/Value" (careerTxt, starTxt, carTxt, achieveTxt),
  // "Panel/Name" (driverTxt), "Panel/Input" (inputTxt), "Panel/Status".
  void show(Callback showCompleteEvent = nullptr) override;
  void hide(Callback hideCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;
  // Counts the profile's progress into the eight counters.
  void count();

 protected:
  void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) override;

 private:
  void onChangeName();
  void fill();
};
