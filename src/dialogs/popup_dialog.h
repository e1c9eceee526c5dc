// PopupDialog: a popup that opens itself from the message bus, so a screen
// that wants it sends a message instead of holding the dialog. It registers
// on the bus when its object first exists (the layout keeps it active for
// that) and then hides; every button of its tree reaches commonClick by its
// object's name.
#pragma once

#include <string>
#include <string_view>

#include "core/bus/msg_facade.h"
#include "garage/ui/base_ui.h"
#include "platform/core/scene_object.h"

namespace sl {
class Button;
class SceneObject;
}  // namespace sl

class PopupDialog : public BasePopupUI, public MsgMediator {
 public:
  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;
  // A button of the dialog was clicked (by its object's name).
  virtual void commonClick(sl::Button& btn) = 0;

  // Helpers on the dialog's own tree (paths from the dialog's object; a
  // missing element is left alone, so art may drop an ornament).
  sl::SceneObject* child(std::string_view path) const;
  void setText(std::string_view path, std::string_view text) const;
  void setShown(std::string_view path, bool shown) const;
  void setClickable(std::string_view path, bool clickable) const;
  void setSprite(std::string_view path, const std::string& sprite) const;
  // The component T on the element at `path`, or an empty reference.
  template <class T>
  sl::Ref<T> refAt(std::string_view path) const {
    sl::SceneObject* o = child(path);
    T* c = o ? o->getComponent<T>() : nullptr;
    return c ? c->template ref<T>() : sl::Ref<T>();
  }

 protected:
  void awake() override;
  void onDestroy() override;
  // A bus message, while the dialog exists (shown or not).
  virtual void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                         const MsgFacade::Action& action) = 0;
  // Runs once in awake, before the dialog hides: find widgets, build rows.
  virtual void build() {}
};

// Text of a number with thousands separated ("25,000").
std::string groupedNumber(int n);
