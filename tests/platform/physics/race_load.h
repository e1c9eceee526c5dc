// A road-like triangle strip for physics tests and benchmarks: straight along
// +z, rolling up and down, `width` wide, cut into `segment`-metre quads (two
// rows of vertices per metre when `lanes` > 1 splits it across).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace phystest {

struct RoadStrip {
  std::vector<sl::Vec3> vertices;
  std::vector<uint32_t> indices;
};

// The rolling profile at the vertex rows.
inline float roadProfile(float z) { return 2.f * std::sin(z / 15.f); }
inline constexpr float kRoadSegment = 1.f;

// Height of the built surface (linear between vertex rows).
inline float roadHeight(float z) {
  float i = std::floor(z / kRoadSegment);
  float t = z / kRoadSegment - i;
  float a = roadProfile(i * kRoadSegment), b = roadProfile((i + 1) * kRoadSegment);
  return a + (b - a) * t;
}
inline float roadSlope(float z) {
  float i = std::floor(z / kRoadSegment);
  return (roadProfile((i + 1) * kRoadSegment) - roadProfile(i * kRoadSegment)) / kRoadSegment;
}

inline RoadStrip makeRoadStrip(float length, float width, float segment = kRoadSegment, int lanes = 1) {
  RoadStrip s;
  int rows = static_cast<int>(length / segment) + 1;
  int cols = lanes + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float z = r * segment;
      s.vertices.push_back({-width / 2 + width * c / lanes, roadProfile(z), z});
    }
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < lanes; ++c) {
      uint32_t a = static_cast<uint32_t>(r * cols + c), b = a + 1, d = a + static_cast<uint32_t>(cols),
               e = d + 1;
      s.indices.insert(s.indices.end(), {a, d, b, b, d, e});
    }
  return s;
}

}  // namespace phystest
