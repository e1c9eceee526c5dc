#include "race/track/track_scenery_roadside.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/primitives.h"
#include "race/track/track_scenery_parts.h"

using sl::Color;
using sl::MeshData;
using sl::Vec2;
using sl::Vec3;
using namespace scenery_detail;

namespace {

// Grandstands: tiers of seats under a roof, their front this far from the road's edge.
constexpr float kStandLength = 28, kStandSetback = 3.5f;
constexpr int kStandTiers = 6;
constexpr float kTierDepth = 0.85f, kTierRise = 0.5f, kSeatPitch = 0.75f;
// The standing crowd: this far along the road behind the line and ahead of it.
constexpr float kCrowdBehind = 90, kCrowdAhead = 35;
constexpr float kBillboardWidth = 10, kBillboardPosts = 3.2f;
constexpr float kBridgeClearance = 6.2f;  // metres between the road and the deck's underside
constexpr float kBridgeWidth = 3;
constexpr float kBridgeSearchStep = 6;  // metres between the spots a bridge tries
constexpr float kMaxStep = 1.5f;        // metres the crowd's ground may lie off the road's height
constexpr int kAttemptsPerRoadsideProp = 12;

const unsigned kShirts[] = {0xd7263d, 0xf4f4f0, 0x2e86de, 0xffd23f, 0x1b998b, 0xf46036,
                            0x7b2cbf, 0x3bb273, 0x222222, 0xff5da2, 0x8a8f94, 0x1e2a78};
const unsigned kSkins[] = {0xf1c7a5, 0xd9a47e, 0xa8714f, 0x6e4630, 0xe8b894};
const unsigned kTrousers[] = {0x2b3446, 0x3a3a3c, 0x55606e, 0x1c1c1e, 0x6b5a45};
const unsigned kUmbrellas[] = {0x20232a, 0xd7263d, 0x2e86de, 0xffd23f, 0xf4f4f0};
// Billboard papers and their inks.
const unsigned kPapers[][2] = {{0xffd23f, 0x1c1c1e}, {0xd7263d, 0xffffff}, {0x1e2a78, 0xffd23f},
                               {0xf4f4f0, 0xd7263d}, {0x1b998b, 0xffffff}, {0xf46036, 0x1c1c1e}};

float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z) * sl::kRad2Deg; }

// True when the road at `s` runs through one of the track's tunnels (or just by its portals).
bool inTunnel(const TrackLayout& l, const TrackScenery& sc, float s) {
  for (const TrackSpan& t : sc.tunnels) {
    const float from = t.at * l.length - 8, d = l.wrapS(s - from);
    if (d < t.length + 16) return true;
  }
  return false;
}

template <size_t N>
Color pick(sl::Random& rng, const unsigned (&table)[N], float lo = 0.85f, float hi = 1.05f) {
  return hexColour(table[rng.range(0, static_cast<int>(N))], rng.range(lo, hi));
}

// A box whose local +z runs along `along` (kept level), at `centre`.
void levelBox(MeshData& m, const Vec3& centre, const Vec3& size, const Vec3& along, Color c) {
  appendColoured(m, sl::makeBox(size), placeMatrix(centre, yawOf(along)), c);
}

// A quad of the `index`-th brand's printed boards (one mesh a brand): centre c, half
// extents hr (across) and up, facing `face`; the word reads left to right from the front.
void printedQuad(SceneryMeshes& out, const TrackScenery& sc, size_t index, const Vec3& c, const Vec3& hr,
                 const Vec3& up, const Vec3& face) {
  const size_t b = index % sc.brands.size();
  const std::string& word = sc.brands[b];
  auto it = std::find_if(out.billboards.begin(), out.billboards.end(),
                         [&](const PrintedBoards& pb) { return pb.brand == word; });
  if (it == out.billboards.end()) {
    const unsigned* paper = kPapers[b % std::size(kPapers)];
    out.billboards.push_back({word, paper[0], paper[1], {}});
    it = out.billboards.end() - 1;
  }
  MeshData& m = it->mesh;
  const uint32_t v = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {c - hr + up, c + hr + up, c + hr - up, c - hr - up});
  m.normals.insert(m.normals.end(), 4, face);
  m.uvs.insert(m.uvs.end(), {Vec2(1, 0), Vec2(0, 0), Vec2(0, 1), Vec2(1, 1)});
  m.indices.insert(m.indices.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
}

