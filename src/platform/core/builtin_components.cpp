/*
 * Turns an object about its own axis by speed times frame time, so 90 degrees per second over 0.5
 * s gives 45 at any frame rate.
 */
#include "platform/core/builtin_components.h"

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace sl {

void Rotator::readFields(FieldReader& r) {
  r.field("axis", axis);
  r.field("degreesPerSecond", degreesPerSecond);
}

void Rotator::update() { transform().rotate(axis, degreesPerSecond * Time::deltaTime(), Space::Self); }

void registerCoreComponents() { ComponentRegistry::instance().add<Rotator>("Rotator"); }

}  // namespace sl
