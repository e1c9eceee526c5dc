// The render settings of the profile's quality switch: high draws the 3D scene
// at 0.9 of the window's size without anti-aliasing, low at 0.5 with 4 samples
// (the cheap pixels pay for the smoothing). Applied when a race starts and when
// the pause dialog closes.
#pragma once

#include "platform/render/render_system.h"

inline sl::RenderSettings renderQuality(bool highQuality) {
  sl::RenderSettings s;
  s.sceneScale = highQuality ? 0.9f : 0.5f;
  s.msaaSamples = highQuality ? 0 : 4;
  return s;
}
