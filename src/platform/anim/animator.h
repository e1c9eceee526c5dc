// The animator: an animation state machine on a scene object. It holds int,
// float, bool and trigger parameters; its current state plays a clip on the
// object and its children (by child path); transitions fire when their
// parameter conditions hold (or at an exit time). Clip events call the
// AnimEventListener components of the animator's object (anim_target.h).
//
// Animators advance after the frame's routines, with tweens (the world's
// afterUpdate), in scaled time unless `unscaledTime` is set. Enabling one (or
// activating its object) starts it over: default state, default parameters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace sl {

class Animator : public Component {
 public:
  // Fields: "controller" (a path under assets/ without .json, or an inline
  // controller), "unscaledTime" (bool), "speed" (float).
  void readFields(FieldReader& r) override;

  void setController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controller() const { return controller_.get(); }
  bool unscaledTime = false;
  float speed = 1;

  // Parameters by name; an unknown name logs a warning and does nothing.
  void setInteger(std::string_view name, int v);
  void setFloat(std::string_view name, float v);
  void setBool(std::string_view name, bool v);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  int getInteger(std::string_view name) const;
  float getFloat(std::string_view name) const;
  bool getBool(std::string_view name) const;

  // Jumps into a state now (its clip from `normalizedTime`).
  void play(std::string_view state, float normalizedTime = 0);
  const std::string& currentStateName() const;
  bool isInState(std::string_view state) const;
  // Seconds into the current state, and that over the clip's length.
  float stateTime() const { return time_; }
  float normalizedTime() const;

  // One animation step of `dt` seconds (the animator system calls it).
  void advance(float dt);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  struct Binding {
    Ref<SceneObject> object;
    Ref<Component> component;  // the property target, when one is used
    AnimPropertyTarget* target = nullptr;
    const AnimationTrack* track = nullptr;
  };
  void restart();
  void bindAll();
  void enterState(int state, float normalizedTime);
  bool checkTransitions();
  bool conditionsHold(const AnimTransition& t) const;
  void sample();
  void applyBinding(const Binding& b, const AnimationClip& clip);
  void fireEvents(float from, float to, bool inclusiveFrom);
  const AnimationClip* clip() const;
  int param(std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> params_;
  std::vector<std::vector<Binding>> bindings_;  // per clip of the controller
  int state_ = -1;
  float time_ = 0;
  bool fresh_ = true;   // the state was just entered: events at its start still due
  unsigned epoch_ = 0;  // bumped on every state change, so event handlers can move it
};

// Runs the world's enabled animators each frame.
class AnimatorSystem : public WorldSystem {
 public:
  explicit AnimatorSystem(World& w) : world_(w) {}
  static AnimatorSystem& of(World& w);

  void add(Animator* a);
  void remove(Animator* a);
  void afterUpdate() override;
  // Advances every animator by explicit times (tests, tools).
  void advance(float scaledDt, float unscaledDt);

 private:
  World& world_;
  std::vector<Animator*> animators_;
  bool updating_ = false;
  bool holes_ = false;
};

// Adds the tween and animator systems to a world, in that order (the game does
// this at start-up; both are also added on first use).
void installAnimSystems(World& w);
void registerAnimComponents();

}  // namespace sl
