// Private to sl_physics: the project's physics settings (gravity and the layer
// collision matrix), read once from assets/settings/physics.json.
#pragma once

#include "platform/core/math.h"

namespace sl::phys {

struct ProjectSettings {
  unsigned collide[32];  // bit j of collide[i]: layers i and j collide
  Vec3 gravity{0, -9.81f, 0};
  unsigned generation = 1;  // bumped on every matrix change: worlds re-filter their pairs
};

ProjectSettings& projectSettings();

// True once Bullet's allocations go through our recycling pool (installed in
// static initialisation; referencing this keeps that code linked in).
bool bulletHeapInstalled();

}  // namespace sl::phys
