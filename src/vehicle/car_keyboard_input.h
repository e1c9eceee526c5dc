// Desktop driving keys: presses and releases the car's on-screen buttons as
// the keys go down and up, so the keyboard gets the same ramps and events as
// a touch. Arrows or A/D steer, Space brakes (and so drifts), Shift or N
// fires nitro.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "vehicle/car_input.h"

class XCarController;

class XCarKeyboardInput : public sl::Component {
 public:
  struct Binding {
    sl::Ref<XCarButtonInput> button;
    std::vector<std::string> keys;
    bool held = false;
  };
  Binding steerLeft{{}, {"Left", "A"}};
  Binding steerRight{{}, {"Right", "D"}};
  Binding brake{{}, {"Space"}};
  Binding nitro{{}, {"Left Shift", "Right Shift", "N"}};

  void readFields(sl::FieldReader& r) override;
  // One frame of key reading (public for tests).
  void poll();

 protected:
  void update() override { poll(); }
};

// Gives `car` four on-screen buttons under `controls` (BtnL, BtnR, BtnBrake,
// BtnNitro) bound to its inputs, and the desktop keys on them.
XCarKeyboardInput* bindDesktopControls(XCarController& car, sl::SceneObject& controls);
