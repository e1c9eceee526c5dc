// Routines: C++20 coroutines owned by a component. A routine waits for scaled
// seconds, unscaled seconds, the next frame, the next physics step or a
// condition, and stops when its owner is disabled, deactivated or destroyed.
//
//   Routine Blink() { for (int i = 0; i < 10; ++i) { show(i % 2); co_await WaitSeconds{0.2f}; } }
//   startRoutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <type_traits>

namespace sl {

enum class WaitKind : uint8_t {
  None,             // runs on at once (not suspended)
  ScaledTime,       // until the scaled clock reaches `until`
  UnscaledTime,     // until the unscaled clock reaches `until`
  NextFrame,        // the routine phase of a later frame
  NextPhysicsStep,  // after the physics-step calls of the next fixed step
  Condition,        // the routine phase of the first frame the predicate holds
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    long frame = 0;  // frame the wait began (NextFrame resumes on a later one)
    // The condition of a WaitUntil; it points into the awaiter, which lives in
    // the coroutine frame while it waits.
    bool (*condition)(void*) = nullptr;
    void* conditionState = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

void setConditionWait(Routine::Handle h, bool (*condition)(void*), void* state);

// Identifies a started routine; 0 is none.
using RoutineHandle = uint64_t;

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUnscaledSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Waits until `predicate()` holds, checked once per frame. The predicate must be
// trivially destructible (capture `this` or references): GCC 12 destroys the
// temporaries of a co_await expression twice, which would corrupt an owning
// capture such as a shared_ptr, so those are refused at compile time.
template <class F>
class WaitUntil {
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitUntil: capture only `this`, references or plain values");

 public:
  explicit WaitUntil(F predicate) : predicate_(predicate) {}
  bool await_ready() { return predicate_(); }
  void await_suspend(Routine::Handle h) { setConditionWait(h, &call, &predicate_); }
  void await_resume() const noexcept {}

 private:
  static bool call(void* p) { return (*static_cast<F*>(p))(); }
  F predicate_;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

}  // namespace sl
