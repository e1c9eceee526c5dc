/*
 * Builds the large scenery of a track out of coloured boxes, planes and quads, appended to the
 * shared SceneryMeshes together with light points in `glows`. The placing functions take a road
 * section, flatten its right and forward vectors into a level frame beside the road, and send
 * their parts through box or beam. Cranes and containers try random spots and claim one only after
 * the cheaper tests pass, while tunnels and dams stand where the description puts them. Nothing is
 * cleared here, so every call adds to what the meshes already hold.
 */
#include "race/track/track_structures.h"

#include <algorithm>
#include <cmath>

#include "platform/render/primitives.h"
#include "race/track/track_scenery_parts.h"

using sl::Color;
using sl::MeshData;
using sl::Vec2;
using sl::Vec3;
using namespace scenery_detail;

namespace {

constexpr float kCraneHeight = 32;  // metres from the quay to the portal beam
constexpr float kCraneGauge = 16;   // between the land and the water legs
constexpr float kCraneSpan = 16;    // between the legs along the quay
constexpr Vec3 kContainer{2.6f, 2.6f, 12.2f};
constexpr float kTunnelHeight = 7.5f;  // roof above the road
constexpr float kTunnelStep = 4;       // metres of shell per box
constexpr float kTunnelLightGap = 12;  // metres between the lights along each wall
constexpr float kDamStep = 8;          // metres of wall per box
constexpr float kDamBow = 0.12f;       // the arch's bulge away from the road, share of its length
constexpr float kLakeDepth = 220;      // metres of reservoir behind a dam, at most
constexpr float kLakeStep = 20;
constexpr float kLakeMargin = 25;       // metres kept between the water and any road
constexpr float kSpillLift = 0.04f;     // metres above the road: clear of its depth
constexpr float kSpillStrength = 0.3f;  // share of the board's colour on the road
constexpr int kCraneAttempts = 60;
constexpr int kAttemptsPerStructure = 12;

const unsigned kCraneColours[] = {0xc8372d, 0x2e5c9a, 0xe07b22, 0xd9c234};
const unsigned kContainerColours[] = {0xb23a2e, 0x2f5d8c, 0x3d7a4a, 0xd7822b, 0x8a8f94, 0x2b8a8a, 0xc9b23a};
const unsigned kNeonInks[] = {0xff3df0, 0x3df5ff, 0xffe83d, 0x5dff6a, 0xff8a2a, 0xff3b4e};

// A frame whose +z runs along `f` (sloping with the road) and +y stays near up.
sl::Mat4 frameMatrix(const Vec3& at, const Vec3& f) {
  // `f` must be a unit vector and not vertical, or the cross product with up vanishes and
  // normalising it gives NaN. `r` is then level, and `u` needs no normalising because `f` and `r`
  // are perpendicular unit vectors.
  Vec3 r = glm::normalize(glm::cross(sl::kUp, f)), u = glm::cross(f, r);
  sl::Mat4 m(1);
  m[0] = sl::Vec4(r, 0), m[1] = sl::Vec4(u, 0), m[2] = sl::Vec4(f, 0), m[3] = sl::Vec4(at, 1);
  return m;
}

// `size` is across, up and along; `along` must be a unit vector, since it becomes the frame's z
// axis unscaled.
void box(MeshData& m, const Vec3& centre, const Vec3& size, const Vec3& along, Color c) {
  appendColoured(m, sl::makeBox(size), frameMatrix(centre, along), c);
}

// One ship-to-shore crane: four legs, the portal, the boom reaching out over
// the water, the machinery house and the stays. `out` points to the water.
void crane(MeshData& m, const Vec3& landFoot, const Vec3& along, const Vec3& out, float baseY, Color c) {
  Color dark(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1), white(0.92f, 0.92f, 0.9f, 1);
  // The height counts from the quay, not from `baseY`, so the legs are longer than kCraneHeight by
  // however far they reach below the quay.
  float top = landFoot.y + kCraneHeight;
  Vec3 legs[4];
  // Bit 0 of `i` picks the end along the quay and bit 1 the water side, so legs 0 and 1 stand on
  // land and 2 and 3 over the water. The beams below rely on this numbering.
  for (int i = 0; i < 4; ++i) {
    Vec3 p = landFoot + along * ((i & 1) ? kCraneSpan * 0.5f : -kCraneSpan * 0.5f) +
             out * ((i & 2) ? kCraneGauge : 0.f);
    legs[i] = Vec3(p.x, top, p.z);
    beam(m, Vec3(p.x, baseY, p.z), legs[i], 1.3f, c);
    box(m, Vec3(p.x, baseY + 0.8f, p.z), {2.2f, 1.6f, 3.6f}, out, dark);  // the bogie
  }
  beam(m, legs[0], legs[1], 1.6f, c);
  beam(m, legs[2], legs[3], 1.6f, c);
  beam(m, legs[0], legs[2], 1.6f, c);
  beam(m, legs[1], legs[3], 1.6f, c);
  // Cross braces 14.4 m below the portal (0.45 of 32), tying each land leg to the water leg
  // opposite.
  beam(m, legs[0] - Vec3(0, kCraneHeight * 0.45f, 0), legs[2] - Vec3(0, kCraneHeight * 0.45f, 0), 1.0f, c);
  beam(m, legs[1] - Vec3(0, kCraneHeight * 0.45f, 0), legs[3] - Vec3(0, kCraneHeight * 0.45f, 0), 1.0f, c);
  Vec3 mid = (legs[0] + legs[1]) * 0.5f;
  // Measured from the land legs, so the boom's 62 m reach goes 46 m past the water legs, which
  // stand 16 m out.
  Vec3 boomBack = mid + Vec3(0, 6, 0) - out * 16.f, boomTip = mid + Vec3(0, 6, 0) + out * 62.f;
  beam(m, boomBack, boomTip, 2.6f, c);
  box(m, mid + Vec3(0, 9.5f, 0) + out * 3.f, {9, 5, 7}, out, white);  // machinery house
  Vec3 apex = mid + Vec3(0, 20, 0) + out * 6.f;
  // The mast's feet start 6.5 m inward from each leg. The legs are 8 m from the middle, so the
  // feet sit 1.5 m from it, directly in line with the two apex points at `s`.
  for (float s : {-1.5f, 1.5f}) {
    beam(m, legs[s < 0 ? 0 : 1] + (s < 0 ? along : -along) * 6.5f, apex + along * s, 1.0f, c);
    beam(m, legs[s < 0 ? 2 : 3] + (s < 0 ? along : -along) * 6.5f, apex + along * s, 1.0f, c);
  }
  beam(m, apex, boomTip, 0.5f, dark);
  beam(m, apex, boomBack, 0.5f, dark);
  // Hung just under the boom: half the boom (1.3) plus half the trolley (0.8) is 2.1, leaving 0.1
  // m of air.
  box(m, boomTip - out * 20.f - Vec3(0, 2.2f, 0), {3.2f, 1.6f, 4}, out, dark);  // the trolley
}

}  // namespace

