/*
 * Builds the static surroundings of a track as merged meshes: buildings, trees, rocks, lamps, bend
 * boards and the start gantry. For each randomly placed prop buildScenery draws a point beside the
 * road, tests it against the road and the circles already taken, then appends a tinted part to a
 * shared mesh and takes the circle. Earlier kinds therefore get first choice of the ground, and
 * the order of the calls decides what fits. Random draws come from one seeded stream in sequence,
 * so an extra draw shifts everything placed after it; the roadside kinds use a second stream.
 * buildGantry stands apart and needs only the layout.
 */
#include "race/track/track_scenery.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/render/primitives.h"
#include "race/track/track_scenery_parts.h"
#include "race/track/track_scenery_roadside.h"
#include "race/track/track_structures.h"

using sl::Color;
using sl::MeshData;
using sl::Vec2;
using sl::Vec3;

namespace {

constexpr float kFloorHeight = 28.f / 8;  // the facade texture holds 8 floors
constexpr float kBayWidth = 24.f / 8;     // and 8 window bays
constexpr float kLampHeight = 8;
constexpr float kChevronSpacing = 70;  // metres between bend boards
// A prop that finds no spot in this many tries is dropped, so the counts in the track description
// are upper limits.
constexpr int kAttemptsPerProp = 12;

// Tints the vertices from index from onwards. The caller notes the vertex count before appending;
// earlier vertices that have no colour yet become white.
void paint(MeshData& m, size_t from, Color c) {
  m.colors.resize(m.positions.size(), Color(1, 1, 1, 1));
  for (size_t i = from; i < m.colors.size(); ++i) m.colors[i] = c;
}

// A cone along +y, base radius r, flat-shaded.
MeshData cone(float r, float h, int segs) {
  // Facets share no vertices, so each can have its own flat normal. The base stays open.
  MeshData m;
  for (int i = 0; i < segs; ++i) {
    float a0 = 2 * sl::kPi * i / segs, a1 = 2 * sl::kPi * (i + 1) / segs;
    Vec3 p0(r * std::sin(a0), 0, r * std::cos(a0)), p1(r * std::sin(a1), 0, r * std::cos(a1)), top(0, h, 0);
    uint32_t b = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {p0, top, p1});
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
  }
  m.computeFlatNormals();
  return m;
}

}  // namespace

namespace scenery_detail {

// Scales first, then turns about the vertical, then moves, so the scale acts along the part's own
// axes and p is where its origin lands.
sl::Mat4 placeMatrix(const Vec3& p, float yawDeg, const Vec3& scale) {
  sl::Mat4 m = glm::translate(sl::Mat4(1), p);
  m = m * glm::mat4_cast(sl::quatFromEuler({0, yawDeg, 0}));
  return glm::scale(m, scale);
}

// Takes the part by value, so tinting it leaves the caller's mesh alone. The target is padded with
// white first, because colours must match positions one to one before the part's own follow.
void appendColoured(MeshData& dst, MeshData part, const sl::Mat4& m, Color c) {
  part.colors.assign(part.positions.size(), c);
  size_t before = dst.positions.size();
  dst.colors.resize(before, Color(1, 1, 1, 1));
  dst.append(part, m);
}

// Compares horizontal distance only, so ground beneath a raised road counts as taken too. With
// radius 2, half width 5 and edge 3 the limit is 2 + 5 + 3 + 2 = 12 m from a section's centre.
bool clearOfRoad(const TrackLayout& l, const Vec3& p, float radius) {
  for (const TrackSection& s : l.sections) {
    float dx = s.centre.x - p.x, dz = s.centre.z - p.z;
    float r = radius + s.halfWidth + l.edge + 2;
    if (dx * dx + dz * dz < r * r) return false;
  }
  return true;
}

void addBuilding(MeshData& m, const Vec3& base, Vec2 size, float height, float yaw, Color c) {
  // Walls with texture coordinates in metres so windows keep their size.
  size_t from = m.positions.size();
  MeshData box = sl::makeBox({size.x, height, size.y});
  for (size_t i = 0; i < box.positions.size(); ++i) {
    const Vec3& p = box.positions[i];
    const Vec3& n = box.normals[i];
    // A wall facing along x runs along z, and the other way round. The 100 added below only keeps
    // u positive: a 12 m wall runs from 94 / 24 to 106 / 24, half the texture or four bays.
    float across = std::abs(n.x) > 0.5f ? p.z : p.x;
    if (std::abs(n.y) > 0.5f)
      box.uvs[i] = {0.02f, 0.02f};  // roofs take the plain wall colour
    else
      box.uvs[i] = {(across + 100) / (kBayWidth * 8), (p.y + height * 0.5f) / (kFloorHeight * 8)};
  }
  m.colors.resize(m.positions.size(), Color(1, 1, 1, 1));
  m.append(box, placeMatrix(base + Vec3(0, height * 0.5f, 0), yaw));
  paint(m, from, c);
  // A darker roof slab with a small plant room.
  MeshData roof = sl::makeBox({size.x * 0.35f, 2.5f, size.y * 0.35f});
  for (auto& uv : roof.uvs) uv = {0.02f, 0.02f};
  appendColoured(m, roof, placeMatrix(base + Vec3(0, height + 1.25f, 0), yaw),
                 Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f));
}

