/*
 * Passes a component's requests on to its scene object and that object's world, which keeps the
 * per-tick calls and the routines. Enabling and routine calls accept a component with no object
 * yet, whereas transform, world and the base tick hooks need one.
 */
#include "platform/core/component.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace sl {

Component::Component() : token_(makeLifeToken()) {}
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::physicsStep() { world().markIdle(this, World::kPhysicsPhase); }
void Component::update() { world().markIdle(this, World::kUpdatePhase); }
void Component::lateUpdate() { world().markIdle(this, World::kLatePhase); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // With no object only the flag changes, as there is no world to tell.
  if (!object_) return;
  if (e)
    world().activateComponent(this);
  else
    world().deactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !destroyPending_;
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!object_ || !isActiveAndEnabled()) {
    // A routine cannot start on an inactive component; it is dropped unrun.
    return 0;
  }
  return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle h) {
  if (object_) world().routines().stop(h);
}

void Component::stopAllRoutines() {
  if (object_) world().routines().stopAll(*this);
}

}  // namespace sl
