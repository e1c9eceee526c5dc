// Delayed calls: run an action once after a number of scaled game seconds (the
// wait stretches with the time scale and stops while time is stopped).
// delayDo hosts the wait on one scene-persistent "DelayInvoke" object made on
// first use; start() gives the same wait as a routine the caller runs on its own
// component, so that the wait ends unrun with the caller's object.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

class DelayInvoke : public sl::Component {
 public:
  using Action = std::function<void()>;

  // The host of delayDo's waits (empty until the first call, or after its world went away).
  static sl::Ref<DelayInvoke> instance;
  static bool hasInit;

  // Runs `action` once, `delayTime` scaled seconds from now, never within this
  // call (a delay of 0 runs on a later frame). A null action is skipped.
  static void delayDo(Action action, float delayTime);
  // The same wait as a routine: owner.startRoutine(DelayInvoke::start(f, 0.2f)).
  static sl::Routine start(Action action, float delayTime);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  static DelayInvoke* host();
};
