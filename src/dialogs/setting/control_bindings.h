// The race controls on the keyboard: each action's keys (the designers'
// defaults, or the one key the player chose in the settings, kept in the
// profile) and its game-controller input. The race HUD reads the keys here
// every frame; the settings dialog lists and rebinds them. (The controller's
// buttons are fixed: the left stick or d-pad steer, B or the left trigger
// brakes, A or the right trigger fires nitro, Start pauses, Y the camera.)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class ControlAction { SteerLeft, SteerRight, Brake, Nitro, Pause, Camera, Count };

struct ControlBinding {
  const char* action;               // as the settings list it
  std::array<const char*, 2> keys;  // default keys (SDL key names; null: none)
};

class ControlBindings {
 public:
  static constexpr int kCount = static_cast<int>(ControlAction::Count);
  static constexpr const char* KEY = "KeyBind";  // profile key + action index: the chosen key
  // Keys no action may take: the back key.
  static constexpr std::array<const char*, 2> kReserved{"Escape", "AC Back"};

  static const ControlBinding& binding(ControlAction a);
  // The keys of an action now. Read from the profile once and kept; the
  // returned list stays valid until the next rebind or reset.
  static const std::vector<std::string>& keys(ControlAction a);
  // "Left / A".
  static std::string keysText(ControlAction a);

  enum class Refusal { None, UnknownKey, Reserved, InUse };
  // The action's keys become `keyName` alone (Pause keeps Escape), unless the key is unknown,
  // reserved, or taken by another action (then `other` names it).
  static Refusal rebind(ControlAction a, std::string_view keyName, ControlAction* other = nullptr);
  // Every action back to its default keys.
  static void reset();
  // Forgets what was read, so the next query reads the profile (a new profile).
  static void reload();
};
