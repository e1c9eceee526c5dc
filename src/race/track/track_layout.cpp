/*
 * Turns a track description into sampled geometry. A closed spline through the control points
 * gives the length, then evenly spaced sections add kickers, width and bank, and a second pass
 * derives their frames from neighbouring centres. Spline points, path nodes and grid slots are
 * then sampled through TrackLayout::at, so they follow the finished surface, kickers included.
 * This makes the order in computeTrackLayout matter: length and sections come before any sampling,
 * and race direction and start distance before the grid.
 */
#include "race/track/track_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/spline.h"
#include "platform/core/errors.h"

using sl::Vec3;

namespace {

constexpr float kSplinePointStep = 4;  // metres between points of the road spline (kickers stay on it)

// Eases 0..1 with zero slope at both ends; callers keep t inside that range.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Raises the surface over a kicker: a linear ramp, then a short drop.
float jumpOffset(const std::vector<TrackJump>& jumps, float s, float length) {
  float h = 0;
  for (const TrackJump& j : jumps) {
    float start = j.at * length;
    float d = s - start;
    // Carries a kicker across the lap's seam: on a 1000 m lap with at = 0.99, s = 5 gives d = -985
    // + 1000 = 15, and a 24 m ramp to 2 m is then 1.25 m high. Overlapping kickers take the higher
    // surface, not the sum.
    if (d < 0) d += length;
    if (d < j.ramp)
      h = std::max(h, j.height * d / j.ramp);
    else if (d < j.ramp + j.drop)
      h = std::max(h, j.height * (1 - smooth((d - j.ramp) / j.drop)));
  }
  return h;
}

// Width and bank between control points, eased so the edges stay smooth.
void widthAndBank(const TrackDesc& d, const std::vector<float>& pointS, float length, float s, float& width,
                  float& bank) {
  int n = static_cast<int>(d.centre.size());
  // The last control point at or before s; pointS must be ascending for this search. The clamp
  // below covers an s just before the first point.
  int i = static_cast<int>(std::upper_bound(pointS.begin(), pointS.end(), s) - pointS.begin()) - 1;
  i = std::clamp(i, 0, n - 1);
  int j = (i + 1) % n;
  // The closing segment runs from the last point back to point 0, so it ends at the full length
  // rather than at point 0's own distance. Two points at the same distance give t = 0, avoiding a
  // division by zero.
  float s0 = pointS[i], s1 = j == 0 ? length : pointS[j];
  float t = s1 > s0 ? smooth(std::clamp((s - s0) / (s1 - s0), 0.f, 1.f)) : 0.f;
  auto w = [&](int k) { return d.centre[k].width > 0 ? d.centre[k].width : d.width; };
  width = glm::mix(w(i), w(j), t);
  bank = glm::mix(d.centre[i].bank, d.centre[j].bank, t);
}

TrackSection makeSection(const sl::Spline& base, const TrackDesc& d, const std::vector<float>& pointS,
                         float s) {
  float L = base.length();
  TrackSection sec;
  sec.s = s;
  sec.centre = base.position(s / L);
  sec.centre.y += jumpOffset(d.jumps, s, L);
  Vec3 flat = base.tangent(s / L);
  flat.y = 0;
  // Heading comes from the level tangent alone, so slope doesn't tilt the bank. A vertical tangent
  // has no heading and falls back to a fixed one, as normalising it would give NaN.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : sl::kForward;
  float width, bank;
  widthAndBank(d, pointS, L, s, width, bank);
  sec.halfWidth = width * 0.5f;
  Vec3 flatRight = glm::normalize(glm::cross(sl::kUp, flat));
  float b = bank * sl::kDeg2Rad;
  // Positive bank turns this vector downwards: at 10 degrees and a half width of 7 m the right
  // edge lies about 1.2 m below the centre. Forward and normal stay zero until finishFrames.
  sec.right = glm::normalize(flatRight * std::cos(b) - sl::kUp * std::sin(b));
  return sec;
}

// Forward from neighbouring sections (includes the jumps' slopes), normal square to it.
void finishFrames(std::vector<TrackSection>& secs) {
  int n = static_cast<int>(secs.size());
  for (int i = 0; i < n; ++i) {
    // Reads only neighbouring centres, which this loop never changes, so the frames can be updated
    // in place. Adding n before the modulo keeps the index of section 0's predecessor from going
    // negative.
    Vec3 f = secs[(i + 1) % n].centre - secs[(i + n - 1) % n].centre;
    secs[i].forward = glm::normalize(f);
    secs[i].normal = glm::normalize(glm::cross(secs[i].forward, secs[i].right));
    // The banked right wasn't yet square to a sloping forward; rebuilding it from the normal makes
    // the three axes perpendicular.
    secs[i].right = glm::normalize(glm::cross(secs[i].normal, secs[i].forward));
  }
}

}  // namespace

float TrackLayout::wrapS(float s) const {
  if (!(length > 0) || !std::isfinite(s)) return 0;
  // fmod keeps the sign, so -30 on a 1000 m lap stays -30 and becomes 970 below.
  s = std::fmod(s, length);
  return s < 0 ? s + length : s;
}

