// Animation clips and controllers (assets/ui/anim and the animators' files):
// the bytes read as a clip file and as a controller file, through the same
// file reader the loaders use; the curves of an accepted clip are sampled
// across and beyond its length.
#include "fuzz_support.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "ui/anim/Fuzz.json";
  fuzz::writeAsset(file, data, size);
  // The loaders cache by name for the whole run, so the fuzzer calls the
  // parsers under them on a freshly read document.
  fuzz::expectLoad([&] {
    auto clip = sl::AnimationClip::parse(sl::Assets::loadJson(file), "Fuzz", file);
    for (const auto& c : clip->curves)
      for (float t = -1; t <= clip->length + 1; t += (clip->length + 2) / 16) (void)c.evaluate(t);
  });
  fuzz::expectLoad([&] { sl::AnimatorController::parse(sl::Assets::loadJson(file), file); });
  return 0;
}
