// The repair terms (assets/config/maintenance.json): read and checked as the
// garage and the repair dialogs do on first use.
#include "career/maintenance.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(Maintenance::RULES_FILE, data, size);
  fuzz::expectLoad([] {
    Maintenance::reload();
    (void)Maintenance::rules();
  });
  return 0;
}
