// The small shop of a race: the two gold exchanges, without leaving the race.
// Opens on ShowInnerShop (the race HUD hands over its callback, run once the
// shop has opened); too few diamonds does nothing here.
#pragma once

#include "dialogs/popup_dialog.h"

class InnerShop : public PopupDialog {
 public:
  void show(Callback showCompleteEvent = nullptr) override;
  void commonClick(sl::Button& btn) override;

 protected:
  void build() override;
  void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

 private:
  void updateBalance();
};
