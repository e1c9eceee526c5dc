// The car's meshes, built once when a car is created from its CarShape: a
// hull lofted through cross-sections along the car (wheel arches, fenders and
// a rounded nose in its lines), the glass house, the dark trim, the light
// lenses, the wheels and, for the showroom, the interior.
#include <algorithm>
#include <cmath>

#include "platform/render/primitives.h"
#include "vehicle/car_model.h"

using sl::Color;
using sl::MeshData;
using sl::Vec2;
using sl::Vec3;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kHeadLens{1, 0.97f, 0.88f, 1};
const Color kTailLens{0.85f, 0.05f, 0.06f, 1};
const Color kTailBar{0.55f, 0.03f, 0.05f, 1};
const Color kIndicator{1, 0.55f, 0.1f, 1};
const Color kTyre{0.09f, 0.09f, 0.1f, 1};
const Color kBarrel{0.17f, 0.17f, 0.19f, 1};
const Color kBrakeDisc{0.46f, 0.46f, 0.48f, 1};
const Color kMetal{0.35f, 0.35f, 0.36f, 1};
constexpr float kMinRoof = 0.35f;  // metres of flat roof a cabin keeps

// One point of a side profile: z (along the car), y (up) and the half width there.
struct ProfilePoint {
  float z, y, halfWidth;
};

// Flips the triangles from `firstIndex` on whose normal points against `outward(centroid)`.
template <class Outward>
void orient(MeshData& m, size_t firstIndex, Outward outward) {
  for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.positions[m.indices[i]];
    const Vec3& b = m.positions[m.indices[i + 1]];
    const Vec3& c = m.positions[m.indices[i + 2]];
    if (glm::dot(glm::cross(b - a, c - a), outward((a + b + c) / 3.f)) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// A convex prism: the profile (in order around it) mirrored to both sides.
void addPrism(MeshData& m, const std::vector<ProfilePoint>& profile, Color color) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t firstIndex = m.indices.size();
  const uint32_t n = static_cast<uint32_t>(profile.size());
  Vec3 centre(0);
  for (const ProfilePoint& p : profile) {
    m.positions.push_back({-p.halfWidth, p.y, p.z});
    m.positions.push_back({p.halfWidth, p.y, p.z});
    m.colors.push_back(color);
    m.colors.push_back(color);
    centre += Vec3(0, p.y, p.z);
  }
  centre /= static_cast<float>(n);
  auto L = [&](uint32_t i) { return base + 2 * (i % n); };
  auto R = [&](uint32_t i) { return base + 2 * (i % n) + 1; };
  for (uint32_t i = 1; i + 1 < n; ++i) {
    m.indices.insert(m.indices.end(), {L(0), L(i), L(i + 1)});
    m.indices.insert(m.indices.end(), {R(0), R(i + 1), R(i)});
  }
  for (uint32_t i = 0; i < n; ++i) {
    m.indices.insert(m.indices.end(), {L(i), R(i), R(i + 1)});
    m.indices.insert(m.indices.end(), {L(i), R(i + 1), L(i + 1)});
  }
  orient(m, firstIndex, [&](const Vec3& p) { return p - centre; });
}

void addBox(MeshData& m, const Vec3& size, const Vec3& at, Color color) {
  m.append(sl::makeBox(size, color), glm::translate(sl::Mat4(1), at));
}

// A box from a to b (its length along the segment), `thick` across.
void addBeam(MeshData& m, const Vec3& a, const Vec3& b, Vec2 thick, Color color) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  if (len < 1e-4f) return;
  const Vec3 f = d / len;
  const Vec3 side = std::abs(f.x) > 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  const Vec3 r = glm::normalize(glm::cross(f, side)), u = glm::cross(r, f);
  sl::Mat4 t(1);
  t[0] = sl::Vec4(u, 0), t[1] = sl::Vec4(r, 0), t[2] = sl::Vec4(f, 0), t[3] = sl::Vec4((a + b) * 0.5f, 1);
  m.append(sl::makeBox({thick.x, thick.y, len}, color), t);
}