namespace scenery_detail {

// Reads 0xRRGGBB and scales it by `k`, leaving alpha at 1. Nothing is clamped, so a `k` above 1
// can push a channel past 1.
Color hexColour(unsigned c, float k) {
  return Color(((c >> 16) & 255) / 255.f * k, ((c >> 8) & 255) / 255.f * k, (c & 255) / 255.f * k, 1);
}

// Needs some horizontal part: a vertical vector would be normalised from zero length.
Vec3 flat(const Vec3& v) { return glm::normalize(Vec3(v.x, 0, v.z)); }

void beam(MeshData& m, const Vec3& a, const Vec3& b, float thick, Color c) {
  Vec3 d = b - a;
  float len = glm::length(d);
  // Coinciding ends have no direction, and dividing by their length would give NaN.
  if (len < 1e-3f) return;
  Vec3 f = d / len;
  // Within about 8 degrees of vertical the frame's right vector becomes unstable, so the box is
  // set upright and the small tilt dropped. The crane's legs take this path.
  if (std::abs(f.y) > 0.99f) {
    appendColoured(m, sl::makeBox({thick, len, thick}), placeMatrix((a + b) * 0.5f, 0), c);
    return;
  }
  appendColoured(m, sl::makeBox({thick, thick, len}), frameMatrix((a + b) * 0.5f, f), c);
}

}  // namespace scenery_detail

