// The base of every behaviour attached to a scene object. The engine calls the
// virtual hooks below in the frame order documented in engine.h; an object that
// is inactive in its hierarchy, or a disabled component, gets no per-frame or
// per-step call, and its routines stop.
#pragma once

#include <coroutine>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace sl {

class SceneObject;
class Transform;
class FieldReader;
class World;
struct Collision;  // defined by the physics layer
class Collider;    // defined by the physics layer

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;

  template <class T = Component>
  Ref<T> ref() {
    return Ref<T>(static_cast<T*>(this), token_);
  }
  Ref<Component> selfRef() { return {this, token_}; }

  // Designer fields, read by name from scene and template JSON. A field absent
  // from the data keeps the value the constructor gave it.
  virtual void readFields(FieldReader&) {}

  // Routines: started now, run to their first wait, and stopped when this
  // component is disabled, its object deactivated, or either destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();

 protected:
  // Life cycle. awake: once, when the component first exists in an active object.
  // start: once, before the first physicsStep or update after it was enabled.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The three per-tick hooks. A component that keeps the base version of one
  // leaves that call list after its first call, so scenery costs no call
  // (an override must therefore never call Component's own version).
  virtual void physicsStep();  // every fixed step, before the simulation
  virtual void update();       // every frame
  virtual void lateUpdate();   // after tweens and animators
  virtual void onDisable() {}
  virtual void onDestroy() {}

 public:
  // Contact and trigger notifications (delivered by the physics layer to the
  // components of the collider's object and of its body's object).
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool calledEnable_ = false;  // onEnable ran without a matching onDisable
  bool destroyPending_ = false;
  LifeToken token_;
  // Position in the world's flat update list.
  int slot_ = -1;
  // Bits of the per-tick hooks this component does not override (found out
  // when the base version first runs).
  unsigned char idlePhases_ = 0;
};

}  // namespace sl
