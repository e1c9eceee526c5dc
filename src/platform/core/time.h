// Game time: frame time, the fixed physics step, time scale and unscaled time.
// Inside a physics step deltaTime() returns the fixed step, as game code expects.
#pragma once

namespace sl {

struct Clock {
  static constexpr float kFixedStep = 0.02f;  // seconds: the physics runs at 50 Hz
  static constexpr int kMaxStepsPerFrame = 5;

  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // scaled time of the last physics step
  float deltaTime = 0;      // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long frameCount = 0;
  long stepCount = 0;  // physics steps run since start
  bool inPhysicsStep = false;
  double accumulator = 0;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return Clock::kFixedStep; }
  static float time();
  static float unscaledTime();
  static float timeScale();
  static void setTimeScale(float s);
  static long frameCount();
  static bool inPhysicsStep();

  // The clock the static accessors read (the running world's).
  static Clock& clock();
  static void bind(Clock* c);
};

}  // namespace sl