void addCranes(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
               sl::Random& rng, const ClaimSpot& claim) {
  const TrackScenery& sc = d.scenery;
  int placed = 0;
  // The tries are pooled: two cranes share 120, and a track with little room may end up with fewer
  // cranes than asked for.
  for (int a = 0; a < sc.cranes * kCraneAttempts && placed < sc.cranes; ++a) {
    TrackSection sec = l.at(rng.range(0.f, l.length));
    float side = rng.value() < 0.5f ? -1.f : 1.f;
    Vec3 o = flat(sec.right) * side, along = flat(sec.forward);
    Vec3 land = sec.centre + o * (sec.halfWidth + l.edge + 6);
    // The water must lie beyond the quay for the boom to reach over it.
    if (sc.water && ground(land + o * (kCraneGauge + 24)) > sc.waterLevel - 0.5f) continue;
    Vec3 middle = land + o * (kCraneGauge * 0.5f);
    // The claim comes last because it takes the ground; a spot that fails the road test must not
    // block later props.
    if (!clearOfRoad(l, middle, kCraneGauge * 0.5f + 1) || !claim(middle, kCraneSpan * 0.7f)) continue;
    land.y = std::max(ground(land), sc.waterLevel);
    // `land.y` was just raised to at least the water level, so this is 2 m below that level. With
    // water at 0 and ground at 3, the legs run from -2 to 35.
    float baseY = std::min(land.y, sc.waterLevel) - 2;
    crane(out.props, land, along, o, baseY, hexColour(kCraneColours[placed % 4]));
    // A warning light on the boom's tip.
    out.glows.push_back({land + o * 62.f + Vec3(0, kCraneHeight + 7.6f, 0) + along * 0.f,
                         Color(1, 0.25f, 0.15f, 1), 2.5f, true});
    ++placed;
  }
}

void addContainers(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                   sl::Random& rng, const ClaimSpot& claim) {
  const TrackScenery& sc = d.scenery;
  for (int i = 0; i < sc.containers; ++i)
    for (int a = 0; a < kAttemptsPerStructure; ++a) {
      // A stack that finds no place in its tries is left out. Failed tries still draw from `rng`,
      // so changing a test also changes everything placed afterwards.
      TrackSection sec = l.at(rng.range(0.f, l.length));
      float side = rng.value() < 0.5f ? -1.f : 1.f;
      int across = rng.range(2, 6), rows = rng.range(1, 3);
      Vec2 size(across * (kContainer.x + 0.3f), rows * (kContainer.z + 0.6f));
      // Half the footprint's diagonal, so the claimed circle holds the stack's corners. Three
      // across and two rows make 8.7 by 25.6 m and a radius of about 13.5 m.
      float r = glm::length(size) * 0.5f;
      Vec3 o = flat(sec.right) * side, along = flat(sec.forward);
      // Adding `r` keeps the whole circle at least 2 m outside the road's edge at this section.
      Vec3 p = sec.centre + o * (sec.halfWidth + l.edge + r + rng.range(2.f, 50.f));
      p.y = ground(p);
      if (sc.water && p.y < sc.waterLevel + 0.5f) continue;
      if (!claim(p, r)) continue;
      for (int x = 0; x < across; ++x)
        for (int z = 0; z < rows; ++z) {
          int high = rng.range(1, 5);
          // Offsets are centred on `p`: three across give -2.9, 0 and 2.9 m. All columns share the
          // ground height of the stack's middle.
          Vec3 foot = p + o * ((x - (across - 1) * 0.5f) * (kContainer.x + 0.3f)) +
                      along * ((z - (rows - 1) * 0.5f) * (kContainer.z + 0.6f));
          for (int k = 0; k < high; ++k) {
            // The array has seven colours, so the range must exclude its upper end.
            Color c = hexColour(kContainerColours[rng.range(0, 7)], rng.range(0.8f, 1.05f));
            // Lowered by 0.2 m, so the bottom container sinks slightly into the ground instead of
            // hovering over small dips.
            Vec3 centre = foot + Vec3(0, kContainer.y * (k + 0.5f) - 0.2f, 0);
            box(out.props, centre, kContainer, along, c);
          }
        }
      // Placed, so the remaining tries for this stack are dropped.
      break;
    }
}