void addCylinderX(MeshData& m, float radius, float width, const Vec3& at, Color color, int segments) {
  // makeCylinder stands along y from 0: lay it along x, centred on `at`.
  sl::Mat4 t = glm::translate(sl::Mat4(1), at + Vec3(-width * 0.5f, 0, 0));
  t = glm::rotate(t, -sl::kPi * 0.5f, Vec3(0, 0, 1));
  m.append(sl::makeCylinder(radius, width, segments, color), t);
}

void addCylinderZ(MeshData& m, float radius, float depth, const Vec3& at, Color color, int segments) {
  sl::Mat4 t = glm::translate(sl::Mat4(1), at + Vec3(0, 0, -depth * 0.5f));
  t = glm::rotate(t, sl::kPi * 0.5f, Vec3(1, 0, 0));
  m.append(sl::makeCylinder(radius, depth, segments, color), t);
}

// A flat disc across the x axis at `x`, facing `side` (+1: +x).
void addDiscX(MeshData& m, float radius, float x, float side, Color color, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t first = m.indices.size();
  m.positions.push_back({x, 0, 0});
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * sl::kPi * i / segments;
    m.positions.push_back({x, std::cos(a) * radius, std::sin(a) * radius});
  }
  m.colors.resize(m.positions.size(), color);
  for (int i = 0; i < segments; ++i)
    m.indices.insert(m.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % segments});
  orient(m, first, [&](const Vec3&) { return Vec3(side, 0, 0); });
}

// A flat quad across the x axis: centre c, half extents u and v (in the y-z plane), facing `side`.
void addQuadX(MeshData& m, const Vec3& c, const Vec3& u, const Vec3& v, float side, Color color) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t first = m.indices.size();
  m.positions.insert(m.positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
  m.colors.resize(m.positions.size(), color);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  orient(m, first, [&](const Vec3&) { return Vec3(side, 0, 0); });
}

void ensureColors(MeshData& m) {
  if (m.colors.size() < m.positions.size()) m.colors.resize(m.positions.size(), kWhite);
}

// Cuts each corner of an open polyline once (its two ends stay): a rounder line.
void chaikin(std::vector<Vec2>& line) {
  if (line.size() < 3) return;
  std::vector<Vec2> out{line.front()};
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec2 a = line[i], b = line[i + 1];
    if (i > 0) out.push_back(a * 0.75f + b * 0.25f);
    if (i + 2 < line.size()) out.push_back(a * 0.25f + b * 0.75f);
  }
  out.push_back(line.back());
  line = std::move(out);
}

// The hull's lines at a station z: the centre line's top, the outer edge's
// top (raised over the wheels), the bottom (cut away by the arches) and the
// half width (tapered at the ends).
struct Hull {
  const CarShape& s;
  float L2, w, c, top, r, archR;

  explicit Hull(const CarShape& shape)
      : s(shape),
        L2(shape.length * 0.5f),
        w(shape.width * 0.5f),
        c(shape.clearance),
        top(shape.clearance + shape.bodyHeight),
        r(shape.wheelRadius),
        archR(shape.wheelRadius + shape.archGap) {}

  float noseY() const { return c + s.bodyHeight * s.noseHeight; }
  float tailY() const { return c + s.bodyHeight * s.tailHeight; }
  float axle(int i) const { return i == 0 ? s.wheelBase * 0.5f : -s.wheelBase * 0.5f; }
  float archTop() const { return r + archR; }

