// Track descriptions (assets/tracks/*.json): the reader, and for every
// description it accepts the layout computed from it (sections, spline, nodes,
// grid, placements, the start cameras' points) and, for short tracks, its
// meshes. The scene objects the builder makes from them are left to the track
// tests: one build takes far longer than a fuzz run can spend on an input.
#include "fuzz_support.h"
#include "race/track/track_desc.h"
#include "race/track/track_layout.h"
#include "race/track/track_meshes.h"

// Meshes only for tracks up to this many cross-sections (2 m each): the
// fuzzer's small tracks reach every mesh path, and the real ones, whose meshes
// take a large share of a second under the sanitizers, keep the run fast.
constexpr size_t kMeshSections = 600;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("tracks/Fuzz.json", data, size);
  fuzz::expectLoad([] {
    TrackDesc desc = loadTrackDesc("Fuzz");
    TrackLayout layout = computeTrackLayout(desc);
    for (float f = 0; f <= 1; f += 0.125f) (void)layout.frameAt(f, 2, 0.5f);
    for (const TrackCamPath& cam : desc.startCams)
      for (const sl::Vec3& p : cam.points) (void)layout.gridPoint(p);
    if (layout.sections.size() <= kMeshSections) (void)buildTrackMeshes(layout, desc);
  });
  return 0;
}
