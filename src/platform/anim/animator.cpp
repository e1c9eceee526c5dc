/*
 * Plays a controller's states on an object and its children. AnimatorSystem advances the active
 * animators after each update: an animator takes at most one transition, moves its clip time,
 * writes the sampled curves to the bound objects and then fires the events it passed. Enabling
 * restarts from the default state, and restart is also where track paths are resolved to objects.
 * Each state entry raises epoch_, so code that has just run handlers can tell that the state
 * changed and stop.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"

namespace sl {

// ---- set-up -------------------------------------------------------------------

void Animator::readFields(FieldReader& r) {
  // A controller's own errors name the file it is written in.
  if (const Json* c = r.raw("controller")) {
    if (c->is_string())
      setController(AnimatorController::load(c->get<std::string>()));
    else if (c->is_object())
      setController(AnimatorController::parse(*c, r.file()));
    else
      r.fail("expected a controller path or an inline controller");
  }
  r.field("unscaledTime", unscaledTime);
  r.field("speed", speed);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  // An inactive animator needs nothing here, because onEnable restarts it with the new controller.
  if (isActiveAndEnabled()) restart();
}

void Animator::onEnable() {
  AnimatorSystem::of(world()).add(this);
  restart();
}

void Animator::onDisable() {
  // Looks the system up without `of`, which would create one just to remove from it.
  if (auto* s = world().system<AnimatorSystem>()) s->remove(this);
}

// Back to the default state with default parameters, as designers expect when
// an element is shown again.
void Animator::restart() {
  params_.clear();
  bindings_.clear();
  // Stays -1 when there is no controller, and advance then does nothing.
  state_ = -1;
  if (!controller_) return;
  for (const AnimParam& p : controller_->parameters) params_.push_back(p.defaultValue);
  // Bindings must exist before anything samples, because sample indexes them by clip.
  bindAll();
  enterState(controller_->defaultState, 0);
}

// Resolves the tracks of every clip up front, so playing does no path search. A child that appears
// later under a track's path is not picked up until the next restart.
void Animator::bindAll() {
  bindings_.resize(controller_->clips.size());
  for (size_t ci = 0; ci < controller_->clips.size(); ++ci) {
    for (const AnimationTrack& tr : controller_->clips[ci]->tracks) {
      SceneObject* o = tr.path.empty() ? &object() : object().find(tr.path);
      if (!o) {
        log::debug("Animator on '{}': clip '{}' animates missing child '{}'", object().path(),
                   controller_->clips[ci]->name, tr.path);
        continue;
      }
      Binding b;
      b.object = o->ref();
      // Points into the clip's own track list, which the controller keeps alive through its shared
      // clips.
      b.track = &tr;
      AnimProperty want = tr.channel == AnimChannel::Alpha   ? AnimProperty::Alpha
                          : tr.channel == AnimChannel::Color ? AnimProperty::Color
                                                             : AnimProperty::Position;
      bool needsTarget = tr.channel == AnimChannel::Alpha || tr.channel == AnimChannel::Color ||
                         tr.channel == AnimChannel::Position;
      if (needsTarget) {
        for (auto& c : o->components()) {
          auto* t = dynamic_cast<AnimPropertyTarget*>(c.get());
          // The strict comparison means that, among targets of equal priority, the first component
          // listed wins.
          if (t && t->animates(want) && (!b.target || t->animPriority() > b.target->animPriority())) {
            b.target = t;
            // The target is a raw pointer; this reference to the same component lets applyBinding
            // notice when it is gone.
            b.component = c->selfRef();
          }
        }
        // Position can fall back to the plain transform, so only alpha and colour tracks are
        // dropped here.
        if (!b.target && tr.channel != AnimChannel::Position) continue;  // nothing to fade or tint
      }
      bindings_[ci].push_back(b);
    }
  }
}

// ---- parameters ---------------------------------------------------------------

int Animator::param(std::string_view name) const {
  int i = controller_ ? controller_->paramIndex(name) : -1;
  // The size check matters because only restart fills params_: a controller set while inactive may
  // list parameters that have no value yet.
  if (i < 0 || i >= static_cast<int>(params_.size())) {
    log::warn("Animator on '{}': no parameter '{}'", object().path(), name);
    return -1;
  }
  return i;
}

void Animator::setInteger(std::string_view n, int v) {
  // Every parameter type shares one float list, so integers are exact only up to 16777216 in size.
  if (int i = param(n); i >= 0) params_[i] = static_cast<float>(v);
}
void Animator::setFloat(std::string_view n, float v) {
  if (int i = param(n); i >= 0) params_[i] = v;
}
void Animator::setBool(std::string_view n, bool v) {
  if (int i = param(n); i >= 0) params_[i] = v ? 1.f : 0.f;
}
// A trigger is a bool that stays set until a transition testing it is taken, or until it is reset
// by hand or by a restart.
void Animator::setTrigger(std::string_view n) { setBool(n, true); }
void Animator::resetTrigger(std::string_view n) { setBool(n, false); }
int Animator::getInteger(std::string_view n) const {
  int i = param(n);
  return i >= 0 ? static_cast<int>(std::lround(params_[i])) : 0;
}
float Animator::getFloat(std::string_view n) const {
  int i = param(n);
  return i >= 0 ? params_[i] : 0.f;
}
bool Animator::getBool(std::string_view n) const {
  int i = param(n);
  return i >= 0 && params_[i] != 0;
}

// ---- states -------------------------------------------------------------------

const AnimationClip* Animator::clip() const {
  if (!controller_ || state_ < 0) return nullptr;
  int c = controller_->states[state_].clip;
  return c >= 0 ? controller_->clips[c].get() : nullptr;
}

// Marks the entry as fresh, so that events lying exactly on the start time fire once. A
// normalizedTime of 0.5 in a 0.4 s clip starts at 0.2 s.
void Animator::enterState(int state, float normalizedTime) {
  state_ = state;
  const AnimationClip* c = clip();
  time_ = c ? normalizedTime * c->length : 0.f;
  fresh_ = true;
  ++epoch_;
}

void Animator::play(std::string_view state, float normalizedTime) {
  int s = controller_ ? controller_->stateIndex(state) : -1;
  if (s < 0) {
    log::warn("Animator on '{}': no state '{}'", object().path(), state);
    return;
  }
  enterState(s, normalizedTime);
  // Applies the pose at once instead of leaving the old one until the next advance.
  sample();
}

const std::string& Animator::currentStateName() const {
  // The function returns a reference, so the empty result needs an object that outlives the call.
  static const std::string none;
  return controller_ && state_ >= 0 ? controller_->states[state_].name : none;
}

bool Animator::isInState(std::string_view s) const { return currentStateName() == s; }

float Animator::normalizedTime() const {
  const AnimationClip* c = clip();
  // No clip, or one of zero length, counts as finished, so an exit time of 1 or less is already
  // met.
  return c && c->length > 0 ? time_ / c->length : 1.f;
}

// An empty condition list holds, which leaves such a transition to its exit time alone.
bool Animator::conditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    float v = params_[c.param];
    bool ok = false;
    switch (c.op) {
      case AnimConditionOp::Equals:
        // Equality compares rounded values, so 0.6 equals 1, while Greater and Less use the floats
        // as they are.
        ok = std::lround(v) == std::lround(c.value);
        break;
      case AnimConditionOp::NotEqual:
        ok = std::lround(v) != std::lround(c.value);
        break;
      case AnimConditionOp::Greater:
        ok = v > c.value;
        break;
      case AnimConditionOp::Less:
        ok = v < c.value;
        break;
      case AnimConditionOp::IsTrue:
        ok = v != 0;
        break;
      case AnimConditionOp::IsFalse:
        ok = v == 0;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes the first transition that holds (transitions from any state first, as
// listed); consumes the triggers it tested.
bool Animator::checkTransitions() {
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimTransition& t : controller_->transitions) {
      bool any = t.from < 0;
      if ((pass == 0) != any) continue;
      // An any-state transition into the current state is skipped; otherwise a condition that
      // stays true would restart the state on every advance.
      if (any ? t.to == state_ : t.from != state_) continue;
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      if (!conditionsHold(t)) continue;
      // Triggers are cleared only once the whole transition holds, so a failed one leaves them set
      // for others.
      for (const AnimCondition& c : t.conditions)
        if (controller_->parameters[c.param].type == AnimParamType::Trigger) params_[c.param] = 0;
      enterState(t.to, 0);
      return true;
    }
  }
  return false;
}

// ---- playing ------------------------------------------------------------------

void Animator::advance(float dt) {
  if (!controller_ || state_ < 0) return;
  checkTransitions();
  const AnimationClip* c = clip();
  // Taken after the transition check, so a newly entered state moves on by this frame's dt from
  // its own start.
  const float prev = time_;
  const bool fresh = fresh_;
  fresh_ = false;
  float end = time_ + dt * speed * controller_->states[state_].speed;
  const bool loops = c && c->loop && c->length > 0;
  // A looping clip wraps and others stop at their length. With length 0.4, time 0.35 and a step of
  // 0.1, the loop lands on 0.05. A stopped clip has prev equal to time_ on later frames, so its
  // events do not fire again.
  time_ = !c ? end : loops ? std::fmod(end, c->length) : std::min(end, c->length);
  // Read before sampling, because an Active track can switch objects off, this animator's own
  // included.
  const unsigned epoch = epoch_;
  sample();
  if (!c || c->events.empty() || !isActiveAndEnabled() || epoch != epoch_) return;
  if (!loops) {
    fireEvents(prev, time_, fresh);
    return;
  }
  // A looping clip fires the events of every pass over its end.
  float from = prev;
  bool inclusive = fresh;
  // For that step of 0.1, events after 0.35 up to 0.4 fire first, then those from 0 to 0.05. Each
  // further pass starts at 0 inclusively, so events at time 0 are not lost, and a long frame may
  // go round several times.
  while (end > c->length) {
    fireEvents(from, c->length, inclusive);
    if (epoch != epoch_ || !isActiveAndEnabled()) return;
    from = 0;
    inclusive = true;
    end -= c->length;
  }
  fireEvents(from, end, inclusive);
}

// Events with from < time <= to (from <= time when `inclusiveFrom`). A handler
// may change the state or switch the object off: the rest are then dropped.
void Animator::fireEvents(float from, float to, bool inclusiveFrom) {
  const AnimationClip* c = clip();
  const unsigned epoch = epoch_;
  for (const AnimEvent& e : c->events) {
    // Relies on the events being sorted by time.
    if (e.time > to) break;
    if (e.time < from || (e.time == from && !inclusiveFrom)) continue;
    // By index: a handler may add components.
    for (size_t k = 0; k < object().components().size(); ++k) {
      Component* comp = object().components()[k].get();
      auto* l = dynamic_cast<AnimEventListener*>(comp);
      if (l && comp->enabled()) l->handleAnimEvent(e);
      // Checked after every component, so a handler that changes the state also keeps later
      // listeners from getting the same event.
      if (epoch != epoch_ || !isActiveAndEnabled()) return;
    }
  }
}

void Animator::sample() {
  const AnimationClip* c = clip();
  if (!c) return;
  int ci = controller_->states[state_].clip;
  for (const Binding& b : bindings_[ci]) applyBinding(b, *c);
}

void Animator::applyBinding(const Binding& b, const AnimationClip& clip) {
  SceneObject* o = b.object.get();
  // Skips children that no longer exist and targets whose component is gone, before the raw target
  // pointer is used.
  if (!o || (b.target && !b.component)) return;
  const AnimationTrack& tr = *b.track;
  // A component without a curve returns the value just read, so a track with only "y" writes x and
  // z back as they were.
  auto value = [&](int comp, float current) {
    int ci = tr.curves[comp];
    return ci >= 0 ? clip.curves[ci].evaluate(time_) : current;
  };
  Transform& t = o->transform();
  switch (tr.channel) {
    case AnimChannel::Position: {
      Vec3 cur = b.target ? Vec3(b.target->animValue(AnimProperty::Position)) : t.localPosition();
      Vec3 v(value(0, cur.x), value(1, cur.y), value(2, cur.z));
      if (b.target)
        b.target->setAnimValue(AnimProperty::Position, Vec4(v, 0));
      else
        t.setLocalPosition(v);
      break;
    }
    case AnimChannel::Rotation: {
      Vec3 cur = t.localEulerAngles();
      t.setLocalEulerAngles(Vec3(value(0, cur.x), value(1, cur.y), value(2, cur.z)));
      break;
    }
    case AnimChannel::Scale: {
      Vec3 cur = t.localScale();
      t.setLocalScale(Vec3(value(0, cur.x), value(1, cur.y), value(2, cur.z)));
      break;
    }
    case AnimChannel::Alpha:
      // The target is never null here, since bindAll drops alpha and colour tracks that find none.
      b.target->setAnimValue(AnimProperty::Alpha, Vec4(value(0, b.target->animValue(AnimProperty::Alpha).x)));
      break;
    case AnimChannel::Color: {
      Vec4 cur = b.target->animValue(AnimProperty::Color);
      b.target->setAnimValue(AnimProperty::Color,
                             Vec4(value(0, cur.x), value(1, cur.y), value(2, cur.z), value(3, cur.w)));
      break;
    }
    case AnimChannel::Active: {
      // Above 0.5 is on; setActive is called only when the state really changes.
      bool on = value(0, o->activeSelf() ? 1.f : 0.f) > 0.5f;
      if (on != o->activeSelf()) o->setActive(on);
      break;
    }
  }
}

// ---- the system ---------------------------------------------------------------

AnimatorSystem& AnimatorSystem::of(World& w) {
  // Created on first use, so a world has its animator system as soon as one animator is enabled.
  if (AnimatorSystem* s = w.system<AnimatorSystem>()) return *s;
  return *w.addSystem(std::make_unique<AnimatorSystem>(w));
}

void AnimatorSystem::add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing during the pass would shift the rest and make the loop skip an animator.
  if (updating_) {
    *it = nullptr;  // the pass is walking the list: leave a hole
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void AnimatorSystem::afterUpdate() { advance(world_.clock().deltaTime, world_.clock().unscaledDeltaTime); }

void AnimatorSystem::advance(float scaledDt, float unscaledDt) {
  updating_ = true;
  // The count is fixed first, so animators added during the pass wait for the next one. Indexing
  // stays valid if the list grows and reallocates meanwhile.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->advance(a->unscaledTime ? unscaledDt : scaledDt);
  }
  updating_ = false;
  // The holes are closed only after the walk is over.
  if (holes_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    holes_ = false;
  }
}

void installAnimSystems(World& w) {
  TweenSystem::of(w);
  AnimatorSystem::of(w);
}

void registerAnimComponents() { ComponentRegistry::instance().add<Animator>("Animator"); }

}  // namespace sl
