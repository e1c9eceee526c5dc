// UI layouts (assets/ui): the layout loader with the game's components
// registered, then one frame so the widgets wake and start on what they read.
#include "app/register_components.h"
#include "fuzz_support.h"
#include "platform/core/world.h"
#include "platform/ui/ui_layout.h"

void fuzz::setUpTarget() { registerAllComponents(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("ui/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    sl::World world;
    sl::loadLayout(world, "Fuzz", nullptr);
    world.frame(0.016f);
  });
  return 0;
}
