// Helpers the scenery builders share: placing a part, painting it, and
// checking that a spot stays clear of the road.
#pragma once

#include "platform/render/mesh.h"
#include "race/track/track_layout.h"

namespace scenery_detail {

sl::Mat4 placeMatrix(const sl::Vec3& p, float yawDeg, const sl::Vec3& scale = sl::Vec3(1));
// Appends `part` moved by `m`, every vertex in colour `c`.
void appendColoured(sl::MeshData& dst, sl::MeshData part, const sl::Mat4& m, sl::Color c);
// True when a disc of `radius` at p keeps clear of every stretch of road and its edge.
bool clearOfRoad(const TrackLayout& l, const sl::Vec3& p, float radius);
// 0xRRGGBB as a colour, scaled by k.
sl::Color hexColour(unsigned c, float k = 1);
// The horizontal part of v, normalised.
sl::Vec3 flat(const sl::Vec3& v);
// A square beam of `thick` metres from a to b.
void beam(sl::MeshData& m, const sl::Vec3& a, const sl::Vec3& b, float thick, sl::Color c);

}  // namespace scenery_detail
