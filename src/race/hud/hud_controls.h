// The desktop devices on the race HUD's virtual buttons: the keyboard (arrows
// or A/D steer, Space brakes and drifts, Left Shift or N fires nitro, Escape
// or P pauses, V switches the camera) and a game controller (left stick or
// d-pad steer, B or the left trigger brakes, A or the right trigger fires
// nitro, Start pauses, Y switches the camera). They press the buttons of the
// shown control set as a finger would, so the HUD shows them held. In tilt
// mode the steer keys and the stick tilt instead (the input module turns them
// into tilt). Losing the window's focus, or the app going to the background,
// pauses the race.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class XCarButtonInput;
class GameUI;

class HudControls : public sl::Component {
 public:
  static constexpr float kAxisPress = 0.35f;  // stick or trigger travel that counts as a press

  // One frame of device reading (public for tests).
  void poll();

 protected:
  void update() override { poll(); }

 private:
  struct Held {
    bool on = false;
    sl::Ref<XCarButtonInput> button;  // the button the press went to
  };
  void drive(Held& h, bool on, XCarButtonInput* button);
  Held steerL_, steerR_, brake_, nitro_;
};

void registerHudControls();
