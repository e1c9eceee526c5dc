/*
 * Connects a popup to the message bus and gives it null-tolerant access to its own widgets. awake
 * registers the dialog, routes its buttons to commonClick, lets the subclass build and then
 * deactivates the object. From then until onDestroy, messages reach onMessage even while the
 * dialog is hidden.
 */
#include "dialogs/popup_dialog.h"

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

void PopupDialog::awake() {
  MsgFacade::registorMediator(this);
  std::vector<sl::Button*> buttons;
  object().getComponentsInChildren<sl::Button>(buttons, true);
  // Runs before build, so buttons created there are not covered and need their own handlers. The
  // mask button is left out.
  for (sl::Button* b : buttons)
    if (b != maskButton.get()) b->onClick.add([this](sl::Button& btn) { commonClick(btn); });
  build();
  // At rest a dialog is hidden; it was active only to be set up.
  if (!isShow) object().setActive(false);
}

// The bus was given this pointer in awake, so it must be taken back before the object is gone.
void PopupDialog::onDestroy() { MsgFacade::removeMediator(this); }

void PopupDialog::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                            const MsgFacade::Action& action) {
  onMessage(msgId, body, action);
}

sl::SceneObject* PopupDialog::child(std::string_view path) const { return object().find(path); }

void PopupDialog::setText(std::string_view path, std::string_view text) const {
  if (sl::SceneObject* o = child(path))
    if (auto* t = o->getComponent<sl::Text>()) t->setText(text);
}

void PopupDialog::setShown(std::string_view path, bool shown) const {
  if (sl::SceneObject* o = child(path)) o->setActive(shown);
}

void PopupDialog::setClickable(std::string_view path, bool clickable) const {
  if (sl::SceneObject* o = child(path))
    if (auto* b = o->getComponent<sl::Button>()) b->setInteractable(clickable);
}

void PopupDialog::setSprite(std::string_view path, const std::string& sprite) const {
  if (sl::SceneObject* o = child(path))
    if (auto* i = o->getComponent<sl::Image>()) i->setSprite(sprite);
}

std::string groupedNumber(int n) {
  // Widened before negating, since the lowest int has no positive counterpart in int.
  std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: in 25000 that is at i = 2,
    // giving "25,000". The i > 0 test keeps 100 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}
