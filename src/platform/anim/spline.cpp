/*
 * Evaluates a smooth path by fraction of its length. setPoints stores the control points and
 * builds a table of cumulative distances; each query passes its parameter through locate, which
 * finds the segment and local u in that table, and evalSegment or derivSegment works from there.
 * The table must match the points, so changes to them go through setPoints. Queries handle a
 * spline of fewer than two points before calling locate, which needs a filled table.
 */
#include "platform/anim/spline.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
// Knot spacing of the centripetal form: never zero, so repeated points cannot
// divide by zero.
float knotGap(const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

// Linear in t, and also used outside ta..tb: the outer pairs in evalSegment extrapolate.
Vec3 mixKnots(const Vec3& a, const Vec3& b, float ta, float tb, float t) {
  return (a * (tb - t) + b * (t - ta)) / (tb - ta);
}
}  // namespace

void Spline::setPoints(std::vector<Vec3> points, bool closed, std::vector<Vec3> ups) {
  points_ = std::move(points);
  closed_ = closed;
  ups_ = std::move(ups);
  // up() indexes ups by control point, so a list of another size is dropped.
  if (ups_.size() != points_.size()) ups_.clear();
  buildLengthTable();
}

int Spline::segmentCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

const Vec3& Spline::point(int i) const {
  int n = static_cast<int>(points_.size());
  // The second modulo handles negative indices: with 4 points, -1 becomes 3.
  if (closed_) return points_[((i % n) + n) % n];
  return points_[std::clamp(i, 0, n - 1)];
}

// Centripetal Catmull-Rom (Barry and Goldman's pyramid): it neither loops nor
// overshoots where control points are unevenly spaced.
Vec3 Spline::evalSegment(int seg, float u) const {
  Vec3 p1 = point(seg), p2 = point(seg + 1);
  // An open end has no outer neighbour, so one is made by mirroring: p1 = 0 and p2 = 3 give p0 =
  // -3.
  Vec3 p0 = (closed_ || seg > 0) ? point(seg - 1) : p1 * 2.f - p2;
  int n = static_cast<int>(points_.size());
  Vec3 p3 = (closed_ || seg + 2 < n) ? point(seg + 2) : p2 * 2.f - p1;
  float t0 = 0, t1 = t0 + knotGap(p0, p1), t2 = t1 + knotGap(p1, p2), t3 = t2 + knotGap(p2, p3);
  float t = t1 + u * (t2 - t1);
  Vec3 a1 = mixKnots(p0, p1, t0, t1, t), a2 = mixKnots(p1, p2, t1, t2, t), a3 = mixKnots(p2, p3, t2, t3, t);
  Vec3 b1 = mixKnots(a1, a2, t0, t2, t), b2 = mixKnots(a2, a3, t1, t3, t);
  return mixKnots(b1, b2, t1, t2, t);
}

Vec3 Spline::derivSegment(int seg, float u) const {
  constexpr float h = 1e-3f;
  float a = std::max(0.f, u - h), b = std::min(1.f, u + h);
  // Near the segment's ends the window is cut short, so the divisor is its real width. The result
  // is per unit of u, not of distance.
  return (evalSegment(seg, b) - evalSegment(seg, a)) / (b - a);
}

// Sums straight chords between samples. Entry s * kSamplesPerSegment + k is the distance at sample
// k of segment s, a layout that locate and parameterOfPoint rely on.
void Spline::buildLengthTable() {
  cumulative_.clear();
  length_ = 0;
  int segs = segmentCount();
  if (segs == 0) return;
  cumulative_.reserve(static_cast<size_t>(segs) * kSamplesPerSegment + 1);
  cumulative_.push_back(0);
  Vec3 prev = evalSegment(0, 0);
  for (int s = 0; s < segs; ++s) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      Vec3 p = evalSegment(s, static_cast<float>(k) / kSamplesPerSegment);
      length_ += glm::length(p - prev);
      cumulative_.push_back(length_);
      prev = p;
    }
  }
}

float Spline::wrap(float t) const {
  // 1.25 becomes 0.25 and -0.25 becomes 0.75; exactly 1 becomes 0, the same point on a closed
  // spline.
  if (closed_) return t - std::floor(t);
  return std::clamp(t, 0.f, 1.f);
}

