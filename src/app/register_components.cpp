#include "app/register_components.h"

#include "platform/core/builtin_components.h"
#include "race/road/road_markers.h"

void registerAllComponents() {
  sl::registerCoreComponents();
  // One line per module below.
  registerRoadComponents();
}
