// Mesh data of a track built from its layout: the asphalt, kerbs, run-off
// shoulders, barrier walls, the undersides and pillars of raised road, and
// the terrain around it. World-space vertices; pure data.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/mesh.h"
#include "race/track/track_layout.h"

// One barrier collider box along a road edge.
struct BarrierBox {
  sl::Vec3 centre{0};
  sl::Quat rotation{1, 0, 0, 0};
  sl::Vec3 size{1};
};

struct TrackMeshes {
  sl::MeshData road;  // asphalt: u across 0..1, v along (metres / kRoadTile)
  sl::MeshData kerbs;
  sl::MeshData shoulders;
  sl::MeshData barriers;   // the visible walls, both sides
  sl::MeshData structure;  // undersides and pillars of raised road (concrete)
  sl::MeshData terrain;    // the ground around the road
  std::vector<BarrierBox> barrierBoxes;
};

constexpr float kRoadTile = 16;  // metres of road per repeat of the asphalt texture
constexpr float kBarrierThickness = 0.8f;
constexpr float kBarrierInset = 0.3f;  // metres the collider's road face stands in front of the wall

TrackMeshes buildTrackMeshes(const TrackLayout& layout, const TrackDesc& desc);
// Terrain height under a point (the same ground the terrain mesh follows).
std::function<float(const sl::Vec3&)> makeTerrainSampler(const TrackLayout& layout, const TrackDesc& desc);
// Lowest road surface within `radius` metres horizontally of p (the terrain
// follows it), or false when no road is that near.
bool nearestRoadHeight(const TrackLayout& layout, const sl::Vec3& p, float radius, float& height,
                       float& dist);
