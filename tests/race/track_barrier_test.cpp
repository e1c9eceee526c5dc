// Barrier colliders against the walls drawn for them: a car stopped by a
// collider must not show its bumper through the wall, on any track.
#include <gtest/gtest.h>

#include <cmath>

#include "race/track/track_desc.h"
#include "race/track/track_layout.h"
#include "race/track/track_meshes.h"

namespace {

// Within the box across and along the road; heights are the walls' own
// matter (a box spans a few sections straight, so over a crest or the foot of
// a ramp it stands a little lower or higher than the wall).
bool besideBox(const BarrierBox& b, const sl::Vec3& p) {
  sl::Vec3 local = glm::inverse(b.rotation) * (p - b.centre);
  return std::abs(local.x) <= b.size.x * 0.5f && std::abs(local.z) <= b.size.z * 0.5f;
}

struct TrackBarriers : testing::TestWithParam<const char*> {};

TEST_P(TrackBarriers, EveryStretchOfWallLiesInsideItsColliders) {
  TrackDesc d = loadTrackDesc(GetParam());
  TrackLayout l = computeTrackLayout(d);
  TrackMeshes m = buildTrackMeshes(l, d);
  int outside = 0, first = -1;
  for (size_t i = 0; i < l.sections.size(); ++i)
    for (float side : {-1.f, 1.f}) {
      const TrackSection& s = l.sections[i];
      // The wall's face at bumper height.
      sl::Vec3 p = s.centre + s.right * side * (s.halfWidth + l.edge) + sl::Vec3(0, 0.5f, 0);
      bool covered = false;
      for (const BarrierBox& b : m.barrierBoxes) covered = covered || besideBox(b, p);
      if (!covered && first < 0) first = static_cast<int>(i);
      outside += !covered;
    }
  EXPECT_EQ(outside, 0) << "first at section " << first << " of " << l.sections.size();
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackBarriers,
                         testing::Values("LV1_01_City_Help", "LV1_City", "LV2_Coast", "LV3_Canyon",
                                         "LV1_Harbour", "LV2_Pass", "LV3_Neon"));

}  // namespace
