// ProfilePopup: the base of the dialogs both scenes hold as objects of their
// own. It listens on the message bus from creation, so a screen opens it with
// a message and needs no reference to it; it starts hidden, routes every
// button of its layout to onButton by the button's name, and finds its
// elements by child path.
#pragma once

#include <string>
#include <string_view>

#include "core/bus/msg_facade.h"
#include "garage/ui/base_ui.h"
#include "platform/core/scene_object.h"

namespace sl {
class Text;
}

class ProfilePopup : public BasePopupUI, public MsgMediator {
 public:
  // A show while shown or showing is ignored, so a screen that opens the dialog
  // itself and the dialog's own message never open it twice.
  void show(Callback showCompleteEvent = nullptr) override;
  bool shownNow() const { return isShow && object().activeSelf(); }

  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

  // A button of the layout, by name (public: tests and scripts press them).
  virtual void onButton(const std::string& name) = 0;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

  // Bus messages: the default opens the dialog on its own message.
  virtual void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action);
  // The message that opens the dialog (none: opened only by code).
  virtual bool opensOn(MsgFacade::MsgType) const { return false; }
  // Called once before the dialog first hides itself: find elements here.
  virtual void created() {}

  sl::SceneObject* at(std::string_view path) const { return object().find(path); }
  template <class T>
  T* get(std::string_view path) const {
    sl::SceneObject* o = at(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  void setText(std::string_view path, std::string_view text) const;
  void setShown(std::string_view path, bool on) const;
  // Shows a one-line message to the player (the platform's toast).
  static void toast(const std::string& text);

 private:
  void bindButtons();
};