void addTunnels(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d) {
  Color wall(0.5f, 0.5f, 0.52f, 1), roof(0.34f, 0.34f, 0.36f, 1), face(0.95f, 0.94f, 0.9f, 1);
  Color rock(0.42f, 0.42f, 0.44f, 1);
  for (const TrackSpan& t : d.scenery.tunnels) {
    float s0 = t.at * l.length;
    // Only whole steps are built: 30 m gives 7 boxes, 28 m of shell. Anything shorter than one
    // step still gets one box.
    int steps = std::max(1, static_cast<int>(t.length / kTunnelStep));
    for (int i = 0; i < steps; ++i) {
      // Each box spans the chord between two road points, which makes the shell follow bends and
      // slopes.
      TrackSection a = l.at(s0 + i * kTunnelStep), b = l.at(s0 + (i + 1) * kTunnelStep);
      Vec3 f = b.centre - a.centre;
      float len = glm::length(f);
      f /= len;
      Vec3 mid = (a.centre + b.centre) * 0.5f, r = glm::normalize(glm::cross(sl::kUp, f));
      // The extra 0.4 m makes neighbouring boxes overlap, closing the wedge that would open
      // between them on a bend.
      float w = a.halfWidth + l.edge + 0.7f, depth = len + 0.4f;
      for (float side : {-1.f, 1.f})
        box(out.concrete, mid + r * (side * w) + Vec3(0, kTunnelHeight * 0.5f - 1, 0),
            {1.2f, kTunnelHeight + 2, depth}, f, wall);
      // The parts stack without gaps above the road: walls from -2 to 7.5 m, roof to 8.5 and rock
      // to 10.9.
      box(out.concrete, mid + Vec3(0, kTunnelHeight + 0.5f, 0), {2 * w + 1.2f, 1, depth}, f, roof);
      box(out.props, mid + Vec3(0, kTunnelHeight + 2.2f, 0), {2 * w + 7, 2.4f, depth}, f, rock);
      // Lights every third box: `i` of 0, 3 and 6 give a remainder of 0, the others 4 or 8.
      if (std::fmod(i * kTunnelStep, kTunnelLightGap) < kTunnelStep)
        for (float side : {-1.f, 1.f})
          out.glows.push_back({mid + r * (side * (w - 0.8f)) + Vec3(0, kTunnelHeight - 0.7f, 0),
                               Color(1, 0.72f, 0.38f, 1), 1.8f, false});
    }
    // Portals at both mouths: pillars and a lintel, a light face against the rock.
    for (float s : {s0, s0 + steps * kTunnelStep}) {
      // The far mouth uses the built length rather than `t.length`, so the portal meets the last
      // box. The flattened direction keeps it upright on a slope.
      TrackSection sec = l.at(s);
      Vec3 f = flat(sec.forward), r = glm::normalize(glm::cross(sl::kUp, f));
      float w = sec.halfWidth + l.edge + 0.7f;
      for (float side : {-1.f, 1.f})
        box(out.concrete, sec.centre + r * (side * (w + 1.8f)) + Vec3(0, (kTunnelHeight + 3) * 0.5f - 1, 0),
            {3, kTunnelHeight + 5, 2}, f, face);
      // The lintel spans from 8 to 11.4 m, covering the front of the rock and the tops of the
      // pillars, which end at 10.5.
      box(out.concrete, sec.centre + Vec3(0, kTunnelHeight + 2.2f, 0), {2 * w + 7.6f, 3.4f, 2}, f, face);
    }
  }
}

float damBulge(const TrackDam& dam, float a) {
  // A parabola, full in the middle and zero at both ends; the clamp holds it at zero beyond them.
  // A 200 m dam bulges 24 m at 0, 18 m at 50 and nothing at 100.
  float t = std::clamp(a / (dam.length * 0.5f), -1.f, 1.f);
  return dam.length * kDamBow * (1 - t * t);
}

DamFrame damFrame(const TrackLayout& l, const TrackDam& dam) {
  // `dam.at` is a share of the lap. `dam.side` has to be 1 or -1 for `away` to stay a unit vector,
  // as the distances measured along it assume.
  TrackSection sec = l.at(dam.at * l.length);
  DamFrame f;
  f.along = flat(sec.forward);
  f.away = flat(sec.right) * dam.side;
  f.foot = sec.centre + f.away * (sec.halfWidth + l.edge + dam.distance);
  f.roadY = sec.centre.y;
  return f;
}

