/*
 * Checks a typed gift code, hands a well-formed one to XGlobal and reports in the status line. A
 * malformed code stops in onConfirm with its reason, shown both there and as a toast.
 */
#include "dialogs/profile/cd_key_dlg.h"

#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "dialogs/profile/player_text.h"
#include "platform/ui/widgets.h"

// There is no social page to open in this build.
void CDKeyDlg::created() { setShown("Panel/FaceBook", false); }

void CDKeyDlg::show(Callback showCompleteEvent) {
  // A repeated request while open is ignored along with its callback, so the current status stays.
  if (shownNow()) return;
  ProfilePopup::show(std::move(showCompleteEvent));
  setText("Panel/Status", "");
}

void CDKeyDlg::onConfirm() {
  auto* input = get<sl::InputField>("Panel/Input");
  const std::string typed = input ? input->text() : std::string();
  if (PlayerText::Problem p = PlayerText::codeProblem(typed); p != PlayerText::Problem::None) {
    setText("Panel/Status", PlayerText::message(p, false));
    toast(PlayerText::message(p, false));
    return;
  }
  if (auto* b = get<sl::Button>("Panel/Confirm")) {
    b->setInteractable(false);
    // The timer holds a reference, as the button may be gone when the second is over.
    sl::Ref<sl::Button> ref = b->ref<sl::Button>();
    DelayInvoke::delayDo(
        [ref] {
          if (sl::Button* btn = ref.get()) btn->setInteractable(true);
        },
        kConfirmPause);
  }
  XGlobal::getCDKeyReward(PlayerText::trimmed(typed));
  // Shown after every well-formed code, whatever getCDKeyReward does.
  setText("Panel/Status", kOffline);
}

void CDKeyDlg::onButton(const std::string& name) {
  if (name == "Confirm") onConfirm();
  if (name == "Btn-Close") {
    hide();
    MsgFacade::sendMsg(MsgFacade::MsgType::HideCDKeyDlg);
  }
}
