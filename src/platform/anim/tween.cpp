/*
 * Keeps one world's tweens in a pool and drives them each frame. Creation calls fill a slot and
 * return a handle of system id, slot index and generation, which is resolved on every use, so
 * ended tweens and destroyed systems give null. afterUpdate feeds the clock's two time steps to
 * advance, which hands tweens to step; step waits out the delay, captures the start value through
 * begin, then writes values with apply or ends the tween in finish. Ending goes through release,
 * and compact returns dead slots to the free list once busy_ is zero.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween_internal.h"
#include "platform/core/scene_object.h"

namespace sl {

// ---- targets ------------------------------------------------------------------

TweenTarget::TweenTarget(SceneObject& o) : key(&o), life(o.ref().token()), tracked(true) {}
TweenTarget::TweenTarget(Transform& t) : TweenTarget(t.object()) {}
TweenTarget::TweenTarget(Component& c) : key(&c), life(c.selfRef().token()), tracked(true) {}
TweenTarget::TweenTarget(SceneObject* o) {
  if (o) *this = TweenTarget(*o);
}
TweenTarget::TweenTarget(Transform* t) {
  if (t) *this = TweenTarget(*t);
}
TweenTarget::TweenTarget(Component* c) {
  if (c) *this = TweenTarget(*c);
}

// ---- live systems, so that handles outliving their world stay harmless --------

namespace {
struct LiveSystem {
  uint32_t id;
  TweenSystem* system;
};
std::vector<LiveSystem>& liveSystems() {
  static std::vector<LiveSystem> v;
  return v;
}
uint32_t nextSystemId = 1;

// Ids are handed out in sequence, so a handle from a destroyed world finds null here even if a
// newer system sits at the same address.
TweenSystem* systemById(uint32_t id) {
  for (const LiveSystem& s : liveSystems())
    if (s.id == id) return s.system;
  return nullptr;
}
}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world), id_(nextSystemId++) {
  liveSystems().push_back({id_, this});
  pool_.reserve(64);
  active_.reserve(64);
  free_.reserve(64);
}

TweenSystem::~TweenSystem() {
  auto& v = liveSystems();
  v.erase(std::remove_if(v.begin(), v.end(), [this](const LiveSystem& s) { return s.system == this; }),
          v.end());
}

TweenSystem& TweenSystem::of(World& world) {
  if (TweenSystem* s = world.system<TweenSystem>()) return *s;
  return *world.addSystem(std::make_unique<TweenSystem>(world));
}

TweenSystem& TweenSystem::current() { return of(*World::current()); }

// ---- handles --------------------------------------------------------------------

Tween* TweenHandle::get() const {
  TweenSystem* s = system_ ? systemById(system_) : nullptr;
  return s ? s->slot(index_, generation_) : nullptr;
}

bool TweenHandle::isActive() const { return get() != nullptr; }
bool TweenHandle::isPlaying() const {
  Tween* t = get();
  return t && !t->paused && t->started;
}
float TweenHandle::elapsed() const {
  Tween* t = get();
  return t ? t->elapsed : 0.f;
}
float TweenHandle::duration() const {
  Tween* t = get();
  return t ? t->duration : 0.f;
}
int TweenHandle::completedLoops() const {
  Tween* t = get();
  return t ? t->loopsDone : 0;
}

// Resolves the handle anew for each setter and still returns it when the tween is gone, so a chain
// of calls can continue. A statement with a comma outside parentheses would split into two macro
// arguments.
#define SL_TWEEN_SET(stmt) \
  if (Tween* t = get()) {  \
    stmt;                  \
  }                        \
  return *this

TweenHandle& TweenHandle::setEase(Ease e) { SL_TWEEN_SET(t->ease = e); }
TweenHandle& TweenHandle::setDelay(float s) {
  SL_TWEEN_SET(if (!t->started) t->delayLeft = std::max(0.f, s));
}
TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
  SL_TWEEN_SET(t->loops = loops == 0 ? 1 : loops; t->loopType = type);
}
TweenHandle& TweenHandle::setUnscaled(bool u) { SL_TWEEN_SET(t->unscaled = u); }
// Takes effect when captureStart() reads it, so a call after the delay is over changes nothing.
TweenHandle& TweenHandle::setRelative(bool r) { SL_TWEEN_SET(t->relative = r); }
TweenHandle& TweenHandle::setTarget(TweenTarget target) { SL_TWEEN_SET(t->target = std::move(target)); }
TweenHandle& TweenHandle::onStart(std::function<void()> f) { SL_TWEEN_SET(t->onStart = std::move(f)); }
TweenHandle& TweenHandle::onUpdate(std::function<void()> f) { SL_TWEEN_SET(t->onUpdate = std::move(f)); }
TweenHandle& TweenHandle::onStepComplete(std::function<void()> f) {
  SL_TWEEN_SET(t->onStepComplete = std::move(f));
}
TweenHandle& TweenHandle::onComplete(std::function<void()> f) { SL_TWEEN_SET(t->onComplete = std::move(f)); }
TweenHandle& TweenHandle::pause() { SL_TWEEN_SET(t->paused = true); }
TweenHandle& TweenHandle::play() { SL_TWEEN_SET(t->paused = false); }
#undef SL_TWEEN_SET

// An endless tween has no final value to jump to, so complete is ignored for it and it is only
// released. Completing a tween that is still in its delay goes through begin() first, which
// captures its start value and runs onStart.
void TweenHandle::kill(bool complete) {
  Tween* t = get();
  if (!t) return;
  TweenSystem* s = systemById(system_);
  if (complete && t->loops >= 0)
    s->finish(*t, true);
  else
    s->release(*t);
}

// ---- pool -----------------------------------------------------------------------

Tween* TweenSystem::slot(uint32_t index, uint32_t generation) const {
  if (index >= pool_.size()) return nullptr;
  Tween* t = pool_[index].get();
  return t->generation == generation && t->alive ? t : nullptr;
}

// Takes the most recently freed slot, or grows the pool. Example: slot 3 released at generation 1
// moves to generation 2, so the next tween there gets the handle (id, 3, 2) while the old (id, 3,
// 1) no longer matches.
TweenHandle TweenSystem::make(int kind, TweenTarget target, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(pool_.size());
    // Each tween is a separate allocation, so a Tween& held by step() or finish() stays valid when
    // a callback creates tweens and pool_ reallocates.
    pool_.push_back(std::make_unique<Tween>());
    pool_.back()->index = index;
  }
  Tween& t = *pool_[index];
  t.resetState();
  t.alive = true;
  t.kind = static_cast<TweenKind>(kind);
  t.target = std::move(target);
  t.duration = std::max(0.f, duration);
  active_.push_back(index);
  return TweenHandle(id_, index, t.generation);
}

// A tween leaves the active set: its handles go inert at once; the slot (and the
// callbacks' captures) is recycled after the current pass.
void TweenSystem::release(Tween& t) {
  if (!t.alive) return;
  t.alive = false;
  ++t.generation;
  dirty_ = true;
  if (busy_ == 0) compact();
}

// Closes the gaps in place and keeps the survivors' order: active_ of 4, 7, 9 with 7 dead becomes
// 4, 9, and 7 goes to free_. Positions shift here, so advance() holds it off through busy_ until
// its pass is over.
void TweenSystem::compact() {
  size_t w = 0;
  for (uint32_t idx : active_) {
    Tween& t = *pool_[idx];
    if (t.alive) {
      active_[w++] = idx;
      continue;
    }
    t.clearCallbacks();
    free_.push_back(idx);
  }
  active_.resize(w);
  dirty_ = false;
}

int TweenSystem::killAll(TweenTarget target, bool complete) {
  int n = 0;
  // Tweens that completions start meanwhile are not this call's to kill.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *pool_[active_[i]];
    if (!t.alive || t.target.key != target.key) continue;
    ++n;
    if (complete && t.loops >= 0)
      finish(t, true);
    else
      release(t);
  }
  return n;
}

int TweenSystem::killEverything() {
  int n = 0;
  const size_t count = active_.size();
  // Holds back the compact() inside release(), which would otherwise shorten active_ under this
  // loop.
  ++busy_;
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *pool_[active_[i]];
    if (t.alive) {
      release(t);
      ++n;
    }
  }
  if (--busy_ == 0 && dirty_) compact();
  return n;
}

int TweenSystem::countActive(TweenTarget target) const {
  int n = 0;
  for (uint32_t idx : active_) {
    const Tween& t = *pool_[idx];
    if (t.alive && (!target.key || t.target.key == target.key)) ++n;
  }
  return n;
}

// ---- creation -------------------------------------------------------------------

TweenHandle TweenSystem::floatTo(TweenTarget target, std::function<float()> get,
                                 std::function<void(float)> set, float end, float duration) {
  TweenHandle h = make(int(TweenKind::Float), std::move(target), duration);
  Tween& t = *slot(h.index_, h.generation_);
  t.getF = std::move(get);
  t.setF = std::move(set);
  t.end = Vec4(end, 0, 0, 0);
  return h;
}

TweenHandle TweenSystem::vec2To(TweenTarget target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                                Vec2 end, float duration) {
  TweenHandle h = make(int(TweenKind::Vec2), std::move(target), duration);
  Tween& t = *slot(h.index_, h.generation_);
  t.getV2 = std::move(get);
  t.setV2 = std::move(set);
  t.end = Vec4(end, 0, 0);
  return h;
}

TweenHandle TweenSystem::vec3To(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                                Vec3 end, float duration) {
  TweenHandle h = make(int(TweenKind::Vec3), std::move(target), duration);
  Tween& t = *slot(h.index_, h.generation_);
  t.getV3 = std::move(get);
  t.setV3 = std::move(set);
  t.end = Vec4(end, 0);
  return h;
}

TweenHandle TweenSystem::colorTo(TweenTarget target, std::function<Color()> get,
                                 std::function<void(Color)> set, Color end, float duration) {
  TweenHandle h = make(int(TweenKind::Color), std::move(target), duration);
  Tween& t = *slot(h.index_, h.generation_);
  t.getC = std::move(get);
  t.setC = std::move(set);
  t.end = Vec4(end.r, end.g, end.b, end.a);
  return h;
}

// Shared tail of the transform tweens. The raw pointer is covered by the target built from the
// same transform, whose life token advance() and apply() check.
static TweenHandle transformTween(TweenHandle h, Tween* t, Transform& tr, Vec3 end) {
  t->transform = &tr;
  t->end = Vec4(end, 0);
  return h;
}

TweenHandle TweenSystem::move(Transform& tr, Vec3 end, float d) {
  TweenHandle h = make(int(TweenKind::Move), tr, d);
  return transformTween(h, slot(h.index_, h.generation_), tr, end);
}
TweenHandle TweenSystem::moveLocal(Transform& tr, Vec3 end, float d) {
  TweenHandle h = make(int(TweenKind::MoveLocal), tr, d);
  return transformTween(h, slot(h.index_, h.generation_), tr, end);
}
TweenHandle TweenSystem::rotate(Transform& tr, Vec3 end, float d) {
  TweenHandle h = make(int(TweenKind::Rotate), tr, d);
  return transformTween(h, slot(h.index_, h.generation_), tr, end);
}
TweenHandle TweenSystem::rotateLocal(Transform& tr, Vec3 end, float d) {
  TweenHandle h = make(int(TweenKind::RotateLocal), tr, d);
  return transformTween(h, slot(h.index_, h.generation_), tr, end);
}
TweenHandle TweenSystem::scale(Transform& tr, Vec3 end, float d) {
  TweenHandle h = make(int(TweenKind::Scale), tr, d);
  return transformTween(h, slot(h.index_, h.generation_), tr, end);
}

TweenHandle TweenSystem::delay(TweenTarget target, float seconds) {
  return make(int(TweenKind::Timer), std::move(target), seconds);
}

TweenHandle TweenSystem::path(Transform& tr, const std::vector<Vec3>& points, float d, PathLook look,
                              Transform* lookTarget) {
  TweenHandle h = make(int(TweenKind::Path), tr, d);
  Tween& t = *slot(h.index_, h.generation_);
  t.transform = &tr;
  // Holds only the given points for now; captureStart() puts the transform's position in front
  // when the tween starts.
  t.points.assign(points.begin(), points.end());  // the pooled vector keeps its capacity
  t.look = look;
  t.lookTarget = lookTarget;
  // The faced transform can die before the moving one, so it gets a life token of its own, which
  // applyPath() checks.
  if (lookTarget) t.lookTargetLife = lookTarget->object().ref().token();
  return h;
}

static void setupShake(Tween& t, Transform& tr, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  t.transform = &tr;
  t.strength = strength;
  t.vibrato = std::max(1, vibrato);
  t.randomness = std::clamp(randomness, 0.f, 180.f);
  t.fadeOut = fadeOut;
  // applyShake() works from linear progress alone, so the ease has no say in a shake.
  t.ease = Ease::Linear;
}

TweenHandle TweenSystem::shakePosition(Transform& tr, float d, Vec3 strength, int vibrato, float randomness,
                                       bool fadeOut) {
  TweenHandle h = make(int(TweenKind::ShakePosition), tr, d);
  setupShake(*slot(h.index_, h.generation_), tr, strength, vibrato, randomness, fadeOut);
  return h;
}

TweenHandle TweenSystem::shakeRotation(Transform& tr, float d, Vec3 strength, int vibrato, float randomness,
                                       bool fadeOut) {
  TweenHandle h = make(int(TweenKind::ShakeRotation), tr, d);
  setupShake(*slot(h.index_, h.generation_), tr, strength, vibrato, randomness, fadeOut);
  return h;
}

// ---- running --------------------------------------------------------------------

void TweenSystem::afterUpdate() {
  const Clock& c = world_.clock();
  advance(c.deltaTime, c.unscaledDeltaTime);
}

void TweenSystem::advance(float scaledDt, float unscaledDt) {
  // Raised for the whole pass: tweens released by callbacks keep their place in active_, so index
  // i stays right.
  ++busy_;
  // Tweens made by callbacks during this pass start on the next one.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *pool_[active_[i]];
    if (!t.alive || t.paused) continue;
    if (t.target.tracked && t.target.life.expired()) {
      release(t);  // the target is gone: stop without completing
      continue;
    }
    step(t, t.unscaled ? unscaledDt : scaledDt);
  }
  --busy_;
  if (busy_ == 0 && dirty_) compact();
}

// Example of a delay ending inside a step: with 0.1 left and dt 0.25, delayLeft falls to -0.15, so
// 0.15 of animation runs in this same call.
void TweenSystem::step(Tween& t, float dt) {
  if (!t.started) {
    t.delayLeft -= dt;
    if (t.delayLeft > 0) return;
    dt = -t.delayLeft;  // the part of the step past the delay counts
    t.delayLeft = 0;
    begin(t);
    if (!t.alive) return;
  }
  t.elapsed += dt;
  // Callbacks and setters below may kill this tween, which changes its generation; the comparisons
  // stop work on it from then on.
  const uint32_t gen = t.generation;
  // Whole loops that ended in this step.
  while (t.elapsed >= t.duration && (t.loops < 0 || t.loopsDone + 1 < t.loops)) {
    // Example: duration 1, loops 3 and elapsed 2.5 take two rounds, leaving elapsed 0.5 and
    // loopsDone 2. The last loop is not counted here, as its end belongs to finish().
    t.elapsed = t.duration > 0 ? t.elapsed - t.duration : 0;
    ++t.loopsDone;
    if (t.onStepComplete) t.onStepComplete();
    if (t.generation != gen) return;
    // With duration 0 the elapsed time stays 0 and still meets the loop condition, so an endless
    // tween would hang here without the break.
    if (t.duration <= 0) break;  // an endless zero-length tween: one loop per frame
  }
  if (t.loops >= 0 && t.loopsDone + 1 >= t.loops && t.elapsed >= t.duration) {
    finish(t, true);
    return;
  }
  float lin = t.duration > 0 ? t.elapsed / t.duration : 1.f;
  // Example: a one-second yoyo with loopsDone 1 and elapsed 0.25 gets p 0.75. The ease is
  // evaluated at the mirrored p, so the way back retraces the same curve in reverse.
  bool backwards = t.loopType == LoopType::Yoyo && (t.loopsDone % 2) == 1;
  float p = backwards ? 1 - lin : lin;
  apply(t, evaluateEase(t.ease, p), p);
  if (t.onUpdate && t.generation == gen) t.onUpdate();
}

// The order matters: started is set first so that onStart finds the tween started; captureStart()
// puts the first point into a path before its table is measured; and onStart comes last because it
// may kill the tween, which the callers check for.
void TweenSystem::begin(Tween& t) {
  t.started = true;
  captureStart(t);
  if (t.kind == TweenKind::Path) buildPathTable(t);
  if (t.onStart) t.onStart();
}

// Ends a tween at its end value (the yoyo's end for an even loop count), runs
// its last update and its completion once. The tween reads dead from here on,
// but its slot (and so the running callbacks) stays intact until no callback
// is running any more.
void TweenSystem::finish(Tween& t, bool runCompletion) {
  if (!t.alive) return;
  ++busy_;
  if (!t.started) begin(t);
  if (t.alive) {
    // Example: two yoyo loops end back at the start value, so p is 0; three end at the end value
    // with p 1.
    bool backwards = t.loopType == LoopType::Yoyo && t.loops > 0 && (t.loops % 2) == 0;
    float p = backwards ? 0.f : 1.f;
    t.elapsed = t.duration;
    t.loopsDone = std::max(t.loopsDone, t.loops);
    // p goes in without easing, so the tween lands on its exact end whatever the ease gives at 1.
    apply(t, p, p);
    finishShake(t);
    // Released before the callbacks so that a handle already reads inactive inside them, and a
    // kill() from there cannot run the completion a second time.
    release(t);
    if (t.onUpdate) t.onUpdate();
    if (runCompletion && t.onComplete) t.onComplete();
  }
  --busy_;
  if (busy_ == 0 && dirty_) compact();
}

void TweenSystem::apply(Tween& t, float e, float lin) {
  // onStart or a step callback can destroy the object after advance() checked it, so the raw
  // transform pointer needs a fresh check here. Property tweens have no transform and go on to
  // their setters.
  if (t.transform && t.target.tracked && t.target.life.expired()) return;
  applyTween(t, e, lin, random_);
}

}  // namespace sl
