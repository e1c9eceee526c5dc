// The pooled tween record behind TweenHandle, and the per-kind value code
// (start capture, paths, shakes). Private to the tween engine.
#pragma once

#include <functional>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/transform.h"

namespace sl {

enum class TweenKind : uint8_t {
  Timer,  // no value: only time and callbacks
  Float,
  Vec2,
  Vec3,
  Color,  // getter/setter properties
  Move,
  MoveLocal,
  Rotate,
  RotateLocal,
  Scale,
  Path,           // world position along a curve through points
  ShakePosition,  // local position around its start
  ShakeRotation,  // local rotation around its start
};

struct Tween {
  // Identity. `generation` changes whenever the slot is released, so stale
  // handles stop matching.
  uint32_t index = 0;
  uint32_t generation = 1;
  bool alive = false;

  TweenKind kind = TweenKind::Timer;
  TweenTarget target;
  Ease ease = kDefaultEase;
  float duration = 0;
  float delayLeft = 0;
  float elapsed = 0;  // within the current loop
  int loops = 1;      // < 0 forever
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool relative = false;
  bool paused = false;
  bool started = false;  // the delay is over and the start value captured

  // Values: start and end, as many components as the kind uses.
  Vec4 start{0}, end{0};
  Quat startRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
  Transform* transform = nullptr;  // valid while target.life is

  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<Vec2()> getV2;
  std::function<void(Vec2)> setV2;
  std::function<Vec3()> getV3;
  std::function<void(Vec3)> setV3;
  std::function<Color()> getC;
  std::function<void(Color)> setC;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  // Path: control points (the start position first), and the cumulative arc
  // length at evenly spaced curve parameters, for even speed.
  std::vector<Vec3> points;
  std::vector<float> arc;
  PathLook look = PathLook::KeepRotation;
  Transform* lookTarget = nullptr;
  std::weak_ptr<const char> lookTargetLife;

  // Shake: the current segment runs from `shakeFrom` to `shakeTo` offsets.
  Vec3 strength{0};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  int shakeSegment = -1;
  Vec3 shakeFrom{0}, shakeTo{0};

  void resetState();
  void clearCallbacks();
};

void captureStart(Tween& t);
void buildPathTable(Tween& t);
// Writes the value at eased progress `e` (linear progress `lin` for shakes).
void applyTween(Tween& t, float e, float lin, Random& random);
// Puts a shaken transform back where it started.
void finishShake(Tween& t);
// Position on the path at a fraction 0..1 of its length.
Vec3 pathPoint(const Tween& t, float fraction);

}  // namespace sl
