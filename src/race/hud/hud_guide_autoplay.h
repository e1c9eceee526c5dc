// --autoplay through the tutorial: a reader that waits a moment on each forced
// step, then gives the input the step asks for as a player would, by touches
// on the buttons the hands point at (and tilt in tilt mode) fed to the input
// module, so the step is dismissed through the same path a finger takes.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {
class SceneObject;
}
class GameUI;
class HudGuideView;

class GuideAutoplay : public sl::Component {
 public:
  static constexpr float kReadTime = 1.2f;       // real seconds a step is looked at first
  static constexpr float kHoldTime = 0.3f;       // real seconds a press is held
  static constexpr float kDriftHoldTime = 1.2f;  // the drift's brake and steering, into the bend
  static constexpr float kTilt = 0.35f;          // g of a tilt answer
  static constexpr int kFingers = 2;

 protected:
  void update() override;

 private:
  // Reading: a step is up, not answered yet. Holding: fingers (and tilt) are
  // down. Released: the step should be gone; if it stays, it is read again.
  enum class State { Idle, Reading, Holding, Released };

  // bend: the side of the turn ahead (+1 right), for the drift.
  void answer(GameUI& hud, int32_t step, int bend);
  void press(sl::SceneObject* set, const char* button);
  void releaseAll();

  State state_ = State::Idle;
  int32_t step_ = -1;
  float since_ = 0;  // real seconds in the state
  int fingers_ = 0;
  sl::Vec2 fingerAt_[kFingers]{};
  bool tilted_ = false;
};
