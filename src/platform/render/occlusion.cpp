#include "platform/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sl {

namespace {
using DVec3 = glm::dvec3;

constexpr float kEmpty = std::numeric_limits<float>::max();
// Added to an occluder's depth against rounding in its depth plane: far less
// than the depth of the margin an occluder keeps inside its walls.
constexpr double kDepthBias = 1e-6;

// The unit cube's faces, each corners in order around it; bit 1 of a corner is
// +x, bit 2 +y, bit 4 +z.
struct Face {
  int corners[4];
};
constexpr Face kFaces[6] = {{{1, 3, 7, 5}}, {{0, 4, 6, 2}}, {{2, 6, 7, 3}},
                            {{0, 1, 5, 4}}, {{4, 5, 7, 6}}, {{0, 2, 3, 1}}};

Vec3 cubeCorner(int bits) {
  return {(bits & 1) ? 0.5f : -0.5f, (bits & 2) ? 0.5f : -0.5f, (bits & 4) ? 0.5f : -0.5f};
}
}  // namespace

OcclusionBuffer::OcclusionBuffer() : depth_(kWidth * kWidth, kEmpty) {}

void OcclusionBuffer::begin(const Mat4& viewProjection, float aspect) {
  viewProjection_ = viewProjection;
  // The camera is the point (or, orthographic, the direction) that projects to
  // clip (0, 0, -1, 0): in front of every plane it sees the front of.
  eye_ = glm::inverse(viewProjection) * Vec4(0, 0, -1, 0);
  width_ = kWidth;
  height_ = std::clamp(static_cast<int>(std::lround(kWidth / std::max(aspect, 1e-3f))), 1, kWidth);
  std::fill(depth_.begin(), depth_.begin() + width_ * height_, kEmpty);
  covered_ = false;
}

void OcclusionBuffer::addBox(const Mat4& boxToWorld) {
  Vec3 world[8];
  Vec4 clip[8];
  for (int i = 0; i < 8; ++i) {
    world[i] = Vec3(boxToWorld * Vec4(cubeCorner(i), 1));
    clip[i] = viewProjection_ * Vec4(world[i], 1);
  }
  Vec3 mid = (world[0] + world[7]) * 0.5f;
  for (const Face& f : kFaces) {
    const Vec3 &a = world[f.corners[0]], &b = world[f.corners[1]], &c = world[f.corners[2]];
    Vec3 n = glm::cross(b - a, c - a);
    Vec3 centre = (a + c) * 0.5f;
    if (glm::dot(n, centre - mid) < 0) n = -n;
    if (glm::dot(n, Vec3(eye_) - centre * eye_.w) <= 0) continue;  // a back face
    const Vec4 q[4] = {clip[f.corners[0]], clip[f.corners[1]], clip[f.corners[2]], clip[f.corners[3]]};
    addFace(q);
  }
}

void OcclusionBuffer::addFace(const Vec4* clip) {
  // Clip the quad at the near plane (z = -w), then map to cells: x, y in cells
  // from the bottom-left, z normalized device depth.
  DVec3 p[5];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec4 &a = clip[i], &b = clip[(i + 1) % 4];
    double da = double(a.z) + a.w, db = double(b.z) + b.w;
    auto put = [&](const glm::dvec4& v) {
      p[n++] = {(v.x / v.w * 0.5 + 0.5) * width_, (v.y / v.w * 0.5 + 0.5) * height_, v.z / v.w};
    };
    if (da >= 0) put(glm::dvec4(a));
    if ((da >= 0) != (db >= 0)) put(glm::mix(glm::dvec4(a), glm::dvec4(b), da / (da - db)));
  }
  if (n >= 3) fillPolygon(p, n);
}

