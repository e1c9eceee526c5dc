// Input scripts (--input-script): the reader on any bytes, then a few seconds
// of the script played into the input system the way a windowless run does.
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::expectLoad([&] {
    auto script = sl::InputScript::parse(text, "fuzz.json");
    sl::World world;
    auto* input = world.addSystem(std::make_unique<sl::Input>(world, sl::Input::Source::None));
    input->playScript(script);
    for (int i = 0; i < 40; ++i) world.frame(0.1f);
  });
  return 0;
}
