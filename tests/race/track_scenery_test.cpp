// Each track's scenery: what its description asks for finds room (grandstands,
// bridges, billboards, the crowd at the start), and nothing stands on the road
// between its barriers: what is over it (a deck, a tunnel's roof) keeps 5 m
// clear, and what is under it (the ground below a raised deck) stays below.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/errors.h"
#include "race/track/track_desc.h"
#include "race/track/track_layout.h"
#include "race/track/track_meshes.h"
#include "race/track/track_scenery.h"
#include "race_test_data.h"

using sl::Vec3;

namespace {

constexpr float kOverhead = 5;  // metres over the road that a deck or a roof keeps at least

struct Built {
  TrackDesc desc;
  TrackLayout layout;
  SceneryMeshes scenery;
};

Built build(const char* track) {
  Built b;
  b.desc = loadTrackDesc(track);
  b.layout = computeTrackLayout(b.desc);
  b.scenery = buildScenery(b.layout, b.desc, makeTerrainSampler(b.layout, b.desc));
  return b;
}

// The road's sections bucketed by 20 m cells, to find those near a point quickly.
class SectionGrid {
 public:
  explicit SectionGrid(const TrackLayout& l) : l_(l) {
    for (size_t i = 0; i < l.sections.size(); ++i) cells_[key(l.sections[i].centre)].push_back(i);
  }
  // The section whose corridor (road, kerbs and shoulders) holds p, or null.
  const TrackSection* under(const Vec3& p) const {
    const long cx = cell(p.x), cz = cell(p.z);
    for (long dx = -2; dx <= 2; ++dx)
      for (long dz = -2; dz <= 2; ++dz) {
        auto it = cells_.find(pack(cx + dx, cz + dz));
        if (it == cells_.end()) continue;
        for (size_t i : it->second) {
          const TrackSection& s = l_.sections[i];
          const Vec3 d = p - s.centre;
          const float along = std::abs(glm::dot(d, s.forward));
          const float across = std::abs(d.x * s.right.x + d.z * s.right.z);
          if (along < TrackLayout::kSectionStep && across < s.halfWidth + l_.edge - 0.2f) return &s;
        }
      }
    return nullptr;
  }

 private:
  static long cell(float v) { return static_cast<long>(std::floor(v / 20)); }
  static long long pack(long x, long z) { return (static_cast<long long>(x) << 32) ^ (z & 0xffffffff); }
  static long long key(const Vec3& p) { return pack(cell(p.x), cell(p.z)); }
  const TrackLayout& l_;
  std::unordered_map<long long, std::vector<size_t>> cells_;
};

struct TrackScenery_ : testing::TestWithParam<const char*> {};

TEST_P(TrackScenery_, WhatTheDescriptionAsksForFindsRoom) {
  const Built b = build(GetParam());
  const TrackScenery& sc = b.desc.scenery;
  const SceneryMeshes::Counts& placed = b.scenery.placed;
  EXPECT_EQ(placed.grandstands, sc.grandstands);
  EXPECT_EQ(placed.bridges, static_cast<int>(sc.bridges.size()));
  EXPECT_EQ(placed.billboards, sc.billboards);
  EXPECT_GE(placed.spectators, sc.crowd * 9 / 10) << "most of the crowd finds a place near the line";
  EXPECT_LE(placed.spectators, sc.crowd);
  // One textured mesh per brand at most, whatever carries it.
  EXPECT_LE(b.scenery.billboards.size(), sc.brands.size());
}

TEST_P(TrackScenery_, NothingStandsOnTheRoadButDecksAndRoofsHighOverIt) {
  const Built b = build(GetParam());
  const SectionGrid grid(b.layout);
  for (const sl::MeshData* m : {&b.scenery.props, &b.scenery.buildings}) {
    int intruders = 0;
    for (const Vec3& p : m->positions)
      if (const TrackSection* s = grid.under(p);
          s && p.y > s->centre.y - 0.5f && p.y < s->centre.y + kOverhead && ++intruders <= 3)
        ADD_FAILURE() << GetParam() << ": a prop at " << p.x << ", " << p.y << ", " << p.z
                      << " on the road (at " << s->s << " m)";
    EXPECT_EQ(intruders, 0) << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackScenery_, testing::ValuesIn(kTracks));

TEST(TrackSceneryData, BadRoadsideFieldsAreRefusedInOneLineNamingTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"treeKind": "baobab"})", "scenery.treeKind"},
      {R"({"crowd": -5})", "scenery.crowd"},
      {R"({"grandstands": 40})", "scenery.grandstands"},
      {R"({"billboards": 3})", "scenery.brands"},  // billboards need words to print
      {R"({"bridges": [{"at": 1.5}]})", "scenery.bridges[0].at"},
  };
  for (auto [scenery, field] : cases) {
    sl::Json j =
        sl::Json::parse(std::string(R"({"scene": "T", "centerLine": [[0,0,0],[0,0,400],[300,0,400],[300,0,0]],
                                               "scenery": )") +
                        scenery + "}");
    try {
      parseTrackDesc(j, "tracks/T.json");
      ADD_FAILURE() << scenery;
    } catch (const sl::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(field), std::string::npos) << what;
      EXPECT_NE(what.find("tracks/T.json"), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

}  // namespace