TrackSection TrackLayout::at(float s) const {
  int n = static_cast<int>(sections.size());
  if (n == 0) return {};
  s = wrapS(s);
  // Rounding can put s * n / length on n itself; the index stays on the loop.
  float f = n > 0 && length > 0 ? s * static_cast<float>(n) / length : 0.f;
  // Relies on sections being evenly spaced: with 500 on 1000 m, s = 3 gives f = 1.5, halfway
  // between sections 1 and 2. After the last section the blend runs into section 0.
  int i = std::clamp(static_cast<int>(f), 0, n - 1);
  float t = std::clamp(f - static_cast<float>(i), 0.f, 1.f);
  const TrackSection& a = sections[i % n];
  const TrackSection& b = sections[(i + 1) % n];
  TrackSection r;
  r.s = s;
  r.centre = glm::mix(a.centre, b.centre, t);
  // Blending two unit vectors shortens them, so each direction is normalised again.
  r.forward = glm::normalize(glm::mix(a.forward, b.forward, t));
  r.right = glm::normalize(glm::mix(a.right, b.right, t));
  r.normal = glm::normalize(glm::mix(a.normal, b.normal, t));
  r.halfWidth = glm::mix(a.halfWidth, b.halfWidth, t);
  return r;
}

TrackSlot TrackLayout::frameAt(float fraction, float lateral, float lift, bool alongS) const {
  TrackSection sec = at(fraction * length);
  // Only the facing flips with the race direction; lateral stays measured to the right of
  // increasing s.
  float dir = alongS ? 1.f : raceDir;
  TrackSlot slot;
  slot.position = sec.centre + sec.right * lateral + sec.normal * lift;
  slot.rotation = sl::lookRotation(sec.forward * dir, sec.normal);
  return slot;
}

Vec3 TrackLayout::gridPoint(const Vec3& aru) const {
  TrackSection sec = at(startS + aru.x * raceDir);
  // Unlike frameAt, right here is the driver's right, hence raceDir on the lateral part, and
  // height goes straight up rather than along the banked normal.
  return sec.centre + sec.right * (aru.y * raceDir) + sl::kUp * aru.z;
}

TrackLayout computeTrackLayout(const TrackDesc& d) {
  TrackLayout out;
  std::vector<Vec3> pts;
  for (const TrackPoint& p : d.centre) pts.push_back(p.p);
  sl::Spline base;
  base.setPoints(pts, true);
  out.length = base.length();
  // Rejects degenerate loops before the length is used as a divisor.
  if (!std::isfinite(out.length) || out.length < 10)
    throw sl::DataError::at(d.file, "", "centerLine", "the points make no usable loop");
  std::vector<float> pointS;
  for (int i = 0; i < static_cast<int>(pts.size()); ++i)
    pointS.push_back(base.parameterOfPoint(i) * out.length);

  // Rounds to a whole number of sections, then stretches the step so the loop closes evenly: 999 m
  // gives 500 sections 1.998 m apart.
  int n = std::max(8, static_cast<int>(std::round(out.length / TrackLayout::kSectionStep)));
  float step = out.length / static_cast<float>(n);
  out.sections.reserve(n);
  for (int i = 0; i < n; ++i)
    out.sections.push_back(makeSection(base, d, pointS, step * static_cast<float>(i)));
  finishFrames(out.sections);
  // Centre heights only, with kickers; banked edges may lie outside this range.
  out.minHeight = out.maxHeight = out.sections[0].centre.y;
  for (const TrackSection& s : out.sections) {
    out.minHeight = std::min(out.minHeight, s.centre.y);
    out.maxHeight = std::max(out.maxHeight, s.centre.y);
  }
  out.edge = d.kerbWidth + d.shoulderWidth;
  out.raceDir = d.antiClockwise ? -1.f : 1.f;
  out.startS = d.grid.at * out.length;

  int splineCount = std::max(8, static_cast<int>(std::round(out.length / kSplinePointStep)));
  for (int i = 0; i < splineCount; ++i) {
    TrackSection s = out.at(out.length * static_cast<float>(i) / static_cast<float>(splineCount));
    out.splinePoints.push_back(s.centre);
    out.splineUps.push_back(s.normal);
  }
  // Rounding up keeps nodes no further apart than nodeSpacing, which must be positive: 450 m at 20
  // gives 23 nodes.
  int nodes = std::max(4, static_cast<int>(std::ceil(out.length / d.nodeSpacing)));
  for (int i = 0; i < nodes; ++i) {
    TrackSection s = out.at(out.length * static_cast<float>(i) / static_cast<float>(nodes));
    out.pathNodes.push_back(s.centre + s.normal * TrackLayout::kNodeLift);
  }
  for (int i = 0; i < d.grid.slots; ++i) {
    int row = i / 2, col = i % 2;
    // With the default grid, slot 3 is row 1, column 1: 8 + 9 + 4.5 = 21.5 m behind the line.
    float back = d.grid.firstRow + d.grid.rowSpacing * static_cast<float>(row) +
                 d.grid.stagger * static_cast<float>(col);
    // raceDir cancels frameAt's fixed right, so even slots stand on the driver's left in both
    // directions.
    float lateral = (col == 0 ? -1.f : 1.f) * d.grid.lateral * out.raceDir;
    float s = out.startS - back * out.raceDir;
    out.startingPoints.push_back(out.frameAt(out.wrapS(s) / out.length, lateral, TrackLayout::kSlotLift));
  }
  return out;
}
