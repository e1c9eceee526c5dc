// Scenery around a track, built from shape parameters and placed with the
// track's own seed (the same every run): buildings, trees, rocks, street lamps,
// chevron boards at the sharpest bends, and the finish gantry. Props of one
// kind are batched into one mesh so a track draws in a few calls.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/occluder.h"
#include "race/track/track_layout.h"

struct SceneryMeshes {
  sl::MeshData buildings;           // facade texture, vertex-coloured by the palette
  sl::MeshData props;               // untextured, vertex-coloured: trees, rocks, lamp posts
  sl::MeshData signs;               // chevron texture
  std::vector<sl::Vec3> lampHeads;  // where night lamps glow
  // The solid inside of each building: the renderer culls what they hide.
  std::vector<sl::OccluderBox> buildingOccluders;
};

// `ground(p)` gives the terrain height under a point.
SceneryMeshes buildScenery(const TrackLayout& layout, const TrackDesc& desc,
                           const std::function<float(const sl::Vec3&)>& ground);

// The finish gantry over the start line: pillars and beam (props), the
// chequered banner, and the two sign boards' frames (LAP 2 and FINISH).
struct GantryMeshes {
  sl::MeshData frame, banner;
  sl::Vec3 signCentre{0};
  sl::Quat rotation{1, 0, 0, 0};  // faces the arriving cars
  sl::Vec2 signSize{8, 1.6f};
};
GantryMeshes buildGantry(const TrackLayout& layout);
