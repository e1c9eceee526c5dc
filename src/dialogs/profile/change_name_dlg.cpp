/*
 * Passes the typed name to PlayerText::renameDriver, which both checks and stores it, and closes
 * the dialog on success.
 */
#include "dialogs/profile/change_name_dlg.h"

#include "dialogs/profile/player_text.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

void ChangeNameDlg::show(Callback showCompleteEvent) {
  if (shownNow()) return;
  ProfilePopup::show(std::move(showCompleteEvent));
  setText("Panel/Current", "Now: " + LocalDB::getDriverName());
  setText("Panel/Status", "");
}

void ChangeNameDlg::onButton(const std::string& name) {
  if (name == "Close") hide();
  if (name != "Submit") return;
  auto* input = get<sl::InputField>("Panel/Input");
  // A missing input field is treated as an empty name.
  const PlayerText::Problem p = PlayerText::renameDriver(input ? input->text() : std::string());
  if (p != PlayerText::Problem::None) {
    const std::string why = PlayerText::message(p, true);
    setText("Panel/Status", why);
    toast(why);
    return;
  }
  // Emptied only after success; a refused name stays in the field to be corrected.
  if (input) input->setText("");
  // The driver profile and the leaderboard show the new name when they next open.
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  hide();
}