  // A rounded nose and tail: flat where they meet the bonnet and the boot, steep at the bumpers.
  float topY(float z) const {
    const float front = L2 - s.noseLength, back = -L2 + s.tailLength;
    if (z > front && s.noseLength > 1e-3f) {
      const float t = std::min(1.f, (z - front) / s.noseLength);
      return top - (top - noseY()) * t * t;
    }
    if (z < back && s.tailLength > 1e-3f) {
      const float t = std::min(1.f, (back - z) / s.tailLength);
      return top - (top - tailY()) * t * t;
    }
    return top;
  }
  float halfW(float z) const {
    const float blend = std::min(0.7f, L2 * 0.4f);
    if (z > L2 - blend) {
      const float u = (z - (L2 - blend)) / blend;
      return w - s.noseTaper * u * u;
    }
    if (z < -L2 + blend) {
      const float u = (-L2 + blend - z) / blend;
      return w - s.tailTaper * u * u;
    }
    return w;
  }
  float fenderTop(float z) const {
    float y = topY(z);
    for (int i = 0; i < 2; ++i) {
      const float u = std::abs(z - axle(i)) / (archR * 1.6f);
      if (u >= 1) continue;
      const float peak = std::max(topY(axle(i)) + s.fenderHeight, archTop() + 0.07f);
      const float k = 0.5f + 0.5f * std::cos(sl::kPi * u);
      y = std::max(y, topY(z) + std::max(0.f, peak - topY(z)) * k);
    }
    return y;
  }
  float bottomY(float z) const {
    float y = c;
    for (int i = 0; i < 2; ++i) {
      const float dz = std::abs(z - axle(i));
      if (dz < archR) y = std::max(y, r + std::sqrt(archR * archR - dz * dz));
    }
    return std::min(y, fenderTop(z) - 0.05f);
  }
};

// The stations along the car: evenly spread, plus a fan across each arch so its curve stays round.
std::vector<float> stations(const Hull& h, bool fine) {
  std::vector<float> z;
  const int even = fine ? 40 : 12, arch = fine ? 14 : 5;
  for (int i = 0; i <= even; ++i) z.push_back(-h.L2 + h.s.length * static_cast<float>(i) / even);
  for (int a = 0; a < 2; ++a)
    for (int i = 0; i <= arch; ++i) {
      const float zi = h.axle(a) + h.archR * std::cos(sl::kPi * static_cast<float>(i) / arch);
      if (std::abs(zi) < h.L2 - 0.02f) z.push_back(zi);
    }
  std::sort(z.begin(), z.end());
  std::vector<float> out;
  for (float v : z)
    if (out.empty() || v - out.back() > 0.012f) out.push_back(v);
  out.back() = h.L2;
  return out;
}

// One cross-section's right half, from the roof line's centre down to the bottom edge.
std::vector<Vec2> section(const Hull& h, float z, bool fine) {
  const float b = h.bottomY(z), t = h.fenderTop(z), tc = h.topY(z), hw = h.halfW(z);
  const float tumble = h.s.tumblehome, fender = std::min(0.3f, hw * 0.3f);
  const float crown = fine ? 0.025f : 0.015f;
  std::vector<Vec2> half{{0, tc + crown},          {hw - tumble - fender, tc + (t - tc) * 0.55f},
                         {hw - tumble, t},         {hw - tumble * 0.45f, b + 0.72f * (t - b)},
                         {hw, b + 0.3f * (t - b)}, {hw - 0.03f, b}};
  if (fine) {
    half.insert(half.begin() + 1, Vec2(hw * 0.4f, tc + crown * 0.7f));
    chaikin(half);
  }
  return half;
}

