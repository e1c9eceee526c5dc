#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/curve.h"
#include "platform/anim/easing.h"

using sl::AnimationCurve;
using sl::Keyframe;

TEST(AnimationCurve, ReturnsKeyValuesAtKeyTimesAndClampsOutside) {
  AnimationCurve c({{0, 2, 0, 0}, {1, 5, 3, -3}, {3, -1, 0, 0}});
  EXPECT_FLOAT_EQ(c.evaluate(0), 2);
  EXPECT_FLOAT_EQ(c.evaluate(1), 5);
  EXPECT_FLOAT_EQ(c.evaluate(3), -1);
  EXPECT_FLOAT_EQ(c.evaluate(-10), 2);
  EXPECT_FLOAT_EQ(c.evaluate(10), -1);
  EXPECT_FLOAT_EQ(c.evaluate(NAN), 2);
}

TEST(AnimationCurve, HermiteBetweenKeysUsesTangents) {
  // Flat tangents: smoothstep, symmetric about the middle.
  AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_FLOAT_EQ(flat.evaluate(0.5f), 0.5f);
  EXPECT_NEAR(flat.evaluate(0.25f), 0.15625f, 1e-6);  // 3s^2 - 2s^3
  // Out tangent +1, in tangent -1 on a 2 s segment: h10*dt*1 + h11*dt*(-1) at s = 0.5.
  AnimationCurve bump({{0, 0, 0, 1}, {2, 0, -1, 0}});
  EXPECT_NEAR(bump.evaluate(1), 0.125f * 2 + 0.125f * 2, 1e-6);
  // Tangents matching the chord make the curve a straight line.
  AnimationCurve line = AnimationCurve::linear(1, 10, 3, 20);
  EXPECT_NEAR(line.evaluate(2.5f), 17.5f, 1e-5);
}

TEST(AnimationCurve, SteppedKeyHoldsAndAddKeyKeepsOrder) {
  AnimationCurve c({{0, 1, 0, INFINITY}, {1, 7, 0, 0}});
  EXPECT_FLOAT_EQ(c.evaluate(0.99f), 1);
  c.addKey({0.5f, 3, 0, 0});
  c.addKey({0.5f, 4, 0, 0});  // same time replaces
  ASSERT_EQ(c.keys().size(), 3u);
  EXPECT_FLOAT_EQ(c.keys()[1].value, 4);
  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(3), 0);
  EXPECT_FLOAT_EQ(AnimationCurve::constant(2.5f).evaluate(-1), 2.5f);
}

TEST(AnimationCurve, ParsesBothJsonFormsAndRejectsBadKeys) {
  auto a = AnimationCurve::fromJson(sl::Json::parse(R"([[0, 2], [1, 4, 0, 0]])"));
  ASSERT_EQ(a.keys().size(), 2u);
  EXPECT_FLOAT_EQ(a.keys()[1].value, 4);
  auto b = AnimationCurve::fromJson(
      sl::Json::parse(R"({"keys": [{"t": 0, "v": 1, "out": "inf"}, {"t": 1, "v": 2}]})"));
  EXPECT_TRUE(std::isinf(b.keys()[0].outTangent));
  // Keys out of time order, twice at one time, a step where a number belongs,
  // and numbers a float cannot hold are refused as well as malformed keys.
  for (const char* bad :
       {R"(3)", R"([[0]])", R"([{"t": 0}])", R"([["a", 1]])", R"([[1, 4], [0, 2]])", R"([[0, 1], [0, 2]])",
        R"([["inf", 1]])", R"([[0, "inf"]])", R"([[0, 1e39]])", R"([[1e6, 1]])"})
    EXPECT_THROW(AnimationCurve::fromJson(sl::Json::parse(bad)), std::invalid_argument) << bad;
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int e = 0; e <= static_cast<int>(sl::Ease::InOutElastic); ++e) {
    EXPECT_FLOAT_EQ(sl::evaluateEase(static_cast<sl::Ease>(e), 0), 0) << e;
    EXPECT_FLOAT_EQ(sl::evaluateEase(static_cast<sl::Ease>(e), 1), 1) << e;
  }
  EXPECT_FLOAT_EQ(sl::evaluateEase(sl::Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(sl::evaluateEase(sl::Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_NEAR(sl::evaluateEase(sl::Ease::OutSine, 0.5f), std::sin(3.14159265f / 4), 1e-6);
  EXPECT_GT(sl::evaluateEase(sl::Ease::OutBack, 0.7f), 1.0f);  // overshoots
  EXPECT_LT(sl::evaluateEase(sl::Ease::InBack, 0.2f), 0.0f);
  EXPECT_EQ(sl::easeFromName("inOutSine"), sl::Ease::InOutSine);
  EXPECT_FALSE(sl::easeFromName("bouncy").has_value());
}
