// ChangeNameDlg: types a new driver name ("Panel/Input"); "Submit" keeps it
// when it is a name a player can have, and says what is wrong otherwise.
#pragma once

#include "dialogs/profile_popup.h"

class ChangeNameDlg : public ProfilePopup {
 public:
  void show(Callback showCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;

 protected:
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowChangeNameDlg; }
};