// The solid inside of a building added by addBuilding, for the renderer to
// cull what it hides: shrunk so that it stays behind the walls and roof.
sl::OccluderBox buildingOccluder(const Vec3& base, Vec2 size, float height, float yaw) {
  constexpr float kShrink = 0.25f;  // metres inside each wall and the roof
  sl::OccluderBox b;
  // The centre drops by half the shrink so the bottom stays at the base: for a height of 10 the
  // box runs from 0 to 9.75.
  b.center = base + Vec3(0, (height - kShrink) * 0.5f, 0);
  b.size = {size.x - 2 * kShrink, height - kShrink, size.y - 2 * kShrink};
  b.rotation = sl::quatFromEuler({0, yaw, 0});
  return b;
}

void addTree(MeshData& m, const Vec3& base, float height, bool pine, float shade) {
  Color trunk(0.36f, 0.25f, 0.16f), leaf = pine ? Color(0.16f * shade, 0.36f * shade, 0.2f * shade)
                                                : Color(0.3f * shade, 0.52f * shade, 0.2f * shade);
  appendColoured(m, sl::makeCylinder(0.25f, height * 0.4f, 5), placeMatrix(base, 0), trunk);
  if (pine) {
    appendColoured(m, cone(height * 0.28f, height * 0.55f, 7),
                   placeMatrix(base + Vec3(0, height * 0.3f, 0), 0), leaf);
    // Overlaps the lower cone: for a height of 10 they span 3 to 8.5 and 5.8 to 10.3. The 17
    // degree turn keeps their seven facets from lining up.
    appendColoured(m, cone(height * 0.2f, height * 0.45f, 7),
                   placeMatrix(base + Vec3(0, height * 0.58f, 0), 17), leaf);
  } else {
    appendColoured(m, sl::makeSphere(height * 0.3f, 6),
                   placeMatrix(base + Vec3(0, height * 0.62f, 0), 0, {1, 0.85f, 1}), leaf);
  }
}

void addRock(MeshData& m, const Vec3& base, float size, uint32_t seed, Color c) {
  MeshData rock = sl::makeSphere(size * 0.5f, 7);
  sl::Random rng(seed);
  // Moves each vertex along its ray from the centre by a factor of 0.75 to 1.25. The sphere's
  // normals no longer fit that shape, so they are rebuilt below.
  for (Vec3& p : rock.positions) p *= 0.75f + 0.5f * rng.value();
  rock.normals.clear();
  rock.computeFlatNormals();
  appendColoured(m, rock, placeMatrix(base, rng.range(0.f, 360.f), {1, 0.6f + 0.3f * rng.value(), 1}), c);
}

// toRoad must be a horizontal unit vector, as the arm and head are set out along it in metres. The
// point added to heads lies 0.3 m below the lamp's head, 7.7 m above the base.
void addLamp(MeshData& m, const Vec3& base, const Vec3& toRoad, std::vector<Vec3>& heads) {
  Color pole(0.32f, 0.34f, 0.38f);
  appendColoured(m, sl::makeCylinder(0.12f, kLampHeight, 6), placeMatrix(base, 0), pole);
  float yaw = std::atan2(toRoad.x, toRoad.z) * sl::kRad2Deg;
  Vec3 head = base + Vec3(0, kLampHeight, 0) + toRoad * 1.6f;
  appendColoured(m, sl::makeBox({0.18f, 0.18f, 1.8f}),
                 placeMatrix(base + Vec3(0, kLampHeight, 0) + toRoad * 0.8f, yaw), pole);
  appendColoured(m, sl::makeBox({0.5f, 0.15f, 0.8f}), placeMatrix(head, yaw), Color(1, 0.95f, 0.8f));
  heads.push_back(head - Vec3(0, 0.3f, 0));
}

