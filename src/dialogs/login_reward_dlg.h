// The seven-day login reward: a calendar of the week's gifts with today's
// lit, the days already collected ticked, and the button that collects
// today's gift. Opens on ShowLoginRewardDlg.
#pragma once

#include <array>

#include "career/login_reward.h"
#include "dialogs/popup_dialog.h"

class LoginRewardDlg : public PopupDialog {
 public:
  LoginReward::Sets rewardSet{};                  // the designer's seven days
  std::array<sl::SceneObject*, 7> rewardItems{};  // "Day/Day 1" .. "Day/Day 7"

  void show(Callback showCompleteEvent = nullptr) override;
  // Refreshes the seven day panels from the profile.
  void updateRewardState();
  void commonClick(sl::Button& btn) override;

 protected:
  void build() override;
  void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

 private:
  void fillDay(int d);
  void swapButtons();
};
