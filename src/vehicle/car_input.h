// The car's virtual inputs: a value and a pressed flag with press and release
// events. On-screen buttons, the tilt sensor, the keyboard and the AI driver
// write them; the car controller only ever reads them.
#pragma once

#include "core/helpers/multicast_event.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_events.h"

class RaceContext;

// Base of every input: what the car reads each physics step.
class XCarInput : public sl::Component {
 public:
  // Listeners get the input that was pressed or released.
  using PressDelegate = MulticastEvent<XCarInput*>;

  float maxValue = 1;    // value reached when fully pressed; may be negative
  float inputValue = 0;  // what the car reads
  bool pressed = false;  // button held
  PressDelegate OnPressDown;
  PressDelegate OnPressUp;

  // Raise the events with this input as sender (nothing without listeners).
  void FirePressDown() { OnPressDown.raise(this); }
  void FirePressUp() { OnPressUp.raise(this); }

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override { race(); }
  // The race's context (the tutorial guide), found when the input is created.
  RaceContext& race();

 private:
  RaceContext* race_ = nullptr;
};

// An on-screen button. Its touches drive `mainInput` (itself unless set), so a
// second nitro button can drive the first one's input. The value ramps at
// `deltaPerSecond` each frame towards maxValue while pressed and back to 0
// when released; with `simulate` off it also jumps on touch-down and touch-up.
class XCarButtonInput : public XCarInput, public sl::PointerDownHandler, public sl::PointerUpHandler {
 public:
  sl::Ref<XCarInput> mainInput;
  float deltaPerSecond = 2;
  bool simulate = true;

  // Touches on the button's screen area (and the keyboard).
  void onTouchDown();
  void onTouchUp();
  void onPointerDown(sl::PointerEventData&) override { onTouchDown(); }
  void onPointerUp(sl::PointerEventData&) override { onTouchUp(); }
  // Whether the button's own UI button (a widget on the same object) takes
  // touches; a forced tutorial step ignores touches on one that does not.
  // Without a widget, `interactable` decides.
  bool interactable = true;
  bool isInteractable() const;

  XCarInput* target();
  void readFields(sl::FieldReader& r) override;
  // One frame of the ramp (public so tests can step it with a chosen time).
  void ramp(float frameTime);

 protected:
  void start() override;
  void update() override;
};

// The accelerometer's steering: writes the two steer inputs every frame from
// the device's x reading (in g). Its own value and pressed flag are unused.
class XCarTiltInput : public XCarInput {
 public:
  sl::Ref<XCarInput> leftInput, rightInput;
  float deltaPerSecond = 2;  // gain from tilt (g) to steer value

  void readFields(sl::FieldReader& r) override;
  // One frame with the reading `x` (public so tests can feed readings).
  void applyTilt(float x);

 protected:
  void update() override;
};

// Written directly by the AI driver.
class XAICarInput : public XCarInput {};

// A button input with a key code. It has no behaviour of its own: it turns
// itself off on its first frame (desktop keys go through XCarKeyboardInput).
class XInputDevice : public sl::Component {
 public:
  sl::Ref<XCarButtonInput> input;
  int keycode = 0;

  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
  void update() override;
};