// The lofted hull: rings of mirrored sections, joined station to station, capped at both ends.
void addHull(MeshData& m, const CarShape& s) {
  const Hull h(s);
  const bool fine = s.detail == CarDetail::Showroom;
  const std::vector<float> zs = stations(h, fine);
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t firstIndex = m.indices.size();
  uint32_t ring = 0;
  std::vector<float> midY;
  for (float z : zs) {
    std::vector<Vec2> half = section(h, z, fine);
    // Around the ring: the right half top to bottom, then the left half bottom to top.
    std::vector<Vec2> pts(half.begin(), half.end());
    for (size_t i = half.size(); i-- > 1;) pts.push_back({-half[i].x, half[i].y});
    ring = static_cast<uint32_t>(pts.size());
    for (const Vec2& p : pts) m.positions.push_back({p.x, p.y, z});
    midY.push_back((h.bottomY(z) + h.topY(z)) * 0.5f);
  }
  m.colors.resize(m.positions.size(), kWhite);
  for (uint32_t i = 0; i + 1 < zs.size(); ++i)
    for (uint32_t k = 0; k < ring; ++k) {
      const uint32_t a = base + i * ring + k, b = base + i * ring + (k + 1) % ring;
      const uint32_t c = a + ring, d = b + ring;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  // Outward: away from the axis through each station's middle height.
  auto outward = [&](const Vec3& p) {
    const size_t i = static_cast<size_t>(std::lower_bound(zs.begin(), zs.end(), p.z) - zs.begin());
    const float y = midY[std::min(i, midY.size() - 1)];
    return Vec3(p.x, p.y - y, 0);
  };
  orient(m, firstIndex, outward);
  if (fine) m.computeSmoothNormals();
  // The caps have vertices of their own, so they stay flat.
  for (int end = 0; end < 2; ++end) {
    const uint32_t first = end == 0 ? base : base + static_cast<uint32_t>(zs.size() - 1) * ring;
    const uint32_t capBase = static_cast<uint32_t>(m.positions.size());
    const float z = end == 0 ? zs.front() : zs.back();
    Vec3 centre(0, 0, z);
    for (uint32_t k = 0; k < ring; ++k) centre += Vec3(0, m.positions[first + k].y / ring, 0);
    const Vec3 n(0, 0, end == 0 ? -1.f : 1.f);
    m.positions.push_back(centre);
    for (uint32_t k = 0; k < ring; ++k) m.positions.push_back(m.positions[first + k]);
    if (!m.normals.empty()) m.normals.resize(m.positions.size(), n);
    m.colors.resize(m.positions.size(), kWhite);
    const size_t capIndex = m.indices.size();
    for (uint32_t k = 0; k < ring; ++k)
      m.indices.insert(m.indices.end(), {capBase, capBase + 1 + k, capBase + 1 + (k + 1) % ring});
    orient(m, capIndex, [&](const Vec3&) { return n; });
  }
}

// Where the glass house meets the hull.
struct Cabin {
  float zb, zf, y0, wt, roofZf, roofZr, roofY, roofW;
};

Cabin cabin(const CarShape& s) {
  const Hull h(s);
  Cabin k;
  k.zb = s.cabinOffset - s.cabinLength * 0.5f;
  k.zf = s.cabinOffset + s.cabinLength * 0.5f;
  k.y0 = std::min(h.topY(k.zb), h.topY(k.zf)) - 0.01f;
  k.wt = std::min(h.halfW(k.zb), h.halfW(k.zf)) - s.tumblehome;
  // A roof of some length even when the two screens' slopes would overlap.
  const float slopes = s.windshield + s.rearWindow, room = std::max(0.f, s.cabinLength - kMinRoof);
  const float fit = slopes > room && slopes > 0 ? room / slopes : 1.f;
  k.roofZf = k.zf - s.windshield * fit;
  k.roofZr = k.zb + s.rearWindow * fit;
  k.roofY = k.y0 + s.cabinHeight;
  k.roofW = k.wt - s.cabinInset;
  return k;
}

}  // namespace

CarLamps carLamps(const CarShape& s) {
  const Hull h(s);
  CarLamps l;
  const float xh = h.halfW(h.L2) * 0.66f, xt = h.halfW(-h.L2) * 0.68f;
  l.head = {xh, h.c + (h.noseY() - h.c) * 0.76f, h.L2 + 0.01f};
  l.tail = {xt, h.c + (h.tailY() - h.c) * 0.8f, -h.L2 - 0.01f};
  const float xe = s.exhausts == 1 ? h.w * 0.45f : h.w * (s.exhausts == 4 ? 0.5f : 0.45f);
  l.exhaust = {xe, h.c + 0.1f, -h.L2 - 0.03f};
  return l;
}

