/*
 * Turns held keys into touches on the car's buttons. Each poll compares a binding's keys with the
 * state it last saw and calls the button only on a change. bindDesktopControls() gives the same
 * four buttons to the car as its inputs and to the key bindings that press them.
 */
#include "vehicle/car_keyboard_input.h"

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "vehicle/car_controller.h"
#include "vehicle/device_input.h"

namespace {
void pollBinding(XCarKeyboardInput::Binding& b) {
  bool held = false;
  for (const std::string& k : b.keys) held = held || CarDeviceInput::keyHeld(k.c_str());
  // Keys of one binding act as one: with Left held, pressing A changes nothing, and the release
  // comes when both are up. Without this return a held key would raise a press event on every
  // poll.
  if (held == b.held) return;
  // Recorded even without a button, so one assigned while the key is down gets no touch until the
  // held state changes.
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

namespace {
XCarButtonInput* makeButton(sl::SceneObject& parent, const char* name) {
  return parent.world().createObject(name, &parent.transform())->addComponent<XCarButtonInput>();
}
}  // namespace

XCarKeyboardInput* bindDesktopControls(XCarController& car, sl::SceneObject& controls) {
  XCarButtonInput* left = makeButton(controls, "BtnL");
  XCarButtonInput* right = makeButton(controls, "BtnR");
  XCarButtonInput* brake = makeButton(controls, "BtnBrake");
  brake->simulate = false;  // the brake is on or off
  XCarButtonInput* nitro = makeButton(controls, "BtnNitro");
  car.inputSteerL = left->ref<XCarInput>();
  car.inputSteerR = right->ref<XCarInput>();
  car.inputBrake = brake->ref<XCarInput>();
  car.inputNitro = nitro->ref<XCarInput>();
  // Called after inputNitro is set, so it runs with the new button in place.
  car.resetInputNitro();
  auto* keys = controls.addComponent<XCarKeyboardInput>();
  keys->steerLeft.button = left->ref<XCarButtonInput>();
  keys->steerRight.button = right->ref<XCarButtonInput>();
  keys->brake.button = brake->ref<XCarButtonInput>();
  keys->nitro.button = nitro->ref<XCarButtonInput>();
  return keys;
}
