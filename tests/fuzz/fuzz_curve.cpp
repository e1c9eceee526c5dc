// Animation curves in every written form (key arrays, key objects, "keys"
// wrapper, stepped "inf" tangents), read from a file like any field value and
// evaluated across their keys.
#include <stdexcept>

#include "fuzz_support.h"
#include "platform/anim/curve.h"
#include "platform/core/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("fuzz/curve.json", data, size);
  fuzz::expectLoad([] {
    sl::Json j = sl::Assets::loadJson("fuzz/curve.json");
    sl::AnimationCurve c;
    try {
      c = sl::AnimationCurve::fromJson(j);
    } catch (const std::invalid_argument&) {
      return;  // the curve reader's refusal; field readers turn it into a DataError
    }
    if (c.empty()) return;
    float first = c.keys().front().time, last = c.keys().back().time;
    for (int i = -2; i <= 18; ++i) (void)c.evaluate(first + (last - first) * static_cast<float>(i) / 16);
  });
  return 0;
}
