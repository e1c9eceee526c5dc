// The tween engine: values animated over time with easing (float, vector and
// colour properties through getter/setter lambdas; a transform's position,
// rotation and scale; paths; shakes), empty tweens used as timers, and
// cancellation of every tween of a target. Tweens advance after the frame's
// routines (the world's afterUpdate), in scaled time unless told otherwise.
//
//   tween::floatTo(bar, [&] { return bar.value; }, [&](float v) { bar.value = v; }, 1.f, 0.3f)
//       .setEase(Ease::OutCubic).onComplete([&] { done(); });
//   tween::delay(hudTransform, 0.5f).onComplete([] { Time::setTimeScale(0); });
//   tween::killAll(hudTransform);
//
// Targets: every tween names the object it concerns (a scene object, its
// transform or a component; nullptr for none). A tween whose target is
// destroyed stops silently, without its completion; killAll(target) cancels
// the tweens of that target (an object and its transform are one target).
// Deactivating a target does not stop its tweens. A lambda that touches an
// object must name that object as the target.
//
// Completion runs once, when the last loop ends, and never after a kill.
// Tween objects are pooled: in the steady state no frame allocates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/easing.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace sl {

class Transform;
class SceneObject;
class Component;
class TweenSystem;

// What a tween belongs to: the key killAll() matches and the life it watches.
struct TweenTarget {
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(SceneObject& o);
  TweenTarget(Transform& t);
  TweenTarget(Component& c);
  TweenTarget(SceneObject* o);
  TweenTarget(Transform* t);
  TweenTarget(Component* c);

  const void* key = nullptr;
  std::weak_ptr<const char> life;  // expired: the target is gone
  bool tracked = false;            // false: no target, never stops by itself
};

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop runs backwards
};

// How a path tween turns the object it moves.
enum class PathLook {
  KeepRotation = 0,  // rotation untouched
  LookAhead = 1,     // faces along the path, a little ahead of where it is
  LookAtTarget = 2,  // faces a target transform
};

// A weak handle to one tween, with the fluent setters. Calls on a handle whose
// tween has ended or was killed do nothing; isActive() then reads false.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool isActive() const;   // not yet completed nor killed
  bool isPlaying() const;  // active, not paused and past its delay
  float elapsed() const;   // seconds into the current loop (0 while delayed)
  float duration() const;
  int completedLoops() const;

  TweenHandle& setEase(Ease e);
  TweenHandle& setDelay(float seconds);
  // loops < 0: forever (never completes). 1 is a single run.
  TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);
  // true: advances with unscaled time, so time scale 0 does not stop it.
  TweenHandle& setUnscaled(bool unscaled = true);
  // The end value counts from the start value (end = start + given end).
  TweenHandle& setRelative(bool relative = true);
  TweenHandle& setTarget(TweenTarget target);

  // Callbacks. onStart: once when the delay is over; onUpdate: every frame it
  // advances (after the value is written); onStepComplete: at the end of every
  // loop; onComplete: once at the very end.
  TweenHandle& onStart(std::function<void()> f);
  TweenHandle& onUpdate(std::function<void()> f);
  TweenHandle& onStepComplete(std::function<void()> f);
  TweenHandle& onComplete(std::function<void()> f);

  TweenHandle& pause();
  TweenHandle& play();
  // Stops the tween. complete = true first jumps to the end value and runs
  // the completion, as if it had finished.
  void kill(bool complete = false);

  bool operator==(const TweenHandle&) const = default;

 private:
  friend class TweenSystem;
  TweenHandle(uint32_t system, uint32_t index, uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}
  struct Tween* get() const;
  uint32_t system_ = 0, index_ = 0, generation_ = 0;
};

