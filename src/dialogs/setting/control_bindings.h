// The race controls as the settings dialog lists them: each action with its
// keys and its game-controller input (the race HUD reads the same keys).
#pragma once

#include <array>

struct ControlBinding {
  const char* action;
  const char* keys;
  const char* pad;
};

inline constexpr std::array<ControlBinding, 6> kControlBindings{{
    {"Steer left", "Left / A", "Left stick, D-pad left"},
    {"Steer right", "Right / D", "Left stick, D-pad right"},
    {"Brake and drift", "Space", "B, left trigger"},
    {"Nitro", "Left Shift / N", "A, right trigger"},
    {"Pause", "Escape / P", "Start"},
    {"Camera", "V", "Y"},
}};
