// The road spline: length, even spacing by distance, orientation along the
// curve, and the closest-parameter search.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/spline.h"

using sl::Vec3;

namespace {

sl::Spline circle(float r, int n) {
  std::vector<Vec3> pts;
  for (int i = 0; i < n; ++i) {
    float a = 2 * sl::kPi * i / n;
    pts.push_back({r * std::sin(a), 0, r * std::cos(a)});
  }
  sl::Spline s;
  s.setPoints(pts, true);
  return s;
}

TEST(Spline, ClosedCircleHasItsCircumferenceAndRunsEvenly) {
  sl::Spline s = circle(100, 24);
  EXPECT_NEAR(s.length(), 2 * sl::kPi * 100, 2.0);
  // Equal steps in t are equal distances along the curve.
  float d1 = glm::length(s.position(0.1f) - s.position(0.0f));
  float d2 = glm::length(s.position(0.55f) - s.position(0.45f));
  EXPECT_NEAR(d1, d2, 0.5);
  // A closed spline wraps.
  EXPECT_LT(glm::length(s.position(1.25f) - s.position(0.25f)), 1e-3);
  EXPECT_NEAR(glm::length(s.position(0.37f)), 100, 0.5);
}

TEST(Spline, RotationFacesAlongTheCurveAndFollowsBanking) {
  sl::Spline s = circle(100, 24);
  // At t = 0 the circle is at (0, 0, 100) heading toward +x.
  Vec3 fwd = s.rotation(0) * sl::kForward;
  EXPECT_NEAR(fwd.x, 1, 1e-2);
  EXPECT_NEAR((s.rotation(0) * sl::kUp).y, 1, 1e-3);
  std::vector<Vec3> pts = s.points();
  std::vector<Vec3> ups(pts.size(), glm::normalize(Vec3(0, 1, 0.2f)));
  sl::Spline banked;
  banked.setPoints(pts, true, ups);
  Vec3 up = banked.up(0);
  EXPECT_LT(up.y, 0.99f);
  EXPECT_NEAR(glm::dot(up, banked.tangent(0)), 0, 1e-3);
}

TEST(Spline, ClosestParameterFindsThePointNearestAPosition) {
  sl::Spline s = circle(100, 24);
  for (float t : {0.0f, 0.013f, 0.25f, 0.6789f, 0.995f}) {
    Vec3 p = s.position(t) * 1.05f + Vec3(0, 2, 0);  // a little outside and above
    float found = s.closestParameter(p, 0.01f, 2);
    float diff = std::abs(found - t);
    EXPECT_LT(std::min(diff, 1 - diff), 1e-3) << t;
  }
}

TEST(Spline, OpenSplineClampsAndEmptyIsSafe) {
  sl::Spline s;
  s.setPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false);
  EXPECT_NEAR(s.length(), 20, 1e-3);
  EXPECT_NEAR(s.position(2.f).x, 20, 1e-3);
  EXPECT_NEAR(s.closestParameter({25, 0, 3}), 1, 1e-6);
  sl::Spline none;
  EXPECT_EQ(none.length(), 0);
  EXPECT_EQ(none.position(0.5f), Vec3(0));
  EXPECT_EQ(none.closestParameter({1, 2, 3}), 0);
}

}  // namespace
