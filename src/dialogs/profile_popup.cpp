/*
 * Connects a dialog to the message bus and to its buttons. awake registers it, binds the buttons
 * and then lets the subclass look up its elements; start hides it unless it is already showing,
 * and onDestroy takes it off the bus. In between, handleMsg passes each message to onMsg, which by
 * default answers the opening message with show and hands on the action as the completion
 * callback.
 */
#include "dialogs/profile_popup.h"

#include <vector>

#include "core/sdk/orvex_sdk.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

void ProfilePopup::awake() {
  MsgFacade::registorMediator(this);
  bindButtons();
  created();
}

// Hidden until asked for, after every element has been created with it.
void ProfilePopup::start() {
  if (!isShow) object().setActive(false);
}

void ProfilePopup::onDestroy() { MsgFacade::removeMediator(this); }

void ProfilePopup::show(Callback showCompleteEvent) {
  // Both conditions are needed: a dialog marked as shown whose object is inactive still goes
  // through the base show.
  if (isShow && object().activeSelf()) return;
  BasePopupUI::show(std::move(showCompleteEvent));
}

void ProfilePopup::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                             const MsgFacade::Action& action) {
  onMsg(msgId, body, action);
}

void ProfilePopup::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action& action) {
  if (opensOn(msgId)) show(action);
}

void ProfilePopup::bindButtons() {
  std::vector<sl::Button*> buttons;
  object().getComponentsInChildren(buttons, true);
  for (sl::Button* b : buttons) {
    // The listener holds a Ref and tests it on each click, so a click that arrives after the
    // dialog is gone does nothing.
    sl::Ref<ProfilePopup> self = ref<ProfilePopup>();
    b->onClick.add([self](sl::Button& clicked) {
      ProfilePopup* d = self.get();
      // Buttons wait while the dialog animates in or out.
      if (d && d->isShow && !d->isDelay) d->onButton(clicked.object().name());
    });
  }
}

void ProfilePopup::setText(std::string_view path, std::string_view text) const {
  if (auto* t = get<sl::Text>(path)) t->setText(text);
}

void ProfilePopup::setShown(std::string_view path, bool on) const {
  if (sl::SceneObject* o = at(path)) o->setActive(on);
}

void ProfilePopup::toast(const std::string& text) { OrvexSdk::Instance().Toast(text); }
