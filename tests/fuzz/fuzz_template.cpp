// Templates (assets/templates, the cars and effects scenes instantiate): the
// template loader, then a copy of what it built, then one frame.
#include "app/register_components.h"
#include "fuzz_support.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

void fuzz::setUpTarget() { registerAllComponents(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("templates/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    sl::World world;
    sl::SceneObject* made = world.instantiate("Fuzz", nullptr);
    if (made) world.instantiate(*made, nullptr);
    world.frame(0.016f);
  });
  return 0;
}