void addDams(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
             const ClaimSpot& claim) {
  Color concrete(0.86f, 0.85f, 0.82f, 1), crest(0.7f, 0.7f, 0.68f, 1);
  for (const TrackDam& dam : d.scenery.dams) {
    DamFrame fr = damFrame(l, dam);
    // The top is set from the road's height, not the ground's, so the crest stays level over
    // uneven terrain.
    float half = dam.length * 0.5f, bow = damBulge(dam, 0), top = fr.roadY + dam.height;
    auto point = [&](float a) { return fr.foot + fr.along * a + fr.away * damBulge(dam, a); };
    int steps = std::max(2, static_cast<int>(dam.length / kDamStep));
    for (int i = 0; i < steps; ++i) {
      // Both ends come from `i` rather than a running sum, so each box ends exactly where the next
      // begins.
      float a0 = -half + dam.length * i / steps, a1 = -half + dam.length * (i + 1) / steps;
      Vec3 p0 = point(a0), p1 = point(a1), mid = (p0 + p1) * 0.5f;
      Vec3 f = flat(p1 - p0);
      float len = glm::length(Vec2(p1.x - p0.x, p1.z - p0.z)) + 0.6f;
      // Starts 8 m below the lower of ground and road, so no gap shows under the wall where the
      // ground falls away.
      float base = std::min(ground(mid), fr.roadY) - 8;
      // A thick foot and a slimmer upper wall, the road-facing side stepping back.
      Vec3 face = glm::normalize(glm::cross(sl::kUp, f));
      // Despite its name, `face` is turned to point away from the road; subtracting it moves a
      // part towards the road.
      if (glm::dot(face, fr.away) < 0) face = -face;
      // The foot covers the lowest 45 percent. At 14 m thick and shifted 4 m, it is flush with the
      // 6 m wall at the back and juts out 8 m on the road side.
      float lowTop = base + (top - base) * 0.45f;
      box(out.concrete, Vec3(mid.x, (base + lowTop) * 0.5f, mid.z) - face * 4.f, {14, lowTop - base, len}, f,
          concrete);
      box(out.concrete, Vec3(mid.x, (base + top) * 0.5f, mid.z), {6, top - base, len}, f, concrete);
      box(out.concrete, Vec3(mid.x, top + 0.6f, mid.z), {7, 1.2f, len}, f, crest);
      for (float s : {-1.f, 1.f})
        box(out.props, Vec3(mid.x, top + 1.7f, mid.z) + face * (s * 3.2f), {0.3f, 1.0f, len}, f,
            Color(0.3f, 0.32f, 0.35f, 1));
      // The spillway: white water down the middle of the wall.
      if (std::abs(a0 + a1) * 0.5f < dam.length * 0.08f) {
        Vec3 water = Vec3(mid.x, (base + top) * 0.5f, mid.z) - face * 3.2f;
        box(out.lake, water, {0.4f, top - base - 1, len - 0.8f}, f, Color(1, 1, 1, 1));
      }
      // The result is ignored: the wall is built regardless, and the claim serves to keep later
      // props off it.
      claim(mid, 8);
    }
    // The reservoir fills the valley behind the wall, short of any road
    // beyond it: the water stands higher than the road at the wall's foot.
    float width = dam.length * 2, depth = kLakeDepth;
    // Tests section centres against the lake's rectangle in the dam's own axes, widened by the
    // margin. The loop below shortens the lake from 220 m in steps of 20 until no centre is inside
    // or 20 m remain.
    auto covers = [&](float deep) {
      return std::any_of(l.sections.begin(), l.sections.end(), [&](const TrackSection& s) {
        Vec3 rel = s.centre - fr.foot;
        float a = glm::dot(rel, fr.along), o = glm::dot(rel, fr.away);
        return std::abs(a) < width * 0.5f + kLakeMargin && o > -kLakeMargin && o < bow + deep + kLakeMargin;
      });
    };
    while (depth > kLakeStep && covers(depth)) depth -= kLakeStep;
    // Turns the plane's z axis along the road, which is why its size is given as depth, then
    // width.
    float yaw = std::atan2(fr.along.x, fr.along.z) * sl::kRad2Deg;
    MeshData lake = sl::makePlane({depth, width}, 8, {depth / 25, width / 25});
    // The near edge lies 3 m behind the arch's middle, where the back of the upper wall is.
    Vec3 centre = fr.foot + fr.away * (bow + depth * 0.5f + 3);
    appendColoured(out.lake, std::move(lake), placeMatrix(Vec3(centre.x, top - 2.5f, centre.z), yaw),
                   Color(0.75f, 0.85f, 0.9f, 1));
  }
}