void OcclusionBuffer::fillPolygon(const DVec3* p, int n) {
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const DVec3 &a = p[i], &b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 2) return;  // under one cell: covers no cell whole
  double sign = area > 0 ? 1 : -1;
  // Edges as a x + b y + c >= 0 inside, with c moved to the cell corner where
  // the edge function is least, so that testing a cell's lower-left corner
  // tests the whole cell.
  double ea[5], eb[5], ec[5];
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30, maxZ = -1e30;
  for (int i = 0; i < n; ++i) {
    const DVec3 &a = p[i], &b = p[(i + 1) % n];
    ea[i] = -(b.y - a.y) * sign;
    eb[i] = (b.x - a.x) * sign;
    ec[i] = -(ea[i] * a.x + eb[i] * a.y) + std::min(ea[i], 0.0) + std::min(eb[i], 0.0);
    minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
    maxZ = std::max(maxZ, a.z);
  }
  // The face's depth plane z = zx x + zy y + z0, from its widest corner triangle,
  // with z0 moved to the cell corner where depth is greatest.
  int k1 = 1, k2 = 2;
  double best = 0;
  for (int i = 1; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      double cr = std::abs((p[i].x - p[0].x) * (p[j].y - p[0].y) - (p[j].x - p[0].x) * (p[i].y - p[0].y));
      if (cr > best) best = cr, k1 = i, k2 = j;
    }
  DVec3 d1 = p[k1] - p[0], d2 = p[k2] - p[0];
  double det = d1.x * d2.y - d2.x * d1.y;
  double zx = (d1.z * d2.y - d2.z * d1.y) / det, zy = (d2.z * d1.x - d1.z * d2.x) / det;
  double z0 = p[0].z - zx * p[0].x - zy * p[0].y + std::max(zx, 0.0) + std::max(zy, 0.0) + kDepthBias;
  maxZ += kDepthBias;

  // Whole cells only: rows y0 .. y1 - 1, columns xLo .. xHi - 1.
  int y0 = static_cast<int>(std::ceil(std::clamp(minY, 0.0, double(height_))));
  int y1 = static_cast<int>(std::floor(std::clamp(maxY, 0.0, double(height_))));
  int xLo = static_cast<int>(std::ceil(std::clamp(minX, 0.0, double(width_))));
  int xHi = static_cast<int>(std::floor(std::clamp(maxX, 0.0, double(width_))));
  for (int y = y0; y < y1; ++y) {
    // The cells of this row inside every edge: one run, the face being convex.
    double lo = xLo, hi = xHi;
    for (int i = 0; i < n && lo < hi; ++i) {
      double r = eb[i] * y + ec[i];
      if (ea[i] > 0)
        lo = std::max(lo, std::ceil(-r / ea[i]));
      else if (ea[i] < 0)
        hi = std::min(hi, std::floor(-r / ea[i]) + 1);
      else if (r < 0)
        hi = lo;
    }
    if (lo >= hi) continue;
    float* row = &depth_[y * width_];
    double zRow = z0 + zy * y;
    for (int x = static_cast<int>(lo); x < static_cast<int>(hi); ++x) {
      float z = static_cast<float>(std::min(zRow + zx * x, maxZ));
      row[x] = std::min(row[x], z);
    }
    covered_ = true;
  }
}

bool OcclusionBuffer::hidden(const Mat4& toWorld, const Vec3& lo, const Vec3& hi) const {
  if (!covered_) return false;
  Mat4 m = viewProjection_ * toWorld;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 1e30f;
  for (int i = 0; i < 8; ++i) {
    Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vec4 q = m * Vec4(c, 1);
    if (q.z + q.w <= 0 || q.w <= 0) return false;  // reaches the camera
    float x = (q.x / q.w * 0.5f + 0.5f) * width_, y = (q.y / q.w * 0.5f + 0.5f) * height_;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    nearest = std::min(nearest, q.z / q.w);
  }
  // Every cell the bounds touch, widened a little against rounding.
  constexpr float kMargin = 0.05f;
  int x0 = std::max(0, static_cast<int>(std::floor(minX - kMargin)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::floor(maxX + kMargin)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY - kMargin)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::floor(maxY + kMargin)));
  if (x0 > x1 || y0 > y1) return false;  // off screen: the frustum test's call
  for (int y = y0; y <= y1; ++y) {
    const float* row = &depth_[y * width_];
    for (int x = x0; x <= x1; ++x)
      if (row[x] >= nearest) return false;
  }
  return true;
}

}  // namespace sl
