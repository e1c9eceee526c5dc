// The larger scenery kinds a track's description asks for by shape
// parameters: harbour cranes and container stacks by the water, tunnels over
// the road, dam walls with their reservoirs, and neon brand boards on the
// buildings nearest the road.
#pragma once

#include <functional>

#include "platform/core/random.h"
#include "race/track/track_scenery.h"

// Claims a disc of ground for one prop: false when it is taken or on the road.
using ClaimSpot = std::function<bool(const sl::Vec3&, float radius)>;
using GroundHeight = std::function<float(const sl::Vec3&)>;

void addCranes(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
               sl::Random& rng, const ClaimSpot& claim);
void addContainers(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                   sl::Random& rng, const ClaimSpot& claim);
void addTunnels(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d);
void addDams(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
             const ClaimSpot& claim);
// A board on the road-facing wall of a building (base, size and height as
// addBuilding takes them) standing beside `sec`, for the `index`-th neon sign
// of the track; on a wet track its light spills onto the road.
void addNeonBoard(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, int index,
                  const sl::Vec3& base, sl::Vec2 size, float height, const TrackSection& sec);
void addWetSpill(SceneryMeshes& out, const TrackLayout& l, const TrackSection& sec, const sl::Vec3& away,
                 sl::Color c, float width);

// Where a dam's wall stands: its middle at the foot, along the road, and away from it.
struct DamFrame {
  sl::Vec3 foot{0}, along{0}, away{0};
  float roadY = 0;
};
DamFrame damFrame(const TrackLayout& l, const TrackDam& dam);
// How far the arched wall stands behind its foot `a` metres along it from the middle.
float damBulge(const TrackDam& dam, float a);
