#include "core/helpers/delay_invoke.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

sl::Ref<DelayInvoke> DelayInvoke::instance;
bool DelayInvoke::hasInit = false;

void DelayInvoke::awake() {
  // The host only runs routines; it needs no per-frame call of its own.
  instance = ref<DelayInvoke>();
  hasInit = true;
}

void DelayInvoke::onDestroy() {
  if (instance.get() == this) {
    instance.reset();
    hasInit = false;
  }
}

DelayInvoke* DelayInvoke::host() {
  sl::World* world = sl::World::current();
  if (!world) return nullptr;
  if (DelayInvoke* d = instance.get(); d && &d->world() == world && !d->object().isDestroyPending()) return d;
  sl::SceneObject* o = world->createObject("DelayInvoke");
  o->setSurvivesSceneLoad(true);
  return o->addComponent<DelayInvoke>();
}

sl::Routine DelayInvoke::start(Action action, float delayTime) {
  // Even a zero delay waits for a later frame (the scheduler never resumes a
  // time wait in the frame it began).
  co_await sl::WaitSeconds{delayTime > 0 ? delayTime : 0.f};
  if (action) action();
}

void DelayInvoke::delayDo(Action action, float delayTime) {
  DelayInvoke* d = host();
  if (!d) return;  // no running world: nothing could ever resume the wait
  d->startRoutine(start(std::move(action), delayTime));
}
