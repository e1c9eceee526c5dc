/*
 * Finds a world's lightmap store by type, making one when none exists yet.
 */
#include "platform/render/lightmaps.h"

namespace sl {

SceneLightmaps& SceneLightmaps::of(World& world) {
  if (SceneLightmaps* s = world.system<SceneLightmaps>()) return *s;
  return *world.addSystem(std::make_unique<SceneLightmaps>());
}

}  // namespace sl
