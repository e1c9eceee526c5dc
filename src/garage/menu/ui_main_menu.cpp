/*
 * Turns taps on the title panel and the back key into bus messages, a profile save and SDK calls.
 * Awake registers the panel on the bus and hooks up its buttons; each show starts an unlock timer
 * that clears isDelay, the flag onStart obeys. Taking the panel off the bus silences only the back
 * key, because the buttons call their methods directly.
 */
#include "garage/menu/ui_main_menu.h"

#include "core/helpers/delay_invoke.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

void UIMainMenu::awake() {
  MsgFacade::registorMediator(this);
  sl::Ref<UIMainMenu> self = ref<UIMainMenu>();
  // The layout sits under this object; its buttons are found anywhere below.
  std::vector<sl::Button*> buttons;
  object().getComponentsInChildren<sl::Button>(buttons, true);
  for (sl::Button* b : buttons) {
    if (b->object().name() == "BtnStart")
      b->onClick.add([self](sl::Button&) {
        // The handler resolves its reference at tap time, so it does nothing when the panel is
        // gone.
        if (UIMainMenu* m = self.get()) m->onStart();
      });
    else if (b->object().name() == "BtnSetting")
      b->onClick.add([self](sl::Button&) {
        if (UIMainMenu* m = self.get()) m->onSetting();
      });
  }
}

void UIMainMenu::onDestroy() { removeMsgListener(); }

void UIMainMenu::show(Callback cb) {
  BaseUI::show(std::move(cb));
  OrvexSdk::Instance().CloseBanner();
  // Only the newest show may unlock. With shows at 0 s and 1 s, the first timer fires at 2 s
  // holding 1 against a count of 2 and is ignored; the second unlocks at 3 s.
  const unsigned shown = ++showCount_;
  DelayInvoke::delayDo(
      [self = ref<UIMainMenu>(), shown] {
        if (UIMainMenu* m = self.get(); m && m->showCount_ == shown) m->isDelay = false;
      },
      kStartUnlockSeconds);
}

// The back key means "leave the game" only while the title is up; elsewhere
// the garage takes it a level back.
void UIMainMenu::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action&) {
  if (msgId != MsgFacade::MsgType::OnBack || !isShow || !object().activeInHierarchy()) return;
  LocalDB::save();
  OrvexSdk::Instance().OnExit();
}

void UIMainMenu::removeMsgListener() { MsgFacade::removeMediator(this); }

void UIMainMenu::onStart() {
  if (isDelay) return;
  hide(nullptr);
  MsgFacade::sendMsg(LocalDB::hasForceGuide ? MsgFacade::MsgType::ShowGuideScene
                                            : MsgFacade::MsgType::ShowGarage);
}

void UIMainMenu::onSetting() { MsgFacade::sendMsg(MsgFacade::MsgType::ShowSettingDlg); }
