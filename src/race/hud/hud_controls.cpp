/*
 * Turns keyboard and gamepad state into presses of the HUD's virtual buttons once a frame. Pause
 * and camera are clicks sent on the frame a key goes down, while steering, brake and nitro are
 * held states passed through drive(). Each Held remembers the button that got the press, so the
 * release reaches that same button even after the control set has changed.
 */
#include "race/hud/hud_controls.h"

#include "core/bus/msg_facade.h"
#include "dialogs/setting/control_bindings.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "race/director/race_options.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_input.h"

namespace {
using sl::GamepadAxis;
using sl::GamepadButton;

// The keys the player chose in the settings, or the defaults.
bool anyKey(const sl::Input& in, ControlAction action, bool down) {
  for (const std::string& k : ControlBindings::keys(action))
    if (down ? in.keyDown(k) : in.key(k)) return true;
  return false;
}
}  // namespace

void HudControls::drive(Held& h, bool on, XCarButtonInput* button) {
  // A mode switch while held moves the press to the new set's button.
  if (h.on && (!on || h.button.get() != button)) {
    // The old button may be gone by now; the held state is cleared all the same.
    if (XCarButtonInput* old = h.button.get()) old->onTouchUp();
    h.on = false;
    h.button.reset();
  }
  // Runs in the same call as the release above, so a key held through a mode switch lifts the old
  // button and presses the new one in one frame. While h.on stays set, no second touch-down is
  // sent.
  if (on && !h.on && button) {
    button->onTouchDown();
    h.on = true;
    h.button = button->ref<XCarButtonInput>();
  }
}

void HudControls::poll() {
  GameUI* hud = object().getComponent<GameUI>();
  const sl::Input* in = sl::Input::current();
  if (!hud || !in) return;
  // A run that plays itself has no one to resume it.
  for (sl::AppEvent e : in->appEvents())
    if (!RaceRunOptions::autoplay && (e == sl::AppEvent::FocusLost || e == sl::AppEvent::Paused) &&
        !GameUI::gamePause && !GameUI::levelComplete)
      MsgFacade::sendMsg(MsgFacade::MsgType::ShowPauseDlg);
  const bool pad = in->hasGamepad();
  if (anyKey(*in, ControlAction::Pause, true) || (pad && in->gamepadButtonDown(GamepadButton::Start)))
    hud->onClick("BtnPause");
  if (anyKey(*in, ControlAction::Camera, true) || (pad && in->gamepadButtonDown(GamepadButton::Y)))
    hud->onClick("BtnCamera");

  // Without a pad the stick reads 0 and presses neither side. With the 0.35 threshold, -0.4 steers
  // left and 0.3 does nothing.
  const float stick = pad ? in->gamepadAxis(GamepadAxis::LeftX) : 0;
  const bool left = anyKey(*in, ControlAction::SteerLeft, false) ||
                    in->gamepadButton(GamepadButton::DpadLeft) || stick < -kAxisPress;
  const bool right = anyKey(*in, ControlAction::SteerRight, false) ||
                     in->gamepadButton(GamepadButton::DpadRight) || stick > kAxisPress;
  const bool brake = anyKey(*in, ControlAction::Brake, false) || in->gamepadButton(GamepadButton::B) ||
                     (pad && in->gamepadAxis(GamepadAxis::TriggerLeft) > kAxisPress);
  const bool nitro = anyKey(*in, ControlAction::Nitro, false) || in->gamepadButton(GamepadButton::A) ||
                     (pad && in->gamepadAxis(GamepadAxis::TriggerRight) > kAxisPress);
  // The HUD is asked for its buttons on every poll; a changed pointer is how drive() notices the
  // switch of control set.
  drive(steerL_, left, hud->steerLButton());
  drive(steerR_, right, hud->steerRButton());
  drive(brake_, brake, hud->brakeButton());
  drive(nitro_, nitro, hud->nitroButton());
}

void registerHudControls() { sl::ComponentRegistry::instance().add<HudControls>("HudControls"); }
