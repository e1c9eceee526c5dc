// The platform services' settings (assets/data/Sdk.json): the store address
// and the advertisement timings, read as the game does at start-up.
#include "fuzz_support.h"
#include "platform/sdk/platform_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("data/Sdk.json", data, size);
  fuzz::expectLoad([] { (void)sl::PlatformSdk::settingsFromFile(); });
  return 0;
}
