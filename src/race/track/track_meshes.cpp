#include "race/track/track_meshes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/render/primitives.h"
#include "race/track/track_structures.h"

using sl::Color;
using sl::MeshData;
using sl::Vec2;
using sl::Vec3;

namespace {

constexpr float kTerrainCell = 10;         // metres between terrain vertices
constexpr float kTerrainMargin = 260;      // metres of ground beyond the road's extent
constexpr int kTerrainBlock = 4;           // cells per side of a coarse block of distant ground
constexpr float kTerrainFineReach = 100;   // metres from the road drawn with fine cells
constexpr float kTerrainTolerance = 0.1f;  // metres a coarse block may stray from the fine one
constexpr float kTerrainDrop = 0.25f;      // ground sits this far below the road's edge
constexpr float kBlendDistance = 45;       // metres over which the ground leaves the road's height
constexpr float kRaisedHeight = 2.0f;      // road this high over the ground gets an underside
constexpr float kDeckDepth = 0.9f;         // thickness of a raised deck
constexpr float kPillarSpacing = 26;       // metres between pillars
constexpr int kBarrierSectionsPerBox = 4;
constexpr int kMaxSpanSections = 12;        // longest quad of straight road, in sections
constexpr float kSpanTolerance = 0.04f;     // metres a skipped section may stray from its quad
constexpr float kSpanNormalDot = 0.99995f;  // and its surface normal (about half a degree)
constexpr float kKerbTile = 4;              // metres per red-white pair
constexpr float kShoulderTile = 6;

// Horizontal buckets of sections for the terrain's nearest-road queries.
class SectionGrid {
 public:
  static constexpr float kCell = 20;
  static constexpr float kMaxRadius = 1000;  // metres; the terrain asks within a few hundred
  explicit SectionGrid(const TrackLayout& l) : layout_(l) {
    for (int i = 0; i < static_cast<int>(l.sections.size()); ++i)
      cells_[key(l.sections[i].centre)].push_back(i);
  }
  template <class F>
  void near(const Vec3& p, float radius, F&& f) const {
    int r = static_cast<int>(std::ceil(std::clamp(radius, 0.f, kMaxRadius) / kCell));
    int cx = cell(p.x), cz = cell(p.z);
    for (int x = cx - r; x <= cx + r; ++x)
      for (int z = cz - r; z <= cz + r; ++z) {
        auto it = cells_.find(pack(x, z));
        if (it == cells_.end()) continue;
        for (int i : it->second) f(layout_.sections[i]);
      }
  }

 private:
  // Clamped: a described track lies within a few kilometres, and a far query
  // point (the terrain's margin) must not overflow the cell index.
  static int cell(float v) {
    float c = std::floor(v / kCell);
    if (!(c > -kMaxCell)) c = -kMaxCell;  // also NaN
    if (c > kMaxCell) c = kMaxCell;
    return static_cast<int>(c);
  }
  static constexpr float kMaxCell = 1 << 20;
  static long long pack(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
  static long long key(const Vec3& p) { return pack(cell(p.x), cell(p.z)); }
  const TrackLayout& layout_;
  std::unordered_map<long long, std::vector<int>> cells_;
};

float hash2(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

// Smooth value noise, 0..1.
float noise(float x, float z) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - ix, fz = z - iz;
  fx = fx * fx * (3 - 2 * fx), fz = fz * fz * (3 - 2 * fz);
  float a = glm::mix(hash2(ix, iz), hash2(ix + 1, iz), fx);
  float b = glm::mix(hash2(ix, iz + 1), hash2(ix + 1, iz + 1), fx);
  return glm::mix(a, b, fz);
}

void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
}

// A band along the whole loop on one side of the road, from halfWidth + inner
// to halfWidth + outer (side -1 left, +1 right; both 0 with side 0 spans the
// road). Rows repeat the first section at the end so the texture runs on over
// the seam. Vertices go left to right so the band faces up.
// Whether the sections strictly between a and b lie on the straight blend of
// the two, so that one quad from a to b draws the same surface.
bool spanIsStraight(const TrackLayout& l, int a, int b, float reach) {
  int n = static_cast<int>(l.sections.size());
  const TrackSection &sa = l.sections[a % n], &sb = l.sections[b % n];
  float len = static_cast<float>(b - a);
  for (int i = a + 1; i < b; ++i) {
    const TrackSection& s = l.sections[i % n];
    float t = static_cast<float>(i - a) / len;
    if (glm::dot(s.normal, glm::normalize(glm::mix(sa.normal, sb.normal, t))) < kSpanNormalDot) return false;
    for (float side : {-1.f, 1.f}) {
      Vec3 pa = sa.centre + sa.right * side * (sa.halfWidth + reach);
      Vec3 pb = sb.centre + sb.right * side * (sb.halfWidth + reach);
      Vec3 p = s.centre + s.right * side * (s.halfWidth + reach);
      if (glm::distance(p, glm::mix(pa, pb, t)) > kSpanTolerance) return false;
    }
  }
  return true;
}

// The sections (and a closing n) that the road's strips are drawn through:
// every section on curves and crests, every few on straight road.
std::vector<int> keptSections(const TrackLayout& l) {
  int n = static_cast<int>(l.sections.size());
  float reach = l.edge + 2;  // the widest strip: shoulders, barriers
  std::vector<int> kept{0};
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && b - a < kMaxSpanSections && spanIsStraight(l, a, b + 1, reach)) ++b;
    kept.push_back(b);
    a = b;
  }
  return kept;
}

