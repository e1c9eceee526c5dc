// UIMainMenu: the title panel the garage shows when a run starts, with its
// start and settings buttons. While it is shown the back key brings up the
// platform's exit prompt (saving the profile first).
#pragma once

#include "core/bus/msg_facade.h"
#include "garage/ui/base_ui.h"

class UIMainMenu : public BaseUI, public MsgMediator {
 public:
  // The start button works this long after show even when the show animation
  // never reports its end.
  static constexpr float kStartUnlockSeconds = 2;

  void show(Callback cb = nullptr) override;
  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;
  // Unregisters from the bus (the garage calls it before loading a race).
  void removeMsgListener();
  void onStart();
  void onSetting();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  unsigned showCount_ = 0;  // a late unlock from an earlier show does nothing
};
