/*
 * Turns touches and device tilt into the values the car reads. A touch sets the target input's
 * pressed flag and raises its events, and a ramp run each frame moves the value; tilt writes the
 * two steer inputs directly, with no ramp. Both ask the race's guide first, since a forced step
 * can hold input back and is hidden once the player has done what it waits for.
 */
#include "vehicle/car_input.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/time.h"
#include "platform/ui/widgets.h"
#include "vehicle/device_input.h"
#include "vehicle/race_context.h"

namespace {
constexpr float kTiltDeadZone = 0.05f;  // g: tilts within this give no steering
}  // namespace

RaceContext& XCarInput::race() {
  if (!race_) race_ = &RaceContext::of(world());
  return *race_;
}

void XCarInput::readFields(sl::FieldReader& r) {
  r.field("maxValue", maxValue);
  r.field("inputValue", inputValue);
}

// ---- on-screen button --------------------------------------------------------

void XCarButtonInput::readFields(sl::FieldReader& r) {
  XCarInput::readFields(r);
  r.field("mainInput", mainInput);
  r.field("deltaPerSecond", deltaPerSecond);
  r.field("simulate", simulate);
}

// Follows one link only: a mainInput set on the target itself is not looked at.
XCarInput* XCarButtonInput::target() { return mainInput ? mainInput.get() : this; }

void XCarButtonInput::start() {
  if (!mainInput) mainInput = ref<XCarInput>();
}

bool XCarButtonInput::isInteractable() const {
  if (const auto* widget = object().getComponent<sl::Selectable>()) return widget->isInteractable();
  return interactable;
}

void XCarButtonInput::onTouchDown() {
  XCarInput* in = target();
  CarGuideLink& guide = race().guide();
  if (guide.forceGuiding()) {
    if (!isInteractable()) return;
    in->pressed = true;
    // The Drift step stays up until touch mode, brake and steer all report true; any other forced
    // step is hidden by one accepted touch.
    if (guide.curGuideType() != CarGuideLink::Drift)
      guide.hideGuide();
    else if (guide.touchMode() && guide.playerBrakePressed() && guide.playerSteerPressed())
      guide.hideGuide();
  }
  in->pressed = true;
  // With simulate on, the value is left to ramp(). Otherwise it is written before the event, so
  // listeners read the new value.
  if (!simulate) in->inputValue = in->maxValue;
  in->FirePressDown();
}

void XCarButtonInput::onTouchUp() {
  XCarInput* in = target();
  in->pressed = false;
  if (!simulate) in->inputValue = 0;
  in->FirePressUp();
}

void XCarButtonInput::update() { ramp(sl::Time::deltaTime()); }

// With maxValue 1, deltaPerSecond 2 and a frame of 0.1 s the step is 0.2, so a full press takes
// about half a second. The clamps stop overshoot and, with simulate off, hold the value at the end
// a touch has already moved it to.
void XCarButtonInput::ramp(float t) {
  XCarInput* in = target();
  float v = in->inputValue;
  const float m = in->maxValue;
  // Toward maxValue while held, back toward 0 when released (a negative
  // maxValue ramps the other way).
  const float step = (m < 0 ? -deltaPerSecond : deltaPerSecond) * t;
  if (in->pressed) {
    v += step;
    if ((m > 0 && v > m) || (m < 0 && v < m)) v = m;
  } else {
    v -= step;
    if ((m > 0 && v < 0) || (m < 0 && v > 0)) v = 0;
  }
  in->inputValue = v;
}

// ---- tilt --------------------------------------------------------------------

void XCarTiltInput::readFields(sl::FieldReader& r) {
  XCarInput::readFields(r);
  r.field("leftInput", leftInput);
  r.field("rightInput", rightInput);
  r.field("deltaPerSecond", deltaPerSecond);
}

void XCarTiltInput::update() { applyTilt(CarDeviceInput::tiltX()); }

void XCarTiltInput::applyTilt(float x) {
  XCarInput* left = leftInput.get();
  XCarInput* right = rightInput.get();
  auto set = [](XCarInput* in, float v) {
    if (in) in->inputValue = v;
  };
  CarGuideLink& guide = race().guide();
  const bool forced = guide.forceGuiding();
  const int32_t step = forced ? guide.curGuideType() : CarGuideLink::None;
  if (forced && step >= CarGuideLink::None && step <= CarGuideLink::SelectControl) {
    set(left, 0);
    set(right, 0);
    return;
  }
  bool steered = true;
  // A tilt of 0.3 with deltaPerSecond 2 steers 0.6; from 0.5 on, a maxValue of 1 caps it. The
  // other side is zeroed in the same frame so that left and right do not act together.
  if (x > kTiltDeadZone) {
    set(right, right ? std::min(x * deltaPerSecond, right->maxValue) : 0);
    set(left, 0);
  } else if (x < -kTiltDeadZone) {
    set(left, left ? std::min(-x * deltaPerSecond, left->maxValue) : 0);
    set(right, 0);
  } else {
    set(left, 0);
    set(right, 0);
    steered = false;
  }
  // Direction needs only a tilt past the dead zone; Drift needs the brake as well.
  if (forced && steered &&
      (step == CarGuideLink::Direction || (step == CarGuideLink::Drift && guide.playerBrakePressed())))
    guide.hideGuide();
}

// ---- key-code holder -----------------------------------------------------------

void XInputDevice::readFields(sl::FieldReader& r) {
  r.field("input", input);
  r.field("keycode", keycode);
}

void XInputDevice::start() {
  if (!input) {
    if (auto* b = object().getComponent<XCarButtonInput>()) input = b->ref<XCarButtonInput>();
  }
}

void XInputDevice::update() { setEnabled(false); }
