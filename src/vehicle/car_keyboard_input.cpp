#include "vehicle/car_keyboard_input.h"

#include "platform/core/fields.h"
#include "vehicle/device_input.h"

namespace {
void pollBinding(XCarKeyboardInput::Binding& b) {
  bool held = false;
  for (const std::string& k : b.keys) held = held || CarDeviceInput::keyHeld(k.c_str());
  if (held == b.held) return;
  b.held = held;
  XCarButtonInput* button = b.button.get();
  if (!button) return;
  if (held)
    button->onTouchDown();
  else
    button->onTouchUp();
}
}  // namespace

void XCarKeyboardInput::readFields(sl::FieldReader& r) {
  r.field("steerLeft", steerLeft.button);
  r.field("steerRight", steerRight.button);
  r.field("brake", brake.button);
  r.field("nitro", nitro.button);
  r.field("steerLeftKeys", steerLeft.keys);
  r.field("steerRightKeys", steerRight.keys);
  r.field("brakeKeys", brake.keys);
  r.field("nitroKeys", nitro.keys);
}

void XCarKeyboardInput::poll() {
  pollBinding(steerLeft);
  pollBinding(steerRight);
  pollBinding(brake);
  pollBinding(nitro);
}