// One spectator, `facing` the road: legs (unless seated), body, head, and now and then
// raised arms or an umbrella in the rain.
void spectator(MeshData& m, const Vec3& feet, const Vec3& facing, bool seated, bool rain, sl::Random& rng) {
  const float yaw = yawOf(facing) + rng.range(-25.f, 25.f), s = rng.range(0.9f, 1.08f);
  const Color shirt = pick(rng, kShirts), skin = pick(rng, kSkins, 0.95f, 1.05f);
  float y = feet.y;
  if (!seated) {
    appendColoured(m, sl::makeBox({0.34f * s, 0.82f * s, 0.22f}),
                   placeMatrix(feet + Vec3(0, 0.41f * s, 0), yaw), pick(rng, kTrousers));
    y += 0.82f * s;
  } else {
    y += 0.1f;
  }
  appendColoured(m, sl::makeBox({0.46f * s, 0.62f * s, 0.27f}),
                 placeMatrix(Vec3(feet.x, y + 0.31f * s, feet.z), yaw), shirt);
  const float head = y + 0.62f * s + 0.13f;
  appendColoured(m, sl::makeBox({0.22f, 0.25f, 0.22f}), placeMatrix(Vec3(feet.x, head, feet.z), yaw), skin);
  const float roll = rng.value();
  if (rain && roll < 0.4f) {
    MeshData canopy = sl::makeCylinder(0.55f, 0.08f, 6);
    appendColoured(m, canopy, placeMatrix(Vec3(feet.x, head + 0.45f, feet.z), yaw), pick(rng, kUmbrellas));
  } else if (roll < 0.35f) {
    // Cheering: both arms up beside the head.
    const float side = 0.27f * s;
    sl::Mat4 t = placeMatrix(Vec3(feet.x, head + 0.05f, feet.z), yaw);
    for (float x : {-side, side})
      appendColoured(m, sl::makeBox({0.1f, 0.6f, 0.1f}), glm::translate(t, Vec3(x, 0, 0)), shirt);
  }
}

// A covered stand (its roof keeps the seats dry) whose front runs along `along` at `front`, its
// tiers rising `away` from the road. Returns how many of `left` spectators it seated.
int grandstand(SceneryMeshes& out, const Vec3& front, const Vec3& along, const Vec3& away, float baseY,
               Color roof, sl::Random& rng, int left) {
  const Color concrete(0.62f, 0.62f, 0.6f, 1), steel(0.3f, 0.32f, 0.36f, 1);
  const float groundY = std::min(baseY, front.y);
  for (int k = 0; k < kStandTiers; ++k) {
    const float top = front.y + (k + 1) * kTierRise, h = top - groundY + 0.4f;
    const Vec3 c = front + away * ((k + 0.5f) * kTierDepth);
    levelBox(out.props, Vec3(c.x, top - h * 0.5f, c.z), Vec3(kTierDepth, h, kStandLength), along,
             Color(concrete.r * (0.92f + 0.02f * k), concrete.g * (0.92f + 0.02f * k), concrete.b, 1));
  }
  const float depth = kStandTiers * kTierDepth, roofY = front.y + kStandTiers * kTierRise + 3.4f;
  const Vec3 back = front + away * (depth + 0.15f);
  levelBox(out.props, Vec3(back.x, (groundY + roofY) * 0.5f, back.z), {0.3f, roofY - groundY, kStandLength},
           along, steel);
  const Vec3 mid = front + away * (depth * 0.5f);
  levelBox(out.props, Vec3(mid.x, roofY, mid.z), {depth + 1.6f, 0.25f, kStandLength + 1}, along, roof);
  for (float a : {-0.5f, 0.f, 0.5f}) {
    const Vec3 p = front + along * (a * kStandLength) - away * 0.4f;
    beam(out.props, Vec3(p.x, groundY, p.z), Vec3(p.x, roofY, p.z), 0.25f, steel);
  }
  // The seated crowd spread over the tiers, with gaps.
  int seated = 0;
  const int perRow = static_cast<int>(kStandLength / kSeatPitch) - 1;
  const float fill = std::min(0.9f, static_cast<float>(left) / static_cast<float>(perRow * kStandTiers));
  for (int k = 0; k < kStandTiers && seated < left; ++k)
    for (int i = 0; i < perRow && seated < left; ++i) {
      if (rng.value() > fill) continue;
      const float a = -kStandLength * 0.5f + kSeatPitch * (i + 0.5f + rng.range(-0.15f, 0.15f));
      const Vec3 seat =
          front + along * a + away * ((k + 0.55f) * kTierDepth) + Vec3(0, (k + 1) * kTierRise, 0);
      spectator(out.props, seat, -away, true, false, rng);
      ++seated;
    }
  return seated;
}

}  // namespace