void strip(MeshData& m, const TrackLayout& l, float side, float inner, float outer, float uSpan,
           float vTile) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  int n = static_cast<int>(l.sections.size());
  std::vector<int> kept = keptSections(l);
  for (int i : kept) {
    const TrackSection& s = l.sections[i % n];
    float v = (i == n ? l.length : s.s) / vTile;
    float a = side == 0 ? -s.halfWidth : side * (s.halfWidth + inner);
    float b = side == 0 ? s.halfWidth : side * (s.halfWidth + outer);
    float ua = 0, ub = uSpan;
    if (a > b) std::swap(a, b), std::swap(ua, ub);
    m.positions.push_back(s.centre + s.right * a);
    m.positions.push_back(s.centre + s.right * b);
    m.normals.push_back(s.normal);
    m.normals.push_back(s.normal);
    m.uvs.push_back({ua, v});
    m.uvs.push_back({ub, v});
  }
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    uint32_t r0 = base + 2 * static_cast<uint32_t>(k), r1 = r0 + 2;
    quad(m, r0, r0 + 1, r1, r1 + 1);
  }
}

float edgeLateral(const TrackSection& s, float side, float extra) { return side * (s.halfWidth + extra); }

// Walls at the outer edge of each shoulder, both faces drawn by the material.
void barrierWalls(MeshData& m, const TrackLayout& l, float height) {
  int n = static_cast<int>(l.sections.size());
  std::vector<int> kept = keptSections(l);
  for (float side : {-1.f, 1.f}) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int i : kept) {
      const TrackSection& s = l.sections[i % n];
      Vec3 foot = s.centre + s.right * edgeLateral(s, side, l.edge);
      float v = (i == n ? l.length : s.s) / 4.f;
      m.positions.push_back(foot - Vec3(0, 0.3f, 0));
      m.positions.push_back(foot + Vec3(0, height, 0));
      Vec3 inward = -s.right * side;
      m.normals.push_back(inward);
      m.normals.push_back(inward);
      m.uvs.push_back({v, 0});
      m.uvs.push_back({v, 1});
    }
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
      uint32_t r0 = base + 2 * static_cast<uint32_t>(k), r1 = r0 + 2;
      if (side < 0)
        quad(m, r0, r0 + 1, r1, r1 + 1);
      else
        quad(m, r1, r1 + 1, r0, r0 + 1);
    }
  }
}

void barrierColliders(std::vector<BarrierBox>& out, const TrackLayout& l, float height) {
  int n = static_cast<int>(l.sections.size());
  for (float side : {-1.f, 1.f}) {
    for (int i = 0; i < n; i += kBarrierSectionsPerBox) {
      const TrackSection& a = l.sections[i];
      const TrackSection& b = l.sections[(i + kBarrierSectionsPerBox) % n];
      // The box's road face stands a little in front of the drawn wall: its
      // straight 8 m span strays from the wall on curves, and a car stopped
      // by it must not poke its bumper through the wall's single face.
      float off = l.edge - kBarrierInset + kBarrierThickness * 0.5f;
      Vec3 pa = a.centre + a.right * edgeLateral(a, side, off);
      Vec3 pb = b.centre + b.right * edgeLateral(b, side, off);
      Vec3 dir = pb - pa;
      float len = glm::length(dir);
      if (len < 1e-3f) continue;
      BarrierBox box;
      // Reaches a metre below the road so a car cannot slip under it on a crest.
      box.size = {kBarrierThickness, height + 1.0f, len + 0.6f};
      box.centre = (pa + pb) * 0.5f + Vec3(0, (height - 1.0f) * 0.5f, 0);
      box.rotation = sl::lookRotation(dir / len, sl::kUp);
      out.push_back(box);
    }
  }
}

