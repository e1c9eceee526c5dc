// Scenery around a track, built from shape parameters and placed with the
// track's own seed (the same every run): buildings, trees (broadleaf, pines,
// palms or cacti), rocks, street lamps, chevron boards at the sharpest bends,
// harbour cranes and containers, tunnels, dams, neon brand boards, billboards,
// footbridges, the crowd and its grandstands at the start, and the finish gantry. Props of one
// kind are batched into one mesh so a track draws in a few calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/occluder.h"
#include "race/track/track_layout.h"

// The boards of one neon brand: one texture, one mesh.
struct NeonBoards {
  std::string brand;
  unsigned ink = 0xffffff;  // the glowing colour, 0xRRGGBB
  sl::MeshData mesh;
};

// The printed billboards of one brand: one texture, one mesh.
struct PrintedBoards {
  std::string brand;
  unsigned paper = 0xffffff, ink = 0;  // 0xRRGGBB
  sl::MeshData mesh;
};

// A glow that burns day and night (tunnel lights) or only at night (neon).
struct SceneryGlow {
  sl::Vec3 p{0};
  sl::Color color{1, 1, 1, 1};
  float size = 2;
  bool nightOnly = false;
};

struct SceneryMeshes {
  sl::MeshData buildings;  // facade texture, vertex-coloured by the palette
  sl::MeshData props;      // untextured, vertex-coloured: trees, rocks, lamp posts
  sl::MeshData signs;      // chevron texture
  sl::MeshData concrete;   // concrete texture: tunnels, dams
  sl::MeshData lake;       // water texture: reservoirs
  std::vector<NeonBoards> neon;
  std::vector<PrintedBoards> billboards;
  sl::MeshData wetGlow;  // additive, vertex-coloured: neon light on a wet road
  std::vector<SceneryGlow> glows;
  std::vector<sl::Vec3> lampHeads;  // where night lamps glow
  // The solid inside of each building: the renderer culls what they hide.
  std::vector<sl::OccluderBox> buildingOccluders;
  // What found room, of what the description asked for.
  struct Counts {
    int grandstands = 0, spectators = 0, billboards = 0, bridges = 0;
  } placed;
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