MeshData XCarModel::bodyMesh(const CarShape& s) {
  MeshData hull, m;  // the showroom hull has smooth normals, the parts on it flat ones
  const Hull h(s);
  addHull(hull, s);
  const Cabin k = cabin(s);
  // The roof: a thin lid over the glass house, and the pillars framing the windscreen.
  addPrism(m,
           {{k.roofZr - 0.06f, k.roofY - 0.03f, k.roofW + 0.02f},
            {k.roofZf + 0.06f, k.roofY - 0.03f, k.roofW + 0.02f},
            {k.roofZf, k.roofY + 0.03f, k.roofW},
            {k.roofZr + 0.02f, k.roofY + 0.03f, k.roofW}},
           kWhite);
  // The roof stands on pillars all round, so through the showroom's tinted
  // glass it never looks afloat: A framing the windscreen, B between the side
  // windows, a broad C framing the rear window.
  const float zB = k.roofZr + (k.roofZf - k.roofZr) * 0.42f;
  for (float x : {-1.f, 1.f}) {
    addBeam(m, {x * (k.wt - 0.02f), k.y0, k.zf - 0.02f}, {x * (k.roofW + 0.01f), k.roofY, k.roofZf + 0.02f},
            {0.07f, 0.07f}, kWhite);
    addBeam(m, {x * (k.wt - 0.02f), k.y0, zB}, {x * (k.roofW + 0.01f), k.roofY, zB}, {0.06f, 0.09f}, kWhite);
    addBeam(m, {x * (k.wt - 0.03f), k.y0, k.zb + 0.06f}, {x * (k.roofW + 0.01f), k.roofY, k.roofZr - 0.02f},
            {0.07f, 0.16f}, kWhite);
  }
  // Mirrors at the windscreen's foot.
  for (float x : {-1.f, 1.f})
    addBox(m, {0.1f, 0.09f, 0.16f}, {x * (k.wt + 0.07f), k.y0 + 0.13f, k.zf - 0.12f}, kWhite);
  if (s.spoilerHeight > 0) {
    const float zs = -h.L2 + s.spoilerDepth * 0.5f + 0.05f, ys = h.topY(zs) + s.spoilerHeight;
    addBox(m, {s.width * 0.86f, 0.05f, s.spoilerDepth}, {0, ys, zs}, kWhite);
    for (float x : {-h.w * 0.6f, h.w * 0.6f})
      addBox(m, {0.05f, s.spoilerHeight, 0.12f}, {x, ys - s.spoilerHeight * 0.5f, zs}, kWhite);
  }
  if (s.ducktail > 0) {
    const float z1 = -h.L2 + 0.03f, z0 = z1 + std::min(0.5f, s.tailLength + 0.3f);
    const float hw = h.halfW(z1) - s.tumblehome - 0.02f;
    addPrism(m,
             {{z0, h.topY(z0) - 0.01f, hw}, {z1, h.topY(z1) - 0.01f, hw}, {z1, h.topY(z1) + s.ducktail, hw}},
             kWhite);
  }
  if (s.scoopHeight > 0) {
    const float zs = h.L2 - s.noseLength * 0.55f;
    addBox(m, {s.width * 0.3f, s.scoopHeight, s.noseLength * 0.45f},
           {0, h.topY(zs) + s.scoopHeight * 0.5f, zs}, kWhite);
  }
  if (s.roofScoop > 0)
    addBox(m, {0.36f, s.roofScoop, 0.5f}, {0, k.roofY + s.roofScoop * 0.5f, k.roofZr + 0.3f}, kWhite);
  ensureColors(m);
  hull.append(m);
  return hull;
}

MeshData XCarModel::glassMesh(const CarShape& s) {
  MeshData m;
  const Cabin k = cabin(s);
  addPrism(m,
           {{k.zb, k.y0, k.wt - 0.03f},
            {k.zf, k.y0, k.wt - 0.03f},
            {k.roofZf, k.roofY, k.roofW},
            {k.roofZr, k.roofY, k.roofW}},
           kWhite);
  return m;
}

