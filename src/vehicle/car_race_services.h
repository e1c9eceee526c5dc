// What a car's contacts and recovery call in the AI driver, the chase camera
// and the audio player. Those parts register their functions here when they
// exist; an empty entry is skipped, so cars run without them (sandbox, tests).
#pragma once

#include "platform/core/math.h"

class XAICar;
class XCarController;

struct CarRaceServices {
  // The AI driver re-finds its target after a reset (only when it is active
  // and enabled; the driver checks).
  static inline void (*aiResetPos)(XAICar& driver) = nullptr;
  // Parks (false) or re-arms (true) a traffic car.
  static inline void (*aiResetObstacleCar)(XAICar& driver, bool show) = nullptr;
  // Whether a car is a traffic car (its AI driver's obstacleAI).
  static inline bool (*isObstacleCar)(const XCarController& car) = nullptr;
  // The chase camera's shake: strength per axis, seconds.
  static inline void (*shakeCam)(const sl::Vec3& strength, float seconds) = nullptr;
  // The audio player's sound by name (voice lines).
  static inline void (*playSound)(const char* name) = nullptr;
};
