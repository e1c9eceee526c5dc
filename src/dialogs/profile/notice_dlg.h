// NoticeDlg: shows a notice text ("Panel/Text"), or "No Message" without one.
// Opened by MsgType::ShowNoticeDlg with a string body or none.
#pragma once

#include <optional>
#include <string>

#include "dialogs/profile_popup.h"

class NoticeDlg : public ProfilePopup {
 public:
  static constexpr const char* kNoMessage = "No Message";
  static constexpr size_t kMaxChars = 2000;  // longer notices are cut

  void show(Callback showCompleteEvent = nullptr) override;
  void setNoticeData(const std::optional<std::string>& data);
  void onButton(const std::string& name) override;

 protected:
  void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) override;
};