// lateral is metres from the road's centre line, and side picks left (-1) or right (+1). mirror
// swaps u so that one texture serves both directions.
void addChevron(MeshData& m, const TrackSection& s, float side, float lateral, bool mirror) {
  Vec3 c = s.centre + s.right * (side * lateral) + Vec3(0, 1.9f, 0);
  Vec3 along = s.forward * 1.8f, up(0, 0.6f, 0);
  uint32_t b = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {c - along - up, c - along + up, c + along + up, c + along - up});
  Vec3 n = -s.right * side;
  m.normals.insert(m.normals.end(), {n, n, n, n});
  float u0 = mirror ? 1.f : 0.f, u1 = 1 - u0;
  m.uvs.insert(m.uvs.end(), {Vec2(u0, 1), Vec2(u0, 0), Vec2(u1, 0), Vec2(u1, 1)});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  // A post under the board.
  MeshData post = sl::makeBox({0.15f, 1.6f, 0.15f});
  post.uvs.assign(post.positions.size(), Vec2(0.5f, 0.02f));
  // The post spans 2.2 to 0.6 m below the board's centre: its top meets the board's lower edge and
  // its foot goes 0.3 m below road height.
  m.append(post, placeMatrix(c - Vec3(0, 1.4f, 0), 0));
}

}  // namespace scenery_detail

using namespace scenery_detail;