void addCrowd(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
              sl::Random& rng, const ClaimSpot& claim) {
  const TrackScenery& sc = d.scenery;
  if (sc.crowd <= 0 && sc.grandstands <= 0) return;
  const bool rain = d.environment.rain > 0;
  const Color roof = sc.palette.empty() ? Color(0.8f, 0.2f, 0.2f, 1) : sc.palette[0];
  int left = sc.crowd;
  // Stands in pairs either side of the line, then further along the grid, each in the first
  // slot that stands on the ground beside the road (not by a deck in the air, not up a cliff)
  // with its whole footprint clear of every road: discs along its middle that just touch.
  const float depth = kStandTiers * kTierDepth, disc = depth * 0.51f;
  const int steps[] = {0, -1, 1, -2, 2, -3};
  std::vector<bool> used(std::size(steps) * 2, false);
  for (int i = 0; i < sc.grandstands; ++i)
    for (size_t slot = 0; slot < used.size(); ++slot) {
      if (used[slot]) continue;
      const float side = (slot % 2) ? -1.f : 1.f;
      const float s = l.startS + l.raceDir * (kStandLength + 6) * static_cast<float>(steps[slot / 2]);
      if (inTunnel(l, sc, s - kStandLength * 0.5f) || inTunnel(l, sc, s + kStandLength * 0.5f)) continue;
      const TrackSection sec = l.at(s);
      const Vec3 along = flat(sec.forward), away = flat(sec.right) * side;
      Vec3 front = sec.centre + away * (sec.halfWidth + l.edge + kStandSetback);
      front.y = sec.centre.y - 0.1f;
      std::vector<Vec3> discs;
      bool fits = true;
      for (float a = -0.4f; a < 0.45f; a += 0.2f) {
        const Vec3 p = front + along * (a * kStandLength) + away * (depth * 0.5f);
        fits = fits && clearOfRoad(l, p, disc) && std::abs(ground(p) - front.y) < kMaxStep;
        discs.push_back(p);
      }
      if (!fits) continue;
      for (const Vec3& p : discs) fits = claim(p, disc) && fits;
      if (!fits) continue;
      used[slot] = true;
      // Two thirds of the crowd share the stands; the rest stand at the barriers.
      const int share = std::min(left, sc.crowd * 2 / (3 * sc.grandstands));
      const int seated = grandstand(out, front, along, away, ground(front + away * 2.f), roof, rng, share);
      left -= seated;
      out.placed.spectators += seated;
      ++out.placed.grandstands;
      break;
    }
  // The rest stand in loose rows behind the barriers near the line.
  for (int i = 0; i < left; ++i)
    for (int a = 0; a < kAttemptsPerRoadsideProp; ++a) {
      const float s = l.startS + l.raceDir * rng.range(-kCrowdBehind, kCrowdAhead);
      if (inTunnel(l, sc, s)) continue;
      const TrackSection sec = l.at(s);
      const float side = rng.value() < 0.5f ? -1.f : 1.f;
      const Vec3 away = flat(sec.right) * side;
      Vec3 p = sec.centre + away * (sec.halfWidth + l.edge + rng.range(2.2f, 6.f));
      p.y = ground(p);
      if (std::abs(p.y - sec.centre.y) > kMaxStep) continue;  // by a deck in the air, or down a bank
      p.y = std::max(p.y, sec.centre.y - 0.3f);
      if (sc.water && p.y < sc.waterLevel + 0.5f) continue;
      if (!claim(p, 0.35f)) continue;
      spectator(out.props, p, -away, false, rain, rng);
      ++out.placed.spectators;
      break;
    }
}

