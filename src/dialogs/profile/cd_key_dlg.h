// CDKeyDlg: the gift-code entry. Codes are redeemed by an online service this
// game does not have, so a well-formed code is handed on and the dialog says
// plainly that it cannot be confirmed, instead of waiting for an answer that
// never comes. Opened by MsgType::ShowCDKeyDlg.
#pragma once

#include "dialogs/profile_popup.h"

class CDKeyDlg : public ProfilePopup {
 public:
  static constexpr float kConfirmPause = 1;  // seconds the confirm button rests after a press
  static constexpr const char* kOffline =
      "Gift codes are redeemed online. This game has no online service, so the code cannot be confirmed.";

  void show(Callback showCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;

 protected:
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowCDKeyDlg; }
  void created() override;

 private:
  void onConfirm();
};
