/*
 * Owns the coroutine frames of started routines and resumes those whose recorded wait is over.
 * start() runs a routine to its first wait, then resumeFrame() and resumePhysicsStep() test each
 * entry with due(). Stopping or finishing only marks an entry dead; compact() later destroys the
 * frame. That is put off while running_ is set, because a routine may stop itself or start others
 * in the middle of a pass.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace sl {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.h) e.h.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  // An empty Routine is never stored, and its id 0 matches no entry.
  if (!h) return 0;
  RoutineHandle id = nextId_++;
  entries_.push_back({h, &owner, owner.selfRef().token(), id, false});
  // Run to the first wait now, as a plain call would.
  size_t index = entries_.size() - 1;
  resume(entries_[index]);
  // A routine that finished without waiting is removed here, so isRunning() is already false for
  // the returned id.
  if (!running_) compact();
  return id;
}

void RoutineScheduler::stop(RoutineHandle h) {
  if (h == 0) return;
  for (auto& e : entries_)
    if (e.id == h) e.dead = true;
  // A routine may be stopping itself; destroying its frame while it executes would be undefined
  // behaviour, so the running pass cleans up instead.
  if (!running_) compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e.owner == &owner && !e.dead) e.dead = any = true;
  if (any && !running_) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
  for (auto& e : entries_)
    if (e.id == h) return !e.dead;
  return false;
}

bool RoutineScheduler::due(const Entry& e, bool physicsPhase) const {
  const auto& p = e.h.promise();
  // A wait begun during step 10 is due from step 11 on, never again within the same step.
  if (physicsPhase) return p.wait == WaitKind::NextPhysicsStep && clock_.stepCount > p.frame;
  switch (p.wait) {
    case WaitKind::None:
      return true;
    case WaitKind::ScaledTime:
      // Even a wait of zero seconds lasts until a later frame. The small tolerance keeps rounding
      // in the summed clock from costing an extra frame.
      return clock_.frameCount > p.frame && clock_.time >= p.until - 1e-9;
    case WaitKind::UnscaledTime:
      return clock_.frameCount > p.frame && clock_.unscaledTime >= p.until - 1e-9;
    case WaitKind::NextFrame:
      return clock_.frameCount > p.frame;
    case WaitKind::NextPhysicsStep:
      return false;
    case WaitKind::Condition:
      // The frame test comes first, so the predicate is not called again in the frame the wait
      // began.
      return clock_.frameCount > p.frame && (!p.condition || p.condition(p.conditionState));
  }
  return false;
}

void RoutineScheduler::resume(Entry& e) {
  // Copied out because the routine may start others, which can reallocate entries_ and leave `e`
  // dangling.
  Routine::Handle h = e.h;
  RoutineHandle id = e.id;
  h.promise().wait = WaitKind::None;
  // The old condition state points into an awaiter that goes away once the coroutine moves on.
  h.promise().condition = nullptr;
  // start() can be called from inside a routine; restoring the old value keeps the outer pass
  // marked as running.
  bool wasRunning = running_;
  running_ = true;
  h.resume();
  running_ = wasRunning;
  if (h.done()) {
    // The entry may have moved while the routine ran (it can start others).
    for (auto& x : entries_)
      if (x.id == id) x.dead = true;
  }
}

void RoutineScheduler::resumeFrame() {
  running_ = true;
  size_t n = entries_.size();  // routines started in this pass wait for a later one
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead) continue;
    // The owner pointer may dangle by now, so the life token is what tells whether the component
    // still exists.
    if (entries_[i].ownerAlive.expired()) {
      entries_[i].dead = true;
      continue;
    }
    if (due(entries_[i], false)) resume(entries_[i]);
  }
  running_ = false;
  compact();
}

void RoutineScheduler::resumePhysicsStep() {
  running_ = true;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead || entries_[i].ownerAlive.expired()) continue;
    if (due(entries_[i], true)) resume(entries_[i]);
  }
  running_ = false;
  compact();
}

void RoutineScheduler::compact() {
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.dead) return false;
    // Entries hold plain handles, so erasing one would not free its coroutine frame.
    if (e.h) e.h.destroy();
    e.h = {};
    return true;
  });
  entries_.erase(it, entries_.end());
}

}  // namespace sl
