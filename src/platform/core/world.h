// The running game world: every scene object, the frame loop, routines, the
// scene manager and the engine systems (physics, rendering, input, audio, tweens)
// that plug into the frame.
//
// One frame, in this order:
//   1. systems' beginFrame (input, UI events)
//   2. up to Clock::kMaxStepsPerFrame fixed steps of 0.02 s scaled time, each:
//      pending start() calls, every component's physicsStep(), routines waiting
//      for a physics step, systems' simulate() (the physics), systems'
//      afterSimulate() (contact and trigger notifications)
//   3. pending start() calls, every component's update()
//   4. routines (and so delayed calls) whose wait is over
//   5. systems' afterUpdate() (tweens, animators)
//   6. every component's lateUpdate()
//   7. systems' render()
//   8. end of frame: deferred destructions, then a pending scene switch
// Components added during a phase get their first calls from the next phase on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace sl {

// An engine subsystem hooked into the frame (see the order above).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void beginFrame() {}
  virtual void simulate(float /*fixedDt*/) {}
  virtual void afterSimulate() {}
  virtual void afterUpdate() {}
  virtual void render() {}
  virtual void endFrame() {}
  // Called before objects are destroyed for a scene switch.
  virtual void beforeSceneUnload() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the engine is running (the last one constructed and alive).
  static World* current();

  // Objects. New objects are active and at the root unless a parent is given.
  SceneObject* createObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame; calls onDisable/onDestroy then frees.
  void destroy(SceneObject* o);
  void destroy(Component* c);
  // Now, for loaders and tests; never from inside a component call.
  void destroyImmediate(SceneObject* o);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // "Root/Child/Leaf" from the top level; null when absent.
  SceneObject* find(std::string_view path) const;
  // First active object with the tag, searching every root.
  SceneObject* findWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (SceneObject* r : roots_)
      if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Templates (assets/templates/<name>.json) and copies of loaded objects.
  // Copies are built fresh from designer data; their references point into the
  // copy. Throws DataError for a missing template or bad data.
  SceneObject* instantiate(const std::string& templateName, Transform* parent = nullptr);
  SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr);

  // Frame loop.
  void frame(float dt);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return *routines_; }
  Random& random() { return Random::global(); }
  SceneManager& scenes() { return *scenes_; }

  // Systems, in the order added.
  template <class T>
  T* addSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  void requestQuit(int exitCode = 0) {
    quit_ = true;
    exitCode_ = exitCode;
  }
  bool quitRequested() const { return quit_; }
  int exitCode() const { return exitCode_; }

  // Internal, used by SceneObject, Component and the scene loader.
  void registerComponent(Component* c);
  void activateComponent(Component* c);    // awake / onEnable as the flags say
  void deactivateComponent(Component* c);  // onDisable and routine stop
  void reparent(SceneObject* o, Transform* oldParent, Transform* newParent);
  void runCreation(SceneObject* root);  // awake/onEnable for a newly built tree
  size_t componentCount() const { return components_.size(); }
  // The per-tick hooks, as bits of Component::idlePhases_.
  enum Phase : unsigned char { kPhysicsPhase = 1, kUpdatePhase = 2, kLatePhase = 4 };
  // A component kept the base version of a hook: it leaves that call list.
  void markIdle(Component* c, Phase phase);

 private:
  friend class SceneManager;
  void runStarts();
  template <class F>
  void forEachLive(int list, F&& f);
  void rebuildPhaseLists();
  void flushDestroyed();
  void freeObject(SceneObject* o);
  void freeComponent(Component* c);
  void disableTree(SceneObject* o);
  void markPending(SceneObject* o);
  void destroyCalls(SceneObject* o);
  void dropComponent(Component* c);

  Clock clock_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  // flat update list, in creation order
  // Per hook (physics step, update, late update): the components of
  // components_ that override it, in the same order; rebuilt between phases
  // when components come or go or turn out idle.
  std::vector<Component*> phaseLists_[3];
  bool phasesDirty_ = true;
  int runningList_ = -1;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startScratch_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  // By index: a system may be added while the systems run (a component that
  // asks for one when it is created mid-frame); it joins the pass in progress.
  template <class F>
  void eachSystem(F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<SceneManager> scenes_;
  bool compactNeeded_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
  World* previous_ = nullptr;
};

}  // namespace sl
