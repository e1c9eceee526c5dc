// Pointer events of the UI and the interfaces components implement to get them.
// A touch (or the mouse as one finger) hits the front-most raycast target under
// it; each event then goes to the first object, from the hit one up through its
// parents, with an enabled component that handles that event:
//   down  - on press;   up - on release, to the object that got the down;
//   click - on release over the same click handler that was under the press
//           (and only if no other object took the touch as a drag);
//   begin drag / drag / end drag - once the touch has moved past a small
//           threshold, to the drag handler found at the press.
// EventTrigger offers the same events as callbacks to any element.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {

class SceneObject;
class UICanvas;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0};                // screen pixels, origin top-left, y down
  Vec2 delta{0};                   // screen pixels since the last event of this pointer
  Vec2 pressPosition{0};           // where it went down
  SceneObject* hit = nullptr;      // the raycast target under the pointer (may be null)
  SceneObject* pressed = nullptr;  // the object that took the down
  bool dragging = false;
  Vec2 canvasPosition{0};  // the same point in units of the pressed canvas (y up)
  float canvasScale = 1;   // screen pixels per canvas unit of that canvas
  // Screen pixels to canvas units (y up), for moving UI by a drag.
  Vec2 canvasDelta() const { return Vec2(delta.x, -delta.y) / canvasScale; }
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onBeginDrag(PointerEventData&) {}
  virtual void onDrag(PointerEventData& e) = 0;
  virtual void onEndDrag(PointerEventData&) {}
  // false: drag events start with the first move (sliders follow at once).
  virtual bool useDragThreshold() const { return true; }
};

// A multicast event: handlers are called in the order added; add returns an
// id for remove. Handlers added or removed while it fires take effect next time.
template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  int add(Fn f) {
    handlers_.push_back({next_, std::move(f)});
    return next_++;
  }
  void remove(int id) {
    for (auto& h : handlers_)
      if (h.id == id) h.fn = nullptr;
    if (!firing_) prune();
  }
  void clear() {
    for (auto& h : handlers_) h.fn = nullptr;
    if (!firing_) handlers_.clear();
  }
  bool empty() const {
    for (auto& h : handlers_)
      if (h.fn) return false;
    return true;
  }
  void invoke(Args... args) {
    firing_ = true;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i)
      if (handlers_[i].fn) {
        Fn f = handlers_[i].fn;  // the handler may remove itself
        f(args...);
      }
    firing_ = false;
    prune();
  }

 private:
  void prune() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
  }
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> handlers_;
  int next_ = 1;
  bool firing_ = false;
};

// Press, release, click and drag callbacks for any element (the showroom
// turntable, the match list). Fields: none; code subscribes.
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public DragHandler {
 public:
  UIEvent<PointerEventData&> onDown, onUp, onClick, onBeginDragEvent, onDragEvent, onEndDragEvent;

  void onPointerDown(PointerEventData& e) override { onDown.invoke(e); }
  void onPointerUp(PointerEventData& e) override { onUp.invoke(e); }
  void onPointerClick(PointerEventData& e) override { onClick.invoke(e); }
  void onBeginDrag(PointerEventData& e) override { onBeginDragEvent.invoke(e); }
  void onDrag(PointerEventData& e) override { onDragEvent.invoke(e); }
  void onEndDrag(PointerEventData& e) override { onEndDragEvent.invoke(e); }
};

}  // namespace sl
