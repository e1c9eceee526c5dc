// Track descriptions (assets/tracks/*.json): the reader, and for every
// description it accepts the layout computed from it (sections, spline, nodes,
// grid and placements). The scene objects the builder makes from the layout
// are left to the track tests: one build takes far longer than a fuzz run can
// spend on an input.
#include "fuzz_support.h"
#include "race/track/track_desc.h"
#include "race/track/track_layout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("tracks/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    TrackDesc desc = loadTrackDesc("Fuzz");
    TrackLayout layout = computeTrackLayout(desc);
    for (float f = 0; f <= 1; f += 0.125f) (void)layout.frameAt(f, 2, 0.5f);
  });
  return 0;
}
