// The game's configuration (assets/config/game.json): reading, the
// cross-checks, and salting the prices, as the configuration object does when
// the game starts.
#include "core/config/game_configs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("config/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    XGameConfigs cfg;
    cfg.file = "config/Fuzz.json";
    cfg.load();
    cfg.addSalt();
  });
  return 0;
}
