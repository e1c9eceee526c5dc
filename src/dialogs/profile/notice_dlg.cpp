/*
 * Shows one notice as unstyled text. The message opens the dialog first and then sets its text, so
 * each notice replaces the one before.
 */
#include "dialogs/profile/notice_dlg.h"

#include <algorithm>
#include <any>

#include "core/global/xglobal.h"
#include "platform/ui/graphics.h"

void NoticeDlg::show(Callback showCompleteEvent) {
  ProfilePopup::show(std::move(showCompleteEvent));
  // Opening the dialog marks the notice as seen, even when there is no text to show.
  XGlobal::hasNotice = false;
}

// Shown as plain text: a notice never styles itself through the text's tags.
void NoticeDlg::setNoticeData(const std::optional<std::string>& data) {
  if (auto* t = get<sl::Text>("Panel/Text")) {
    t->richText = false;
    if (!data) {
      t->setText(kNoMessage);
      return;
    }
    // Cut on a character boundary.
    size_t n = std::min(data->size(), kMaxChars);
    while (n < data->size() && n > 0 && (static_cast<unsigned char>((*data)[n]) & 0xC0) == 0x80) --n;
    // The limit counts bytes, not characters. If byte 2000 continues a UTF-8 character, n has
    // moved back to that character's first byte, so the whole character is dropped.
    t->setText(std::string_view(*data).substr(0, n));
  }
}

void NoticeDlg::onButton(const std::string& name) {
  if (name == "Close") hide();
}

void NoticeDlg::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                      const MsgFacade::Action& action) {
  if (msgId != MsgFacade::MsgType::ShowNoticeDlg) return;
  show(action);
  // A body that is not a std::string gives null here and ends up as "No Message".
  const std::string* s = std::any_cast<std::string>(&body);
  setNoticeData(s ? std::optional<std::string>(*s) : std::nullopt);
}
