// The device readings the car's input components take: desktop keys and the
// tilt sensor's x reading. One seam between the car and the engine's input
// module, so that tests can feed readings without a device.
#pragma once

struct CarDeviceInput {
  // Whether the key with this SDL name ("Left", "Space", "Left Shift") is held.
  static bool keyHeld(const char* sdlName);
  // The accelerometer's x reading in g (0 without a sensor).
  static float tiltX();

  // Test feeds: when set they replace the device.
  static inline bool (*keyFeed)(const char* sdlName) = nullptr;
  static inline float (*tiltFeed)() = nullptr;
};
