// BaseUI and BasePopupUI: every screen panel and popup dialog derives from one of
// them. They give all screens one show/hide protocol with one-shot completion
// callbacks; the animations themselves are the AnimatorControler elements of
// the panel's subtree, which report back when the last of them has finished.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace sl {
class Transform;
}
class AnimatorControler;

// A panel is at rest hidden (object inactive, isShow and isDelay false),
// showing (isShow, isDelay until the show animation ends), shown (isShow), or
// hiding (isShow, isDelay, object still active until the hide animation ends).
class BaseUI : public sl::Component {
 public:
  using Callback = std::function<void()>;

  bool isShow = false;   // from show until the hide animation has ended
  bool isDelay = false;  // a show or hide animation is running
  sl::Transform* trans = nullptr;
  // Every animated element of the subtree, collected once on the first show
  // (empty optional until then): elements added later take no part.
  std::optional<std::vector<sl::Ref<AnimatorControler>>> AnimatorControlerList;
  Callback hideEvent;
  Callback showEvent;

  // Activates the panel and plays its show animation; a non-null callback
  // replaces the stored one and runs once when the animation ends.
  virtual void show(Callback showCompleteEvent = nullptr);
  // Plays the hide animation, then deactivates the panel and runs the stored
  // callback once. On an inactive panel it only stores the callback.
  virtual void hide(Callback hideCompleteEvent = nullptr);
  virtual void PlayShowAnimation();
  virtual void ShowAnimationEnd();
  virtual void PlayHideAnimation();
  virtual void HideAnimationEnd();
  // Debug: re-collects the elements and replays the show animation, leaving
  // isShow and the callbacks alone.
  virtual void testShowAnim();

  // Appends the element of `parent`, then those of its subtree depth-first.
  void AddAnimatorControlerList(sl::Transform& parent);
  void setShowEvent(Callback showCompleteEvent) { showEvent = std::move(showCompleteEvent); }
  void setHideEvent(Callback hideCompleteEvent) { hideEvent = std::move(hideCompleteEvent); }

 private:
  void collectElements();
};

// A modal dialog: a full-screen dimming layer and hit area behind it, both
// optional, shown with the dialog and gone as soon as it starts hiding.
class BasePopupUI : public BaseUI {
 public:
  // Fields: "maskBg" (path of an Image), "maskButton" (path of a Button).
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::Image> maskBg;
  sl::Ref<sl::Button> maskButton;

  void show(Callback showCompleteEvent = nullptr) override;
  void hide(Callback hideCompleteEvent = nullptr) override;

 private:
  void setMasks(bool on);
};
