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

}  // namespace scenery_detail