namespace {

// Bumpers, the grille or the faster classes' wide intake, the splitter, and the diffuser with its fins.
void addBumpers(MeshData& m, const CarShape& s, const Hull& h) {
  const Color t = s.trim;
  const float wf = h.halfW(h.L2), wr = h.halfW(-h.L2), front = h.noseY() - h.c;
  addBox(m, {wf * 2 - 0.04f, 0.1f, 0.14f}, {0, h.c + 0.05f, h.L2 - 0.06f}, t);
  const float gw = s.headlightStyle == 2 ? 1.5f * wf : (s.headlightStyle == 0 ? 0.8f : 1.0f) * wf;
  const float gh = front * (s.headlightStyle == 0 ? 0.4f : 0.3f);
  addBox(m, {gw, gh, 0.04f}, {0, h.c + 0.1f + gh * 0.5f, h.L2 + 0.002f}, t);
  if (s.splitter > 0)
    addBox(m, {wf * 2 - 0.08f, 0.03f, s.splitter + 0.1f}, {0, h.c + 0.015f, h.L2 + s.splitter * 0.5f - 0.05f},
           t);
  addBox(m, {wr * 2 - 0.04f, 0.14f, 0.14f}, {0, h.c + 0.07f, -h.L2 + 0.06f}, t);
  if (s.diffuserFins <= 0) return;
  const float dw = wr * 1.5f;
  addBox(m, {dw, 0.05f, 0.5f}, {0, h.c + 0.02f, -h.L2 + 0.26f}, t);
  for (int i = 0; i < s.diffuserFins; ++i) {
    const float x =
        s.diffuserFins == 1 ? 0 : -dw * 0.45f + dw * 0.9f * static_cast<float>(i) / (s.diffuserFins - 1);
    addBox(m, {0.025f, 0.16f, 0.45f}, {x, h.c + 0.06f, -h.L2 + 0.2f}, t);
  }
}

// Wheel wells: the dark inside of the arches, between the wheels, so one sees no daylight
// through. Under the bonnet's line in the middle, up to the arch beside the wheels.
void addWheelWells(MeshData& m, const CarShape& s, const Hull& h) {
  const float wellHalf = s.track * 0.5f - s.wheelWidth * 0.5f - 0.02f;
  const float inner = std::min(wellHalf, h.w - s.tumblehome - std::min(0.3f, h.w * 0.3f));
  for (int a = 0; a < 2; ++a) {
    const float z = h.axle(a), y0 = h.c + 0.04f;
    float low = h.archTop();
    for (float dz : {-h.archR, 0.f, h.archR}) low = std::min(low, h.topY(z + dz));
    const float yMid = std::max(y0 + 0.05f, std::min(h.archTop(), low) - 0.03f);
    addBox(m, {inner * 2, yMid - y0, h.archR * 2}, {0, (y0 + yMid) * 0.5f, z}, s.trim);
    // Beside the wheels the hull's top slopes from the fender down to the bonnet (see section()).
    float yOut = h.archTop() - 0.01f;
    for (float dz : {-h.archR, 0.f, h.archR})
      yOut = std::min(yOut, h.topY(z + dz) + (h.fenderTop(z + dz) - h.topY(z + dz)) * 0.55f - 0.03f);
    yOut = std::max(yOut, yMid);
    if (wellHalf > inner)
      for (float x : {-1.f, 1.f})
        addBox(m, {wellHalf - inner, yOut - y0, h.archR * 2},
               {x * (inner + wellHalf) * 0.5f, (y0 + yOut) * 0.5f, z}, s.trim);
  }
}

// Side skirts, intake slats ahead of the rear wheels, bonnet vents, the roof scoop's mouth, the rally pod.
void addSidesAndVents(MeshData& m, const CarShape& s, const Hull& h) {
  const Color t = s.trim;
  const float skirtLen = s.wheelBase - 2 * h.archR - 0.08f;
  if (skirtLen > 0)
    for (float x : {-1.f, 1.f})
      addBox(m, {0.06f + s.sideSkirt, 0.12f, skirtLen},
             {x * (h.w - 0.03f + s.sideSkirt * 0.5f), h.c + 0.05f, 0}, t);
  for (int i = 0; i < s.sideVents; ++i) {
    const float z = -s.wheelBase * 0.5f + h.archR + 0.32f;
    const float b = h.bottomY(z), top = h.fenderTop(z);
    const float y = b + (top - b) * (0.35f + 0.3f * static_cast<float>(i) / std::max(1, s.sideVents - 1));
    for (float x : {-1.f, 1.f})
      addBox(m, {0.03f, 0.04f, 0.5f}, {x * (h.halfW(z) - s.tumblehome * 0.35f), y, z}, t);
  }
  for (int i = 0; i < s.bonnetVents; ++i) {
    const float z = h.L2 - s.noseLength * 0.3f - 0.07f * static_cast<float>(i);
    for (float x : {-1.f, 1.f})
      addBox(m, {0.32f, 0.025f, 0.035f}, {x * h.w * 0.42f, h.topY(z) + 0.005f, z}, t);
  }
  const Cabin k = cabin(s);
  if (s.roofScoop > 0)
    addBox(m, {0.28f, s.roofScoop * 0.7f, 0.04f}, {0, k.roofY + s.roofScoop * 0.45f, k.roofZr + 0.56f}, t);
  if (s.roofRack) addBox(m, {k.roofW * 1.6f, 0.07f, 0.16f}, {0, k.roofY + 0.07f, k.roofZf - 0.05f}, t);
}

}  // namespace

