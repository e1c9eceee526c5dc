// The stuck watch the soak runs read: stretches below walking pace while
// racing, what ends a stretch, and non-finite positions.
#include <gtest/gtest.h>

#include <limits>

#include "race/progress/stuck_watch.h"

namespace {
constexpr float kDt = 1.0f / 60;

// Drives car 0 for `frames` frames at `speed` m/s along x from `x`.
float drive(StuckWatch& w, float& x, float speed, int frames, bool racing = true) {
  for (int i = 0; i < frames; ++i) {
    x += speed * kDt;
    w.observe(0, {x, 0, 0}, kDt, racing);
  }
  return x;
}
}  // namespace

TEST(StuckWatch, KeepsTheLongestStretchBelowOneMetreASecond) {
  StuckWatch w;
  w.reset(2);
  float x = 0;
  drive(w, x, 20, 60);
  drive(w, x, 0.5f, 120);  // 2 s crawling against a wall
  drive(w, x, 20, 60);
  drive(w, x, 0, 60);  // 1 s standing: shorter, does not replace the longest
  EXPECT_NEAR(w.longestStill(0), 2.0f, 2 * kDt);
  EXPECT_EQ(w.longestStill(1), 0);  // never observed
  EXPECT_NEAR(w.longestStillAny(), 2.0f, 2 * kDt);
  EXPECT_EQ(w.nonFiniteFrames(), 0);
}

TEST(StuckWatch, ACarNotRacingOrPutBackOnTheRoadIsNotStuck) {
  StuckWatch w;
  w.reset(1);
  float x = 0;
  drive(w, x, 0, 600, false);  // on the grid, finished or knocked out
  EXPECT_EQ(w.longestStill(0), 0);
  drive(w, x, 0, 90);                       // 1.5 s stuck...
  w.observe(0, {x + 30, 0, 0}, kDt, true);  // ...then reset onto the road
  x += 30;
  drive(w, x, 0, 90);
  EXPECT_NEAR(w.longestStill(0), 1.5f, 2 * kDt);
}

TEST(StuckWatch, CountsNonFinitePositionsAndMeasuresFromTheLastGoodOne) {
  StuckWatch w;
  w.reset(1);
  float x = 0;
  drive(w, x, 20, 10);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  w.observe(0, {nan, 0, 0}, kDt, true);
  w.observe(0, {0, inf, 0}, kDt, true);
  w.observe(0, {x + 1, 0, 0}, kDt, true);  // a good frame again
  EXPECT_EQ(w.nonFiniteFrames(), 2);
  EXPECT_EQ(w.longestStill(0), 0);
  w.observe(5, {0, 0, 0}, kDt, true);  // a slot the watch does not have: ignored
  w.reset(1);
  EXPECT_EQ(w.nonFiniteFrames(), 0);
}
