// Routines: C++20 coroutines owned by a component. A routine waits for scaled
// seconds, unscaled seconds, the next frame, the next physics step or a
// condition, and stops when its owner is disabled, deactivated or destroyed.
//
//   Routine Blink() { for (int i = 0; i < 10; ++i) { show(i % 2); co_await WaitSeconds{0.2f}; } }
//   startRoutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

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
    std::function<bool()> predicate;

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
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace sl
