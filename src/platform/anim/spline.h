// A smooth spline through control points (the road's centre line): position,
// orientation and length at a parameter in 0..1 that runs evenly with distance,
// and the parameter of the point closest to a given position.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace sl {

class Spline {
 public:
  // Catmull-Rom through `points`; `ups` (optional, one per point) tilt the
  // orientation (a banked road). A closed spline runs from the last point back
  // to the first. Fewer than two points make an empty spline at the origin.
  void setPoints(std::vector<Vec3> points, bool closed = true, std::vector<Vec3> ups = {});
  const std::vector<Vec3>& points() const { return points_; }
  bool closed() const { return closed_; }
  bool empty() const { return points_.size() < 2; }

  float length() const { return length_; }
  // The parameter at which the spline passes control point i.
  float parameterOfPoint(int i) const;
  // `t` in 0..1 is the fraction of the length; a closed spline wraps any t.
  Vec3 position(float t) const;
  Vec3 tangent(float t) const;   // unit direction of travel
  Vec3 up(float t) const;        // unit, square to the tangent
  Quat rotation(float t) const;  // +z along the tangent, +y along up()

  // Parameter of the closest point: samples every `step`, then narrows around
  // the best sample `refinements` times (each pass at a tenth of the step).
  float closestParameter(const Vec3& p, float step = 0.01f, int refinements = 2) const;

 private:
  // Segment-local evaluation: segment index and local u in 0..1.
  Vec3 evalSegment(int seg, float u) const;
  Vec3 derivSegment(int seg, float u) const;
  const Vec3& point(int i) const;
  int segmentCount() const;
  // Maps an arc-length fraction to (segment, u) through the length table.
  void locate(float t, int& seg, float& u) const;
  float wrap(float t) const;
  void buildLengthTable();

  static constexpr int kSamplesPerSegment = 16;  // length table resolution
  std::vector<Vec3> points_;
  std::vector<Vec3> ups_;
  bool closed_ = true;
  float length_ = 0;
  std::vector<float> cumulative_;  // distance at each table sample, first = 0
};

}  // namespace sl

#include "platform/core/component.h"

namespace sl {

// A spline kept on a scene object (the road system's object carries one).
// Designer fields: "points" (world positions), "ups" (optional), "closed".
class SplinePath : public Component {
 public:
  void readFields(FieldReader& r) override;
  Spline spline;
};

}  // namespace sl
