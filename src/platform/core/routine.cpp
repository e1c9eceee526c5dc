/*
 * Turns each co_await into a record in the coroutine's promise: the kind of wait, its deadline and
 * the frame or step it began in. Nothing here resumes a routine; RoutineScheduler reads the record
 * to decide when to.
 */
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sl {

// An exception ends only its own routine: it is logged here, the coroutine goes on to its final
// suspend point, and the scheduler then sees it as done.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::error("routine failed: {}", e.what());
  } catch (...) {
    log::error("routine failed with an unknown exception");
  }
  wait = WaitKind::None;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

static void setWait(Routine::Handle h, WaitKind k, double until) {
  auto& p = h.promise();
  p.wait = k;
  p.until = until;
  const Clock& c = Time::clock();
  // Physics waits are compared with the step counter and all others with the frame counter, so the
  // start must come from the matching one.
  p.frame = k == WaitKind::NextPhysicsStep ? c.stepCount : c.frameCount;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  const Clock& c = Time::clock();
  // Within a physics step the deadline is counted from the fixed clock.
  setWait(h, WaitKind::ScaledTime, (c.inPhysicsStep ? c.fixedTime : c.time) + seconds);
}

void WaitUnscaledSeconds::await_suspend(Routine::Handle h) const {
  setWait(h, WaitKind::UnscaledTime, Time::clock().unscaledTime + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { setWait(h, WaitKind::NextFrame, 0); }

void NextPhysicsStep::await_suspend(Routine::Handle h) const { setWait(h, WaitKind::NextPhysicsStep, 0); }

void setConditionWait(Routine::Handle h, bool (*condition)(void*), void* state) {
  setWait(h, WaitKind::Condition, 0);
  h.promise().condition = condition;
  h.promise().conditionState = state;
}

}  // namespace sl