// Heights of the ground: the road's own height next to it, then the track's
// landscape further out (flat, hills and sea, or canyon walls).
class Terrain {
 public:
  Terrain(const TrackLayout& l, const TrackDesc& d) : l_(l), d_(d), grid_(l) {
    for (const TrackSection& s : l.sections) loop_.push_back({s.centre.x, s.centre.z});
    for (const TrackDam& dam : d.scenery.dams) dams_.push_back({damFrame(l, dam), dam});
  }

  float height(const Vec3& p, float& roadDist) const {
    float roadY = 0, dist = 0, footprint = 0;
    bool near = nearest(p, roadY, dist, footprint);
    roadDist = near ? dist : 1e9f;
    float base = landscape(p, near ? roadY : l_.minHeight);
    if (!near) return base;
    float out = std::max(0.f, dist - footprint);
    // Canyon walls rise steeply; open country rolls away gently.
    float blend = d_.scenery.cliffs ? kBlendDistance * 0.5f : kBlendDistance;
    float w = std::clamp(out / blend, 0.f, 1.f);
    w = w * w * (3 - 2 * w);
    return glm::mix(roadY - kTerrainDrop, base, w);
  }

  // The lowest road whose footprint covers p; else the nearest road within reach.
  bool nearest(const Vec3& p, float& roadY, float& dist, float& footprint) const {
    float bestLow = 1e9f, bestDist = 1e9f, nearY = 0, nearFoot = 0, lowDist = 0, lowFoot = 0;
    bool covered = false;
    grid_.near(p, kBlendDistance + 40, [&](const TrackSection& s) {
      float dx = s.centre.x - p.x, dz = s.centre.z - p.z;
      float d = std::sqrt(dx * dx + dz * dz);
      float foot = s.halfWidth + l_.edge + 1.5f;
      if (d < foot && s.centre.y < bestLow) bestLow = s.centre.y, covered = true, lowDist = d, lowFoot = foot;
      if (d < bestDist) bestDist = d, nearY = s.centre.y, nearFoot = foot;
    });
    if (covered) {
      roadY = bestLow, dist = lowDist, footprint = lowFoot;
      return true;
    }
    if (bestDist > 1e8f) return false;
    roadY = nearY, dist = bestDist, footprint = nearFoot;
    return true;
  }

