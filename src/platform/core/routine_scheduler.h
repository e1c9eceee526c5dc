// Runs the world's routines: resumes each when its wait is over, and drops the
// routines of components that are disabled, deactivated or destroyed.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace sl {

class Component;
struct Clock;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) { entries_.reserve(256); }
  ~RoutineScheduler();

  RoutineHandle start(Component& owner, Routine r);
  void stop(RoutineHandle h);
  void stopAll(const Component& owner);
  bool isRunning(RoutineHandle h) const;

  // The routine phase of a frame, and the slot after physics-step calls.
  void resumeFrame();
  void resumePhysicsStep();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    Routine::Handle h;
    const Component* owner;
    std::weak_ptr<const char> ownerAlive;
    RoutineHandle id;
    bool dead;
  };
  bool due(const Entry& e, bool physicsPhase) const;
  void resume(Entry& e);
  void compact();

  const Clock& clock_;
  std::vector<Entry> entries_;
  RoutineHandle nextId_ = 1;
  bool running_ = false;
};

}  // namespace sl