namespace {

// Turn rate per section (radians per metre), signed: + turns right.
std::vector<float> curvature(const TrackLayout& l) {
  int n = static_cast<int>(l.sections.size());
  std::vector<float> k(n);
  for (int i = 0; i < n; ++i) {
    // Looks three sections back and three ahead, which evens out small kinks. Adding n keeps the
    // index from going negative at the start of the loop, given at least three sections.
    Vec3 a = l.sections[(i + n - 3) % n].forward, b = l.sections[(i + 3) % n].forward;
    float cross = a.z * b.x - a.x * b.z;  // + when b is to the right of a
    // Rounding can push the sine just past 1, where asin would give NaN. A turn of 0.24 radians
    // over a 12 m window gives 0.02 per metre, a 50 m radius.
    k[i] = std::asin(std::clamp(cross, -1.f, 1.f)) / (6 * TrackLayout::kSectionStep);
  }
  return k;
}

// Chevron boards on the outside of the sharpest bends, facing the race.
void placeSigns(SceneryMeshes& out, const TrackLayout& l, int count) {
  std::vector<float> k = curvature(l);
  std::vector<int> order(k.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sharpest first, so when two candidates lie too close together the tighter bend keeps its
  // board.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return std::abs(k[a]) > std::abs(k[b]); });
  std::vector<float> used;
  int gap = static_cast<int>(kChevronSpacing / TrackLayout::kSectionStep);
  int n = static_cast<int>(k.size());
  for (int i : order) {
    // Stopping is right here, as later entries bend even less. The limit of 0.01 is a radius of
    // 100 m.
    if (static_cast<int>(used.size()) >= count || std::abs(k[i]) < 0.01f) break;
    bool tooClose = std::any_of(used.begin(), used.end(), [&](float u) {
      int d = std::abs(static_cast<int>(u) - i);
      // Distance around the loop: with 1000 sections, 5 and 995 are 10 apart, not 990.
      return std::min(d, n - d) < gap;
    });
    if (tooClose) continue;
    used.push_back(static_cast<float>(i));
    float outside = k[i] > 0 ? -1.f : 1.f;  // a right-hand bend has its outside on the left
    const TrackSection& s = l.sections[i];
    // Driven against the section order, a right-hand bend becomes a left-hand one, so the arrow
    // turns over while the outside stays where it is.
    bool pointsRight = (k[i] > 0) == (l.raceDir > 0);
    addChevron(out.signs, s, outside, s.halfWidth + l.edge - 0.6f, !pointsRight);
  }
}

}  // namespace

SceneryMeshes buildScenery(const TrackLayout& l, const TrackDesc& d,
                           const std::function<float(const Vec3&)>& ground) {
  SceneryMeshes out;
  const TrackScenery& sc = d.scenery;
  sl::Random rng(sc.seed);
  std::vector<Color> palette = sc.palette;
  if (palette.empty())
    palette = {Color(0.85f, 0.82f, 0.76f), Color(0.7f, 0.74f, 0.8f), Color(0.86f, 0.7f, 0.6f)};
  struct Spot {
    Vec3 p;
    float r;
  };
  std::vector<Spot> taken;
  // Circles are compared on the ground plane and may touch. The list is tested before the road,
  // which needs a pass over the sections.
  auto free = [&](const Vec3& p, float r) {
    for (const Spot& s : taken)
      if (glm::length(Vec2(s.p.x - p.x, s.p.z - p.z)) < s.r + r) return false;
    return clearOfRoad(l, p, r);
  };
  // A point beside the road: random distance along it, a side, a setback.
  auto beside = [&](float nearest, float farthest, float& side, TrackSection& sec) {
    sec = l.at(rng.range(0.f, l.length));
    side = rng.value() < 0.5f ? -1.f : 1.f;
    float lat = sec.halfWidth + l.edge + rng.range(nearest, farthest);
    // The sideways vector is flattened and normalised so that a banked road does not shorten the
    // setback.
    Vec3 p = sec.centre + glm::normalize(Vec3(sec.right.x, 0, sec.right.z)) * (side * lat);
    p.y = ground(p);
    return p;
  };

  // Lets the adders in other files share the same list of taken circles; a successful claim is
  // recorded at once.
  ClaimSpot claim = [&](const Vec3& p, float r) {
    if (!free(p, r)) return false;
    taken.push_back({p, r});
    return true;
  };
  addDams(out, l, d, ground, claim);
  addTunnels(out, l, d);
  addCranes(out, l, d, ground, rng, claim);
  addContainers(out, l, d, ground, rng, claim);
  int placedBuildings = 0;
  for (int i = 0; i < sc.buildings; ++i)
    for (int a = 0; a < kAttemptsPerProp; ++a) {
      float side;
      TrackSection sec;
      Vec2 size(rng.range(12.f, 28.f), rng.range(12.f, 26.f));
      float r = glm::length(size) * 0.5f;
      // r is half the diagonal, so the circle holds the footprint at any yaw: 24 by 18 m gives 15.
      // The setback of r + 2 matches clearOfRoad's margin, so refusals come from other stretches
      // of road or from earlier props.
      Vec3 p = beside(r + 2, r + 40, side, sec);
      if (sc.water && p.y < sc.waterLevel + 0.5f) continue;  // nothing built in the sea
      if (!free(p, r)) continue;
      float h = rng.range(sc.buildingHeight.x, sc.buildingHeight.y);
      float yaw = std::atan2(sec.forward.x, sec.forward.z) * sl::kRad2Deg;
      // Sunk half a metre so that the walls still meet the ground where it falls away. The
      // occluder and the neon board must get the same base, size and height to stay on the
      // building.
      addBuilding(out.buildings, p - Vec3(0, 0.5f, 0), size, h, yaw,
                  palette[rng.range(0, static_cast<int>(palette.size()))]);
      out.buildingOccluders.push_back(buildingOccluder(p - Vec3(0, 0.5f, 0), size, h, yaw));
      if (placedBuildings < sc.neonSigns)
        addNeonBoard(out, l, d, placedBuildings, p - Vec3(0, 0.5f, 0), size, h, sec);
      ++placedBuildings;
      taken.push_back({p, r});
      break;
    }
  // Only sand without cliffs rules pines out of the mixed kind.
  bool pines = sc.ground != "sand" || sc.cliffs;
  for (int i = 0; i < sc.trees; ++i)
    for (int a = 0; a < kAttemptsPerProp; ++a) {
      float side;
      TrackSection sec;
      Vec3 p = beside(3, 70, side, sec);
      if (sc.water && p.y < sc.waterLevel + 1) continue;  // no trees in the sea
      if (!free(p, 2)) continue;
      const float height = rng.range(6.f, 13.f), shade = rng.range(0.8f, 1.15f);
      const Vec3 foot = p - Vec3(0, 0.3f, 0);
      if (sc.treeKind == "palm")
        addPalm(out.props, foot, height, shade, rng);
      else if (sc.treeKind == "cactus")
        addCactus(out.props, foot, height, shade, rng);
      else
        addTree(out.props, foot, height,
                sc.treeKind == "pine" || (sc.treeKind == "mixed" && pines && rng.value() < 0.7f), shade);
      taken.push_back({p, 2});
      break;
    }
  for (int i = 0; i < sc.rocks; ++i)
    for (int a = 0; a < kAttemptsPerProp; ++a) {
      float side;
      TrackSection sec;
      float size = rng.range(1.5f, 7.f);
      // The setback can be less than clearOfRoad accepts: a 1.5 m rock needs 2.75 m, so nearer
      // draws are spent as failed tries.
      Vec3 p = beside(size, 60, side, sec);
      if (!free(p, size * 0.5f)) continue;
      float t = rng.range(0.75f, 1.1f);
      bool red = sc.cliffs && sc.ground != "granite";
      Color c = red ? Color(0.55f * t, 0.38f * t, 0.3f * t) : Color(0.52f * t, 0.5f * t, 0.47f * t);
      addRock(out.props, p - Vec3(0, size * 0.2f, 0), size, rng.next(), c);
      taken.push_back({p, size * 0.5f});
      break;
    }
  if (sc.lampSpacing > 0) {
    // Rounds down, so the gap at the seam is the longer one: 1000 m at a spacing of 30 gives 33
    // lamps, the last at 960.
    int n = static_cast<int>(l.length / sc.lampSpacing);
    for (int i = 0; i < n; ++i) {
      TrackSection s = l.at(sc.lampSpacing * static_cast<float>(i));
      float side = (i % 2) ? 1.f : -1.f;
      Vec3 out3 = glm::normalize(Vec3(s.right.x, 0, s.right.z)) * side;
      // Stands inside the 2 m strip that clearOfRoad keeps free, so lamps neither test nor claim a
      // spot. The height comes from the road, not the ground, which suits raised stretches.
      Vec3 base = s.centre + out3 * (s.halfWidth + l.edge + 0.9f);
      base.y = s.centre.y - 0.3f;
      addLamp(out.props, base, -out3, out.lampHeads);
    }
  }
  placeSigns(out, l, sc.signs);
  // The roadside kinds last, with a random stream of their own, so that they fit around
  // the rest and leave it where the seed has always put it.
  sl::Random roadside(sc.seed * 7919u + 17u);
  addBridges(out, l, d, ground, claim);
  addCrowd(out, l, d, ground, roadside, claim);
  addBillboards(out, l, d, ground, roadside, claim);
  return out;
}

GantryMeshes buildGantry(const TrackLayout& l) {
  GantryMeshes g;
  TrackSection s = l.at(l.startS);
  // raceDir flips both axes together, so right stays on the driver's right whichever way the loop
  // is raced.
  Vec3 fwd = s.forward * l.raceDir;
  Vec3 right = glm::normalize(Vec3(s.right.x, 0, s.right.z)) * l.raceDir;
  float half = s.halfWidth + l.edge + 0.6f, height = 7.5f;
  g.rotation = sl::lookRotation(-fwd, sl::kUp);  // the boards face the arriving cars
  float yaw = std::atan2(fwd.x, fwd.z) * sl::kRad2Deg;
  Color steel(0.25f, 0.27f, 0.3f);
  // Each upright runs from 1 m below the road to the beam's centre line at 7.5 m, so no gap shows
  // at the foot.
  for (float side : {-1.f, 1.f})
    appendColoured(g.frame, sl::makeBox({0.9f, height + 1, 0.9f}),
                   placeMatrix(s.centre + right * (side * half) + Vec3(0, (height + 1) * 0.5f - 1, 0), yaw),
                   steel);
  appendColoured(g.frame, sl::makeBox({half * 2 + 0.9f, 0.7f, 0.9f}),
                 placeMatrix(s.centre + Vec3(0, height, 0), yaw), steel);
  // The chequered banner under the beam, both faces.
  MeshData banner = sl::makeBox({half * 2 - 0.4f, 1.2f, 0.1f});
  for (size_t i = 0; i < banner.positions.size(); ++i) {
    const Vec3& p = banner.positions[i];
    // The texture repeats every 2.4 m across, so the checks keep their size on roads of different
    // width.
    banner.uvs[i] = {(p.x + half) / 2.4f, p.y > 0 ? 0.f : 1.f};
  }
  g.banner.append(banner, placeMatrix(s.centre + Vec3(0, height - 1.0f, 0), yaw));
  // The sign spans 8.05 to 9.75 m, clear of the beam's top at 7.85, and sits slightly towards the
  // arriving cars.
  g.signCentre = s.centre + Vec3(0, height + 1.4f, 0) - fwd * 0.05f;
  g.signSize = {std::min(10.f, half * 1.2f), 1.7f};
  return g;
}
