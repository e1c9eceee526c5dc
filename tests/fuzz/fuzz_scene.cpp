// Scenes (assets/scenes): the scene loader building every object and
// component of the file, with the game's components registered, then one
// frame so each component wakes and starts on what it read.
#include "app/register_components.h"
#include "fuzz_support.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

void fuzz::setUpTarget() { registerAllComponents(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("scenes/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    sl::World world;
    world.scenes().loadNow("Fuzz");
    world.frame(0.016f);
  });
  return 0;
}
