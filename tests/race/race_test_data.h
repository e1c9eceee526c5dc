// What the race tests share: every shipped track (the tutorial first), the
// director's node radius and the fixed frame.
#pragma once

#include "support/frame_step.h"

inline constexpr const char* kTracks[] = {"LV1_01_City_Help", "LV1_City", "LV2_Coast", "LV3_Canyon",
                                          "LV1_Harbour",      "LV2_Pass", "LV3_Neon"};
inline constexpr float kDetect = 35;  // the race director's node radius, metres