MeshData XCarModel::trimMesh(const CarShape& s) {
  MeshData m;
  const Hull h(s);
  addBumpers(m, s, h);
  addWheelWells(m, s, h);
  addSidesAndVents(m, s, h);
  // Exhaust tips.
  const CarLamps l = carLamps(s);
  auto tip = [&](float x) { addCylinderZ(m, 0.045f, 0.14f, {x, l.exhaust.y, -h.L2 + 0.04f}, kMetal, 8); };
  if (s.exhausts == 1) tip(l.exhaust.x);
  for (float x : {-1.f, 1.f})
    if (s.exhausts >= 2) {
      tip(x * l.exhaust.x);
      if (s.exhausts == 4) tip(x * (l.exhaust.x - 0.12f));
    }
  ensureColors(m);
  return m;
}

MeshData XCarModel::lightsMesh(const CarShape& s) {
  MeshData m;
  const CarLamps l = carLamps(s);
  const int segs = s.detail == CarDetail::Showroom ? 16 : 8;
  for (float x : {-1.f, 1.f}) {
    const Vec3 head(x * l.head.x, l.head.y, l.head.z), tail(x * l.tail.x, l.tail.y, l.tail.z);
    switch (s.headlightStyle) {
      case 0:
        for (float dx : {-0.08f, 0.08f})
          addCylinderZ(m, 0.068f, 0.05f, head + Vec3(dx, 0, 0), kHeadLens, segs);
        break;
      case 2:
        addBox(m, {0.46f, 0.045f, 0.05f}, head + Vec3(0, 0.03f, 0), kHeadLens);
        break;
      default:
        addBox(m, {0.4f, 0.1f, 0.05f}, head, kHeadLens);
        break;
    }
    addBox(m, {0.12f, 0.035f, 0.05f}, head + Vec3(x * 0.1f, -0.085f, -0.004f), kIndicator);
    switch (s.tailLightStyle) {
      case 0:
        for (float dx : {-0.09f, 0.09f})
          addCylinderZ(m, 0.07f, 0.05f, tail + Vec3(dx, 0, 0), kTailLens, segs);
        break;
      case 2:
        addBox(m, {0.5f, 0.045f, 0.05f}, tail, kTailLens);
        break;
      default:
        addBox(m, {0.42f, 0.11f, 0.05f}, tail, kTailLens);
        break;
    }
  }
  if (s.tailLightBar) addBox(m, {l.tail.x * 2 - 0.3f, 0.03f, 0.04f}, {0, l.tail.y, l.tail.z}, kTailBar);
  if (s.roofRack) {
    const Cabin k = cabin(s);
    for (int i = 0; i < 4; ++i)
      addCylinderZ(m, 0.055f, 0.04f, {(-0.75f + 0.5f * i) * k.roofW, k.roofY + 0.07f, k.roofZf + 0.04f},
                   kHeadLens, segs);
  }
  ensureColors(m);
  return m;
}