void Spline::locate(float t, int& seg, float& u) const {
  float d = wrap(t) * length_;
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  int k = static_cast<int>(it - cumulative_.begin()) - 1;
  int last = static_cast<int>(cumulative_.size()) - 2;
  // At the full length the search runs off the end; the clamp keeps entry k + 1 valid.
  k = std::clamp(k, 0, last);
  float span = cumulative_[k + 1] - cumulative_[k];
  float frac = span > 0 ? std::clamp((d - cumulative_[k]) / span, 0.f, 1.f) : 0.f;
  seg = k / kSamplesPerSegment;
  // Entry 37 with frac 0.5 is segment 2, u = (5 + 0.5) / 16 = 0.34375.
  u = (static_cast<float>(k % kSamplesPerSegment) + frac) / kSamplesPerSegment;
}

float Spline::parameterOfPoint(int i) const {
  if (empty() || length_ <= 0) return 0;
  int k = std::clamp(i, 0, segmentCount()) * kSamplesPerSegment;
  return wrap(cumulative_[k] / length_);
}

Vec3 Spline::position(float t) const {
  if (empty()) return points_.empty() ? Vec3(0) : points_[0];
  int seg;
  float u;
  locate(t, seg, u);
  return evalSegment(seg, u);
}

Vec3 Spline::tangent(float t) const {
  if (empty()) return kForward;
  int seg;
  float u;
  locate(t, seg, u);
  Vec3 d = derivSegment(seg, u);
  float len = glm::length(d);
  // Repeated control points can leave no direction to normalise.
  return len > 1e-6f ? d / len : kForward;
}

Vec3 Spline::up(float t) const {
  Vec3 fwd = tangent(t);
  Vec3 u = kUp;
  if (!ups_.empty() && !empty()) {
    int seg;
    float local;
    locate(t, seg, local);
    int n = static_cast<int>(points_.size());
    u = glm::mix(ups_[seg % n], ups_[(seg + 1) % n], local);
  }
  Vec3 side = glm::cross(u, fwd);
  if (sqrMagnitude(side) < 1e-8f) return kUp;
  // The second cross product squares the up vector to the tangent, keeping its tilt.
  return glm::normalize(glm::cross(fwd, side));
}

Quat Spline::rotation(float t) const { return lookRotation(tangent(t), up(t)); }

float Spline::closestParameter(const Vec3& p, float step, int refinements) const {
  if (empty() || step <= 0) return 0;
  float best = 0, bestD = sqrMagnitude(position(0) - p);
  int count = static_cast<int>(std::ceil(1.f / step));
  for (int i = 1; i <= count; ++i) {
    // The cap makes the last sample land on the end: step 0.3 tries 0.3, 0.6, 0.9 and 1.
    float t = std::min(1.f, i * step);
    float d = sqrMagnitude(position(t) - p);
    if (d < bestD) bestD = d, best = t;
  }
  for (int pass = 0; pass < refinements; ++pass) {
    // The window is fixed before the pass, one old step either side of the best so far. By default
    // the spacing goes from 0.01 to 0.001, then 0.0001.
    float lo = best - step, fine = step / 10;
    for (int i = 0; i <= 20; ++i) {
      float t = lo + i * fine;
      // A closed spline may search across its seam with t below 0 or above 1; position() wraps it,
      // and the return wraps the answer.
      if (!closed_ && (t < 0 || t > 1)) continue;
      float d = sqrMagnitude(position(t) - p);
      if (d < bestD) bestD = d, best = t;
    }
    step = fine;
  }
  return wrap(best);
}

}  // namespace sl

#include "platform/core/fields.h"

namespace sl {

// Reads into copies and hands them to setPoints together, so the length table is rebuilt once from
// the final values.
void SplinePath::readFields(FieldReader& r) {
  std::vector<Vec3> points = spline.points(), ups;
  bool closed = spline.closed();
  r.field("points", points);
  r.field("ups", ups);
  r.field("closed", closed);
  if (!ups.empty() && ups.size() != points.size()) r.fail("needs one up vector per point");
  spline.setPoints(std::move(points), closed, std::move(ups));
}

}  // namespace sl