class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  // The world's tween system, added on first use.
  static TweenSystem& of(World& world);
  // The running world's (World::current()).
  static TweenSystem& current();

  // Property tweens: the start value is read when the delay is over.
  TweenHandle floatTo(TweenTarget target, std::function<float()> get, std::function<void(float)> set,
                      float end, float duration);
  TweenHandle vec2To(TweenTarget target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                     float duration);
  TweenHandle vec3To(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                     float duration);
  TweenHandle colorTo(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set,
                      Color end, float duration);

  // Transform tweens (the transform is the target). Rotations take Euler
  // degrees and turn the shortest way.
  TweenHandle move(Transform& t, Vec3 end, float duration);
  TweenHandle moveLocal(Transform& t, Vec3 end, float duration);
  TweenHandle rotate(Transform& t, Vec3 endEuler, float duration);
  TweenHandle rotateLocal(Transform& t, Vec3 endEuler, float duration);
  TweenHandle scale(Transform& t, Vec3 end, float duration);

  // An empty tween: a timer whose completion fires after `seconds`.
  TweenHandle delay(TweenTarget target, float seconds);

  // Moves `t` (world position) from where it is through `points` on a smooth
  // curve at even speed. LookAtTarget faces `lookTarget` (keeps rotation if unset).
  TweenHandle path(Transform& t, const std::vector<Vec3>& points, float duration,
                   PathLook look = PathLook::KeepRotation, Transform* lookTarget = nullptr);

  // Shakes `t`'s local position (or local rotation, strength in degrees) around
  // where it was, `vibrato` times a second, fading out; at the end it is back
  // where it started. randomness (0..180 degrees) spreads the directions.
  TweenHandle shakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
  TweenHandle shakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);

  // Cancels every tween of the target (completing them first when asked);
  // returns how many.
  int killAll(TweenTarget target, bool complete = false);
  int killEverything();
  // Tweens alive for the target (all of them when the target is null).
  int countActive(TweenTarget target = nullptr) const;
  size_t poolSize() const { return pool_.size(); }

  // Advances every tween by a time step; afterUpdate calls it with the frame's
  // scaled and unscaled times.
  void advance(float scaledDt, float unscaledDt);
  void afterUpdate() override;

 private:
  friend class TweenHandle;
  struct Tween* slot(uint32_t index, uint32_t generation) const;
  TweenHandle make(int kind, TweenTarget target, float duration);
  void step(struct Tween& tw, float dt);
  void begin(struct Tween& tw);
  void apply(struct Tween& tw, float eased, float linear);
  void finish(struct Tween& tw, bool runCompletion);
  void release(struct Tween& tw);
  void compact();

  World& world_;
  uint32_t id_;
  std::vector<std::unique_ptr<struct Tween>> pool_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;
  int busy_ = 0;           // passes and callbacks running: slots are not recycled meanwhile
  bool dirty_ = false;     // some active tween died: compact when no longer busy
  Random random_{0x7EE7};  // shakes draw here, so they leave the game's draws alone
};

// The same operations on the running world's tween system.
namespace tween {
inline TweenHandle floatTo(TweenTarget t, std::function<float()> g, std::function<void(float)> s, float e,
                           float d) {
  return TweenSystem::current().floatTo(std::move(t), std::move(g), std::move(s), e, d);
}
inline TweenHandle vec2To(TweenTarget t, std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 e,
                          float d) {
  return TweenSystem::current().vec2To(std::move(t), std::move(g), std::move(s), e, d);
}
inline TweenHandle vec3To(TweenTarget t, std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 e,
                          float d) {
  return TweenSystem::current().vec3To(std::move(t), std::move(g), std::move(s), e, d);
}
inline TweenHandle colorTo(TweenTarget t, std::function<Color()> g, std::function<void(Color)> s, Color e,
                           float d) {
  return TweenSystem::current().colorTo(std::move(t), std::move(g), std::move(s), e, d);
}
inline TweenHandle move(Transform& t, Vec3 e, float d) { return TweenSystem::current().move(t, e, d); }
inline TweenHandle moveLocal(Transform& t, Vec3 e, float d) {
  return TweenSystem::current().moveLocal(t, e, d);
}
inline TweenHandle rotate(Transform& t, Vec3 e, float d) { return TweenSystem::current().rotate(t, e, d); }
inline TweenHandle rotateLocal(Transform& t, Vec3 e, float d) {
  return TweenSystem::current().rotateLocal(t, e, d);
}
inline TweenHandle scale(Transform& t, Vec3 e, float d) { return TweenSystem::current().scale(t, e, d); }
inline TweenHandle delay(TweenTarget t, float seconds) {
  return TweenSystem::current().delay(std::move(t), seconds);
}
inline TweenHandle path(Transform& t, const std::vector<Vec3>& points, float d,
                        PathLook look = PathLook::KeepRotation, Transform* lookTarget = nullptr) {
  return TweenSystem::current().path(t, points, d, look, lookTarget);
}
inline TweenHandle shakePosition(Transform& t, float d, Vec3 strength, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true) {
  return TweenSystem::current().shakePosition(t, d, strength, vibrato, randomness, fadeOut);
}
inline TweenHandle shakeRotation(Transform& t, float d, Vec3 strength, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true) {
  return TweenSystem::current().shakeRotation(t, d, strength, vibrato, randomness, fadeOut);
}
inline int killAll(TweenTarget t, bool complete = false) {
  return TweenSystem::current().killAll(std::move(t), complete);
}
}  // namespace tween

}  // namespace sl
