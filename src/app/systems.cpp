#include "app/app.h"
#include "platform/core/world.h"

void installSystems(sl::World& world, const Options& options) {
  (void)world;
  (void)options;
  // One line per engine module below, in frame order of their beginFrame hooks.
}
