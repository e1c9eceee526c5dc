// Text resources (assets/data/NameDict.json and Tips.json): the input is
// split at its first NUL byte into a name dictionary and a tips file (the real
// tips when there is no NUL), read the way the global object reads them at
// start-up.
#include <cstring>

#include "core/global/xglobal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* cut = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t names = cut ? static_cast<size_t>(cut - data) : size;
  fuzz::writeAsset(XGlobal::NAME_DICT, data, names);
  if (cut)
    fuzz::writeAsset(XGlobal::TIPS, cut + 1, size - names - 1);
  else
    fuzz::restoreAsset(XGlobal::TIPS);
  fuzz::expectLoad([] {
    XGlobal global;
    global.loadTextResources();
  });
  return 0;
}
