// The fixed frame the tests step worlds by: the game's 60 frames a second.
#pragma once

inline constexpr float kFrame = 1 / 60.f;