 private:
  bool insideLoop(const Vec3& p) const {
    bool in = false;
    size_t n = loop_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vec2 &a = loop_[i], &b = loop_[j];
      if ((a.y > p.z) != (b.y > p.z) && p.x < (b.x - a.x) * (p.z - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  }
  float landscape(const Vec3& p, float roadY) const {
    float n = noise(p.x / 70, p.z / 70), fine = noise(p.x / 17 + 31, p.z / 17 - 7);
    float flat = l_.minHeight - 0.3f;
    bool paved = d_.scenery.ground == "concrete";
    if (d_.scenery.cliffs) return underDams(p, roadY + 26 + 30 * n + 6 * fine);
    if (d_.scenery.water && !insideLoop(p)) return d_.scenery.waterLevel - 5 - 4 * n;
    if (d_.scenery.water) return paved ? roadY - 0.3f : roadY + 4 + 26 * n + 3 * fine;  // quays or hills
    return paved ? flat : flat + 2.5f * n * n;
  }
  // A dam's valley: flat ground from the road to the wall's foot, and the
  // reservoir's basin behind the wall kept below its water.
  float underDams(const Vec3& p, float h) const {
    for (const auto& [f, dam] : dams_) {
      Vec3 rel = p - f.foot;
      float a = glm::dot(rel, f.along), o = glm::dot(rel, f.away), half = dam.length * 0.5f;
      float wa = std::clamp((half + 30 - std::abs(a)) / 30, 0.f, 1.f);
      if (wa <= 0) continue;
      float lake = f.roadY + dam.height - 6;
      if (o < damBulge(dam, a) + 8)
        h = glm::mix(h, f.roadY - 3, wa * std::clamp((o + dam.distance + 60) / 20, 0.f, 1.f));
      else
        h = glm::mix(h, std::min(h, lake), wa);
    }
    return h;
  }
  const TrackLayout& l_;
  const TrackDesc& d_;
  SectionGrid grid_;
  std::vector<Vec2> loop_;
  std::vector<std::pair<DamFrame, TrackDam>> dams_;
};

// Fine cells near the road, where the ground meets it and the chase camera
// looks closely; blocks of kTerrainBlock x kTerrainBlock cells further out,
// each drawn as a fan around its centre. A block's side that borders a fine
// block takes that block's vertices along it, so the two never crack apart.
class TerrainGrid {
 public:
  TerrainGrid(const TrackLayout& l, const Terrain& t) {
    Vec3 hi(-1e9f);
    lo_ = Vec3(1e9f);
    for (const TrackSection& s : l.sections) lo_ = glm::min(lo_, s.centre), hi = glm::max(hi, s.centre);
    lo_ -= Vec3(kTerrainMargin), hi += Vec3(kTerrainMargin);
    bx_ = static_cast<int>(std::ceil((hi.x - lo_.x) / (kTerrainCell * kTerrainBlock)));
    bz_ = static_cast<int>(std::ceil((hi.z - lo_.z) / (kTerrainCell * kTerrainBlock)));
    nx_ = bx_ * kTerrainBlock + 1, nz_ = bz_ * kTerrainBlock + 1;
    heights_.resize(static_cast<size_t>(nx_) * nz_);
    size_t blocks = static_cast<size_t>(bx_) * bz_;
    near_.assign(blocks, 1e9f);
    for (int z = 0; z < nz_; ++z)
      for (int x = 0; x < nx_; ++x) {
        float roadDist;
        heights_[z * nx_ + x] = t.height(at(x, z), roadDist);
        forBlocksOf(x, z, [&](size_t b) { near_[b] = std::min(near_[b], roadDist); });
      }
    // Fine near the road, unless a coarse block would stray from the fine
    // heights by less than kTerrainTolerance there: flat or evenly sloping ground.
    fine_.resize(blocks);
    for (int bz = 0; bz < bz_; ++bz)
      for (int bx = 0; bx < bx_; ++bx) {
        size_t b = static_cast<size_t>(bz) * bx_ + bx;
        fine_[b] = near_[b] < kTerrainFineReach && coarseError(bx, bz) > kTerrainTolerance;
      }
  }
  Vec3 at(int x, int z) const { return {lo_.x + x * kTerrainCell, 0, lo_.z + z * kTerrainCell}; }
  float heightAt(int x, int z) const { return heights_[z * nx_ + x]; }
  int vertexIndex(int x, int z) const { return z * nx_ + x; }
  int nx() const { return nx_; }
  int nz() const { return nz_; }
  int blocksX() const { return bx_; }
  int blocksZ() const { return bz_; }
  // Blocks outside the grid count as coarse: nothing lies there to match.
  bool fine(int bx, int bz) const {
    return bx >= 0 && bz >= 0 && bx < bx_ && bz < bz_ && fine_[bz * bx_ + bx];
  }

 private:
  // The largest height difference between the block's grid vertices and the
  // fan of four triangles from its centre to its corners.
  float coarseError(int bx, int bz) const {
    constexpr int n = kTerrainBlock, h = n / 2;
    int x0 = bx * n, z0 = bz * n;
    float c = heightAt(x0 + h, z0 + h);
    float corner[4] = {heightAt(x0, z0), heightAt(x0, z0 + n), heightAt(x0 + n, z0 + n),
                       heightAt(x0 + n, z0)};
    const int cx[4] = {0, 0, n, n}, cz[4] = {0, n, n, 0};
    float worst = 0;
    for (int z = 0; z <= n; ++z)
      for (int x = 0; x <= n; ++x) {
        // The fan triangle holding (x, z): the side whose edge it faces most.
        float dx = static_cast<float>(x - h), dz = static_cast<float>(z - h);
        int side = std::abs(dx) >= std::abs(dz) ? (dx < 0 ? 0 : 2) : (dz > 0 ? 1 : 3);
        int a = side, b = (side + 1) % 4;
        // Barycentric weights of the two corners in the triangle (centre, a, b).
        float ax = static_cast<float>(cx[a] - h), az = static_cast<float>(cz[a] - h);
        float bxf = static_cast<float>(cx[b] - h), bzf = static_cast<float>(cz[b] - h);
        float det = ax * bzf - az * bxf;
        float wa = (dx * bzf - dz * bxf) / det, wb = (ax * dz - az * dx) / det;
        float fan = c + wa * (corner[a] - c) + wb * (corner[b] - c);
        worst = std::max(worst, std::abs(fan - heightAt(x0 + x, z0 + z)));
      }
    return worst;
  }
  // A vertex on a block's edge or corner belongs to every block around it.
  template <class F>
  void forBlocksOf(int x, int z, F&& f) const {
    int bx0 = std::max(0, (x - 1) / kTerrainBlock), bx1 = std::min(bx_ - 1, x / kTerrainBlock);
    int bz0 = std::max(0, (z - 1) / kTerrainBlock), bz1 = std::min(bz_ - 1, z / kTerrainBlock);
    for (int bz = bz0; bz <= bz1; ++bz)
      for (int bx = bx0; bx <= bx1; ++bx) f(static_cast<size_t>(bz) * bx_ + bx);
  }
  Vec3 lo_;
  int bx_ = 0, bz_ = 0, nx_ = 0, nz_ = 0;
  std::vector<float> heights_;
  std::vector<float> near_;  // per block: distance of its nearest vertex to the road
  std::vector<char> fine_;
};

void fineBlock(std::vector<uint32_t>& idx, const TerrainGrid& g, int bx, int bz) {
  uint32_t nx = static_cast<uint32_t>(g.nx());
  for (int z = bz * kTerrainBlock; z < (bz + 1) * kTerrainBlock; ++z)
    for (int x = bx * kTerrainBlock; x < (bx + 1) * kTerrainBlock; ++x) {
      uint32_t a = static_cast<uint32_t>(g.vertexIndex(x, z));
      idx.insert(idx.end(), {a, a + nx, a + 1, a + 1, a + nx, a + nx + 1});
    }
}

void coarseBlock(std::vector<uint32_t>& idx, const TerrainGrid& g, int bx, int bz) {
  constexpr int n = kTerrainBlock;
  int x0 = bx * n, z0 = bz * n;
  // The rim walked so that each fan triangle faces up like the fine cells:
  // along +z on the -x side, +x on the +z side, -z on the +x side, -x on the -z side.
  struct Side {
    int sx, sz, dx, dz, nbx, nbz;
  };
  const Side sides[4] = {{0, 0, 0, 1, -1, 0}, {0, n, 1, 0, 0, 1}, {n, n, 0, -1, 1, 0}, {n, 0, -1, 0, 0, -1}};
  uint32_t rim[4 * n];
  int count = 0;
  for (const Side& s : sides) {
    int step = g.fine(bx + s.nbx, bz + s.nbz) ? 1 : n;
    for (int i = 0; i < n; i += step)
      rim[count++] = static_cast<uint32_t>(g.vertexIndex(x0 + s.sx + s.dx * i, z0 + s.sz + s.dz * i));
  }
  uint32_t centre = static_cast<uint32_t>(g.vertexIndex(x0 + n / 2, z0 + n / 2));
  for (int i = 0; i < count; ++i) idx.insert(idx.end(), {centre, rim[i], rim[(i + 1) % count]});
}

void terrainMesh(MeshData& m, const TrackDesc& d, const TerrainGrid& g) {
  std::vector<uint32_t> idx;
  for (int bz = 0; bz < g.blocksZ(); ++bz)
    for (int bx = 0; bx < g.blocksX(); ++bx)
      g.fine(bx, bz) ? fineBlock(idx, g, bx, bz) : coarseBlock(idx, g, bx, bz);
  // Only the grid vertices that some triangle uses go into the mesh.
  std::vector<uint32_t> remap(static_cast<size_t>(g.nx()) * g.nz(), UINT32_MAX);
  m.indices.reserve(idx.size());
  for (uint32_t v : idx) {
    if (remap[v] == UINT32_MAX) {
      remap[v] = static_cast<uint32_t>(m.positions.size());
      int x = static_cast<int>(v) % g.nx(), z = static_cast<int>(v) / g.nx();
      Vec3 p = g.at(x, z);
      p.y = g.heightAt(x, z);
      m.positions.push_back(p);
      m.uvs.push_back({p.x / 12, p.z / 12});
      float shade = 0.82f + 0.18f * noise(p.x / 23, p.z / 23);
      if (d.scenery.water && p.y < d.scenery.waterLevel + 1.5f) shade *= 1.1f;  // wet sand
      m.colors.push_back(Color(shade, shade, shade * 0.97f, 1));
    }
    m.indices.push_back(remap[v]);
  }
  m.computeSmoothNormals();
}

// Underside and sides of road that stands clear of the ground, and pillars.
void raisedStructure(MeshData& m, const TrackLayout& l, const Terrain& t) {
  int n = static_cast<int>(l.sections.size());
  std::vector<char> raised(n);
  std::vector<float> ground(n);
  for (int i = 0; i < n; ++i) {
    float dist;
    ground[i] = t.height(l.sections[i].centre + l.sections[i].right * 0.01f, dist);
    raised[i] = l.sections[i].centre.y - ground[i] > kRaisedHeight;
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    if (!raised[i] && !raised[j]) continue;
    const TrackSection &a = l.sections[i], &b = l.sections[j];
    Vec3 down(0, -kDeckDepth, 0);
    Vec3 al = a.centre - a.right * (a.halfWidth + l.edge), ar = a.centre + a.right * (a.halfWidth + l.edge);
    Vec3 bl = b.centre - b.right * (b.halfWidth + l.edge), br = b.centre + b.right * (b.halfWidth + l.edge);
    auto face = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
      uint32_t base = static_cast<uint32_t>(m.positions.size());
      for (const Vec3& p : {p0, p1, p2, p3})
        m.positions.push_back(p), m.uvs.push_back({p.x / 4 + p.z / 4, p.y / 4});
      quad(m, base, base + 1, base + 2, base + 3);
    };
    Vec3 lip(0, 0.3f, 0);                              // the sides start just under the surface
    face(ar + down, al + down, br + down, bl + down);  // underside, seen from below
    face(al + down, al - lip, bl + down, bl - lip);    // outer faces
    face(ar - lip, ar + down, br - lip, br + down);
  }
  int every = static_cast<int>(kPillarSpacing / TrackLayout::kSectionStep);
  for (int i = 0; i < n; i += every) {
    const TrackSection& s = l.sections[i];
    float h = s.centre.y - kDeckDepth - ground[i];
    if (!raised[i] || h < 1) continue;
    // No pillar on another road passing below.
    float roadY, dist, foot;
    if (t.nearest(s.centre, roadY, dist, foot) && roadY < s.centre.y - 3) continue;
    MeshData pillar = sl::makeBox({2.2f, h + 0.5f, 2.2f});
    Vec3 centre(s.centre.x, ground[i] + (h + 0.5f) * 0.5f - 0.5f, s.centre.z);
    m.append(pillar, glm::translate(sl::Mat4(1), centre));
  }
}

}  // namespace

