// The roadside kinds a track's description asks for by count: the crowd of
// low-poly spectators at the start with its grandstands, billboards of the
// track's invented brands, footbridges over the road, and the trees in the
// track's kind (palms by the sea, cacti in the canyon).
#pragma once

#include "platform/core/random.h"
#include "race/track/track_structures.h"

// Grandstands beside the grid, then spectators on their tiers and along the barriers near the line.
void addCrowd(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
              sl::Random& rng, const ClaimSpot& claim);
void addBillboards(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                   sl::Random& rng, const ClaimSpot& claim);
void addBridges(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                const ClaimSpot& claim);
// A palm `height` metres tall and a saguaro cactus about half that; `shade` darkens the green.
void addPalm(sl::MeshData& m, const sl::Vec3& base, float height, float shade, sl::Random& rng);
void addCactus(sl::MeshData& m, const sl::Vec3& base, float height, float shade, sl::Random& rng);