void addNeonBoard(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, int index, const Vec3& base,
                  Vec2 size, float height, const TrackSection& sec) {
  Vec3 toRoad = flat(sec.centre - base);
  const std::vector<std::string>& brands = d.scenery.brands;
  // `brands` must not be empty, as the remainder would divide by zero. Further signs start over
  // from the first brand.
  size_t b = static_cast<size_t>(index) % brands.size();
  const std::string& word = brands[b];
  // One mesh per word, so boards of the same brand share a texture and an ink.
  auto it =
      std::find_if(out.neon.begin(), out.neon.end(), [&](const NeonBoards& n) { return n.brand == word; });
  if (it == out.neon.end()) {
    out.neon.push_back({word, kNeonInks[b % 6], {}});
    // Found again after push_back, which may have moved the elements.
    it = out.neon.end() - 1;
  }
  // The board keeps its texture's proportions (track_textures::sign).
  float letters = static_cast<float>(word.size());
  // Must match the size computed in sign, or the letters stretch. Six letters give 234 by 66
  // pixels, so a 12.6 m board is about 3.55 m high.
  float texW = std::max(64.f, (letters * 6 + 3) * 6), texH = 66;
  float w = std::min(size.y * 0.85f, 3 + 1.6f * letters), h = w * texH / texW;
  // Successive boards sit at 7, 13, 19 and 25 m, lowered where the building is too short.
  float y = base.y + std::min(height - h - 1.5f, 7.f + 6.f * static_cast<float>(index % 4));
  Vec3 c = Vec3(base.x, y, base.z) + toRoad * (size.x * 0.5f + 0.35f);
  // Right as seen by someone on the road facing the board, so the word is not mirrored.
  Vec3 right = glm::normalize(glm::cross(sl::kUp, -toRoad)) * (w * 0.5f), up(0, h * 0.5f, 0);
  MeshData& m = it->mesh;
  // Indices count from the vertices already in the mesh, so this is read before the insert.
  uint32_t v = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {c - right + up, c + right + up, c + right - up, c - right - up});
  m.normals.insert(m.normals.end(), {toRoad, toRoad, toRoad, toRoad});
  m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
  m.indices.insert(m.indices.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
  out.glows.push_back({c + toRoad * 1.2f, hexColour(it->ink), w * 1.1f, true});
  if (d.environment.wetness > 0)
    addWetSpill(out, l, sec, -toRoad, hexColour(it->ink, d.environment.wetness), w);
}

// The board's light on the wet road below it: a soft patch by the kerb,
// added to the road's colour, brightest near the edge and fading all round.
void addWetSpill(SceneryMeshes& out, const TrackLayout& l, const TrackSection& sec, const Vec3& away, Color c,
                 float width) {
  // Half the patch's length, making it 1.4 times as long as the board is wide.
  Vec3 along = flat(sec.forward) * (width * 0.7f), lift(0, kSpillLift, 0);
  Vec3 outer = sec.centre + away * (sec.halfWidth + l.edge * 0.4f) + lift;
  Vec3 inner = sec.centre + away * (sec.halfWidth * 0.25f) + lift;
  Vec3 hot = sec.centre + away * (sec.halfWidth * 0.85f) + lift;
  // Black adds nothing to the road, so the rim vertices fade the light out without needing alpha.
  Color bright(c.r * kSpillStrength, c.g * kSpillStrength, c.b * kSpillStrength, 1), none(0, 0, 0, 1);
  MeshData& m = out.wetGlow;
  uint32_t v = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {hot, outer - along, outer + along, inner + along, inner - along});
  m.normals.insert(m.normals.end(), 5, sl::kUp);
  m.colors.insert(m.colors.end(), {bright, none, none, none, none});
  // A fan around the bright point; interpolation towards the four black corners makes the glow.
  m.indices.insert(m.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3, v, v + 3, v + 4, v, v + 4, v + 1});
}