void addBillboards(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                   sl::Random& rng, const ClaimSpot& claim) {
  const TrackScenery& sc = d.scenery;
  const Color post(0.3f, 0.31f, 0.33f, 1), frame(0.16f, 0.16f, 0.18f, 1);
  for (int i = 0; i < sc.billboards; ++i)
    for (int a = 0; a < kAttemptsPerRoadsideProp; ++a) {
      const float s = rng.range(0.f, l.length);
      if (inTunnel(l, sc, s)) continue;
      const TrackSection sec = l.at(s);
      const float side = rng.value() < 0.5f ? -1.f : 1.f;
      const Vec3 away = flat(sec.right) * side, ahead = flat(sec.forward) * l.raceDir;
      Vec3 p = sec.centre + away * (sec.halfWidth + l.edge + rng.range(6.f, 18.f));
      p.y = ground(p);
      if (sc.water && p.y < sc.waterLevel + 0.5f) continue;
      if (!claim(p, kBillboardWidth * 0.55f)) continue;
      // Turned to the arriving cars, half towards the road.
      const Vec3 face = glm::normalize(-ahead * 0.8f - away * 0.6f);
      const std::string& word = sc.brands[static_cast<size_t>(i) % sc.brands.size()];
      // The board keeps its texture's proportions (track_textures::sign).
      const float letters = static_cast<float>(word.size());
      const float texW = std::max(64.f, (letters * 6 + 3) * 6), texH = 66;
      const float w = kBillboardWidth, h = std::clamp(w * texH / texW, 2.5f, 5.f);
      const Vec3 right = glm::normalize(glm::cross(sl::kUp, face));
      const Vec3 centre = p + Vec3(0, kBillboardPosts + h * 0.5f, 0);
      for (float x : {-0.35f, 0.35f})
        beam(out.props, p + right * (x * w) - Vec3(0, 0.5f, 0),
             p + right * (x * w) + Vec3(0, kBillboardPosts, 0), 0.3f, post);
      appendColoured(out.props, sl::makeBox({w + 0.3f, h + 0.3f, 0.25f}), placeMatrix(centre, yawOf(face)),
                     frame);
      const Vec3 c = centre + face * 0.14f, hr = right * (w * 0.5f), up(0, h * 0.5f, 0);
      printedQuad(out, sc, static_cast<size_t>(i), c, hr, up, face);
      // Floodlights over the board, burning at night.
      for (float x : {-0.3f, 0.3f})
        out.glows.push_back({c + right * (x * w) + Vec3(0, h * 0.5f + 0.4f, 0) + face * 0.8f,
                             Color(1, 0.92f, 0.75f, 1), 1.6f, true});
      ++out.placed.billboards;
      break;
    }
}

void addBridges(SceneryMeshes& out, const TrackLayout& l, const TrackDesc& d, const GroundHeight& ground,
                const ClaimSpot& claim) {
  const TrackScenery& sc = d.scenery;
  const Color steel(0.56f, 0.59f, 0.63f, 1), rail(0.25f, 0.27f, 0.3f, 1);
  const Color tower = sc.palette.empty() ? Color(0.78f, 0.76f, 0.72f, 1) : sc.palette.back();
  for (size_t i = 0; i < sc.bridges.size(); ++i) {
    // At the spot asked for, or the nearest one within 50 m where both stair towers find room.
    TrackSection sec;
    bool found = false;
    for (int k = 0; k <= 16 && !found; ++k) {
      const float shift = kBridgeSearchStep * static_cast<float>((k + 1) / 2) * ((k % 2) ? 1.f : -1.f);
      sec = l.at(sc.bridges[i] * l.length + shift);
      const float half = sec.halfWidth + l.edge + 5;
      const Vec3 a = sec.centre - flat(sec.right) * half, b = sec.centre + flat(sec.right) * half;
      if (inTunnel(l, sc, sec.s) || !clearOfRoad(l, a, 2) || !clearOfRoad(l, b, 2)) continue;
      found = claim(a, 2) && claim(b, 2);
    }
    if (!found) continue;  // other roads or buildings all along
    const Vec3 f = flat(sec.forward), r = flat(sec.right);
    const float half = sec.halfWidth + l.edge + 5;
    const Vec3 ends[2] = {sec.centre - r * half, sec.centre + r * half};
    const float deckY = sec.centre.y + kBridgeClearance + 0.3f, towerTop = deckY + 2.8f;
    const Vec3 mid(sec.centre.x, deckY, sec.centre.z);
    levelBox(out.props, mid, {kBridgeWidth, 0.6f, 2 * half + 3.2f}, r, steel);
    // Railings along both edges, their posts every two metres or so.
    for (float s : {-1.f, 1.f}) {
      const Vec3 e = mid + f * (s * (kBridgeWidth * 0.5f - 0.1f)) + Vec3(0, 1.1f, 0);
      beam(out.props, e - r * (half + 1.4f), e + r * (half + 1.4f), 0.08f, rail);
      for (int k = 0, n = static_cast<int>(half); k <= n; ++k) {
        const Vec3 p = e + r * (-half + 2.f * k);
        beam(out.props, p - Vec3(0, 1.1f, 0), p, 0.06f, rail);
      }
    }
    // The stair towers at both ends, standing on the ground.
    for (const Vec3& e : ends) {
      const Vec3 foot = e + (e - sec.centre) / half * 0.6f;
      const float baseY = std::min(ground(foot), sec.centre.y) - 0.5f;
      levelBox(out.props, Vec3(foot.x, (baseY + towerTop) * 0.5f, foot.z), {3.2f, towerTop - baseY, 3.6f}, r,
               tower);
      levelBox(out.props, Vec3(foot.x, towerTop + 0.2f, foot.z), {3.6f, 0.4f, 4}, r, rail);
    }
    // A brand banner on the face the cars come at.
    if (!sc.brands.empty()) {
      const Vec3 face = -f * l.raceDir;
      const Vec3 c = mid + face * (kBridgeWidth * 0.5f + 0.03f) + Vec3(0, 0.2f, 0);
      const Vec3 hr = glm::normalize(glm::cross(sl::kUp, face)) * (sec.halfWidth * 0.8f);
      printedQuad(out, sc, i + 1, c, hr, Vec3(0, 0.55f, 0), face);
    }
    ++out.placed.bridges;
    // Lamps under the deck for the night.
    for (float k : {-0.5f, 0.f, 0.5f})
      out.glows.push_back(
          {mid + r * (k * sec.halfWidth) - Vec3(0, 0.5f, 0), Color(1, 0.85f, 0.6f, 1), 2.2f, true});
  }
}