MeshData XCarModel::wheelMesh(const CarShape& s) {
  MeshData m;
  const bool fine = s.detail == CarDetail::Showroom;
  const int segs = fine ? 28 : 12;
  const float r = s.wheelRadius, ww = s.wheelWidth;
  addCylinderX(m, r, ww, Vec3(0), kTyre, segs);
  const int spokes = std::clamp(s.rimSpokes, 3, 12);
  const float spokeW = std::clamp(0.9f * r / spokes, 0.03f, 0.1f);
  if (!fine) {
    // The race wheel's rim is flat on each face (one mesh serves the wheels of both
    // sides): the barrel's disc, the spokes and the hub, so the spin shows.
    MeshData face;  // flat parts, given their normals when appended
    for (float side : {-1.f, 1.f}) {
      const float x = side * (ww * 0.5f + 0.004f);
      addDiscX(face, r * 0.64f, x, side, kBarrel, 10);
      for (int i = 0; i < spokes; ++i) {
        const float a = 2 * sl::kPi * i / spokes;
        const Vec3 out(0, std::cos(a), std::sin(a)), across(0, -std::sin(a), std::cos(a));
        addQuadX(face, Vec3(x + side * 0.004f, 0, 0) + out * (r * 0.38f), out * (r * 0.25f),
                 across * (spokeW * 0.5f), side, s.rim);
      }
      addQuadX(face, Vec3(x + side * 0.008f, 0, 0), Vec3(0, r * 0.12f, 0), Vec3(0, 0, r * 0.12f), side,
               s.rim);
    }
    m.append(face);
    ensureColors(m);
    return m;
  }
  addCylinderX(m, r * 0.64f, ww + 0.01f, Vec3(0), kBarrel, segs);
  addCylinderX(m, r * 0.5f, ww + 0.016f, Vec3(0), kBrakeDisc, segs);
  addCylinderX(m, r * 0.17f, ww + 0.05f, Vec3(0), s.rim, 12);
  // The spokes on both faces, so the spin shows.
  for (int i = 0; i < spokes; ++i) {
    const float a = 2 * sl::kPi * i / spokes;
    sl::Mat4 t = glm::rotate(sl::Mat4(1), a, Vec3(1, 0, 0));
    for (float side : {-1.f, 1.f})
      m.append(sl::makeBox({0.02f, r * 0.48f, spokeW}, s.rim),
               glm::translate(t, Vec3(side * (ww * 0.5f + 0.012f), r * 0.4f, 0)));
  }
  // The rim's lip: a ring of short bars round the barrel's edge.
  const int lip = 20;
  for (int i = 0; i < lip; ++i) {
    const float a = 2 * sl::kPi * i / lip;
    for (float side : {-1.f, 1.f}) {
      sl::Mat4 t = glm::rotate(sl::Mat4(1), a, Vec3(1, 0, 0));
      t = glm::translate(t, Vec3(side * (ww * 0.5f + 0.01f), r * 0.63f, 0));
      m.append(sl::makeBox({0.024f, 0.035f, 2 * sl::kPi * r * 0.64f / lip + 0.01f}, s.rim), t);
    }
  }
  ensureColors(m);
  return m;
}

MeshData XCarModel::interiorMesh(const CarShape& s) {
  MeshData m;
  const Cabin k = cabin(s);
  const Color seat = s.interior, dark(s.interior.r * 0.6f, s.interior.g * 0.6f, s.interior.b * 0.6f, 1);
  const float seatX = k.wt * 0.46f, seatZ = (k.roofZf + k.roofZr) * 0.5f + 0.1f, y = k.y0;
  for (float x : {-seatX, seatX}) {
    addBox(m, {0.46f, 0.12f, 0.5f}, {x, y - 0.06f, seatZ + 0.2f}, seat);
    addBeam(m, {x, y - 0.1f, seatZ - 0.08f}, {x, y + s.cabinHeight * 0.62f, seatZ - 0.2f}, {0.46f, 0.1f},
            seat);
    addBox(m, {0.26f, 0.14f, 0.08f}, {x, y + s.cabinHeight * 0.72f, seatZ - 0.22f}, dark);
  }
  // The dashboard under the windscreen and the wheel before the left-hand seat.
  const float dashZ = k.zf - std::min(0.3f, s.windshield * 0.4f);
  addBox(m, {k.wt * 2 - 0.12f, 0.1f, 0.34f}, {0, y + 0.04f, dashZ}, dark);
  sl::Mat4 t = glm::translate(sl::Mat4(1), Vec3(-seatX, y + 0.12f, dashZ - 0.22f));
  t = glm::rotate(t, sl::kPi * 0.5f - 0.4f, Vec3(1, 0, 0));
  m.append(sl::makeCylinder(0.17f, 0.03f, 12, dark), t);
  // A rear bench in the cars with room for one.
  if (k.roofZr < seatZ - 0.7f)
    addBox(m, {k.wt * 2 - 0.2f, s.cabinHeight * 0.5f, 0.12f}, {0, y + s.cabinHeight * 0.2f, seatZ - 0.8f},
           seat);
  ensureColors(m);
  return m;
}
