// How animation clips reach values beyond a transform, and how they call code.
//
// AnimPropertyTarget: a component that lets clips drive its position (a UI
// rectangle's anchored position instead of the transform's), alpha or colour.
// AnimEventListener: a component that receives the named events of the clips
// played by the animator on its object. Register handlers by name:
//
//   class Door : public Component, public AnimEventListener {
//     void awake() override { onAnimEvent("Opened", [this](const AnimEvent&) { opened = true; }); }
//   };
//
// or override handleAnimEvent() to dispatch by hand. Names nobody handles are ignored.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sl {

enum class AnimProperty {
  Position,  // xyz of the element's own position notion (UI: anchored position)
  Alpha,     // x
  Color,     // rgba
};

class AnimPropertyTarget {
 public:
  virtual ~AnimPropertyTarget() = default;
  virtual bool animates(AnimProperty p) const = 0;
  virtual Vec4 animValue(AnimProperty p) const = 0;
  virtual void setAnimValue(AnimProperty p, const Vec4& v) = 0;
  // Among several targets on one object, clips drive the highest (a group's
  // alpha before a graphic's).
  virtual int animPriority() const { return 0; }
};

// One event of a clip: its name and the argument the designer gave it.
struct AnimEvent {
  std::string name;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  float time = 0;  // seconds into the clip
};

class AnimEventListener {
 public:
  virtual ~AnimEventListener() = default;
  using Handler = std::function<void(const AnimEvent&)>;

  // Runs the handler registered under the event's name, if any.
  virtual void handleAnimEvent(const AnimEvent& e) {
    for (auto& [name, fn] : animHandlers_)
      if (name == e.name) fn(e);
  }

 protected:
  // A later registration under the same name replaces the earlier one.
  void onAnimEvent(std::string name, Handler fn) {
    for (auto& [n, f] : animHandlers_)
      if (n == name) {
        f = std::move(fn);
        return;
      }
    animHandlers_.emplace_back(std::move(name), std::move(fn));
  }

 private:
  std::vector<std::pair<std::string, Handler>> animHandlers_;
};

}  // namespace sl