namespace {

// A palm frond: a long leaf tapering to its tip along +z, both faces (four triangles).
MeshData frondLeaf() {
  MeshData leaf;
  leaf.positions = {{-0.35f, 0, 0.2f}, {0.35f, 0, 0.2f}, {0, 0, 3.2f}, {0, 0.05f, 0}};
  leaf.indices = {0, 2, 1, 0, 1, 2, 3, 0, 2, 3, 2, 1};
  return leaf;
}

}  // namespace

void addPalm(MeshData& m, const Vec3& base, float height, float shade, sl::Random& rng) {
  const Color trunk(0.52f, 0.4f, 0.27f, 1), frond(0.24f * shade, 0.52f * shade, 0.2f * shade, 1);
  // The trunk leans more the higher it goes.
  const float lean = rng.range(0.f, 360.f) * sl::kDeg2Rad;
  const Vec3 bend(std::sin(lean), 0, std::cos(lean));
  Vec3 at = base;
  const int pieces = 3;
  for (int k = 0; k < pieces; ++k) {
    const float h = height / pieces;
    const Vec3 next = at + Vec3(0, h, 0) + bend * (0.12f * h * (k + 1));
    beam(m, at, next, 0.32f - 0.04f * k, trunk);
    at = next;
  }
  const int fronds = 7;
  for (int k = 0; k < fronds; ++k) {
    const float yaw = 360.f * k / fronds + rng.range(-10.f, 10.f);
    sl::Mat4 t = placeMatrix(at, yaw);
    t = glm::rotate(t, 0.45f, Vec3(1, 0, 0));  // drooping
    appendColoured(m, frondLeaf(), t, frond);
  }
}

void addCactus(MeshData& m, const Vec3& base, float height, float shade, sl::Random& rng) {
  const Color green(0.3f * shade, 0.46f * shade, 0.28f * shade, 1);
  const float h = height * 0.45f, r = 0.32f;
  appendColoured(m, sl::makeCylinder(r, h, 6), placeMatrix(base, 0), green);
  const int arms = rng.range(1, 3);
  for (int k = 0; k < arms; ++k) {
    const float yaw = rng.range(0.f, 360.f) + 180.f * k, y = h * rng.range(0.35f, 0.6f);
    const Vec3 out(std::sin(yaw * sl::kDeg2Rad), 0, std::cos(yaw * sl::kDeg2Rad));
    const Vec3 elbow = base + Vec3(0, y, 0) + out * 0.8f;
    beam(m, base + Vec3(0, y, 0), elbow, 0.36f, green);
    beam(m, elbow - Vec3(0, 0.18f, 0), elbow + Vec3(0, h * rng.range(0.25f, 0.4f), 0), 0.4f, green);
  }
}