std::function<float(const Vec3&)> makeTerrainSampler(const TrackLayout& layout, const TrackDesc& desc) {
  auto t = std::make_shared<Terrain>(layout, desc);
  return [t](const Vec3& p) {
    float dist;
    return t->height(p, dist);
  };
}

bool nearestRoadHeight(const TrackLayout& layout, const Vec3& p, float radius, float& height, float& dist) {
  float best = radius;
  bool found = false;
  for (const TrackSection& s : layout.sections) {
    float dx = s.centre.x - p.x, dz = s.centre.z - p.z;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d < best) best = d, height = s.centre.y, found = true;
  }
  dist = best;
  return found;
}

TrackMeshes buildTrackMeshes(const TrackLayout& l, const TrackDesc& d) {
  TrackMeshes out;
  strip(out.road, l, 0, 0, 0, 1, kRoadTile);
  for (float side : {-1.f, 1.f}) {
    if (d.kerbWidth > 0) strip(out.kerbs, l, side, 0, d.kerbWidth, 1, kKerbTile);
    if (d.shoulderWidth > 0)
      strip(out.shoulders, l, side, d.kerbWidth, l.edge, d.shoulderWidth / kShoulderTile, kShoulderTile);
  }
  barrierWalls(out.barriers, l, d.barrierHeight);
  barrierColliders(out.barrierBoxes, l, d.barrierHeight);
  Terrain terrain(l, d);
  raisedStructure(out.structure, l, terrain);
  terrainMesh(out.terrain, d, TerrainGrid(l, terrain));
  return out;
}
