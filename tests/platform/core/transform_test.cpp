// Transforms: the Euler convention, hierarchy maths and re-parenting.
#include <gtest/gtest.h>

#include "platform/core/world.h"

using namespace sl;

namespace {

// Rotations and positions are compared with values worked out by hand, each component within a
// small tolerance because the maths is in floats. Forward is +z, right is +x and up is +y, and
// angles are in degrees. The tree tests build a small world and check poses through parents, and
// the last test covers seeded random draws.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, YawTurnsRightPitchLowersNoseAnglesRoundTrip) {
  expectNear(quatFromEuler({0, 90, 0}) * kForward, {1, 0, 0});               // yaw +90: nose to +x (right)
  expectNear(quatFromEuler({30, 0, 0}) * kForward, {0, -0.5f, 0.8660254f});  // pitch +30: nose down
  // The pitches all lie within 90 degrees of level (350 counts as -10, 300 as -60). Beyond that,
  // another triple of angles describes the same rotation, and the round trip could return that one
  // instead.
  const Vec3 cases[] = {{10, 20, 30}, {350, 200, 5}, {0, 359, 0}, {80, 45, 170}, {300, 10, 300}};
  for (const Vec3& e : cases) {
    Vec3 back = eulerFromQuat(quatFromEuler(e));
    // The difference is taken around the circle, so 359.99 and 0 count as close.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(deltaAngle(back[i], e[i]), 0, 1e-2f) << e[i];
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0 && back[i] < 360) << back[i];
    // Yaw outermost: the same as composing the three turns by hand.
    Quat manual = angleAxis(e.y, kUp) * angleAxis(e.x, kRight) * angleAxis(e.z, kForward);
    EXPECT_NEAR(angleBetween(manual, quatFromEuler(e)), 0, 1e-2f);
  }
  // The result is the shortest signed turn from the first angle to the second.
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
}

TEST(TransformTree, WorldValuesFollowParentsAndReparentingKeepsWorldPose) {
  World world;
  SceneObject* car = world.createObject("Car");
  SceneObject* wheel = world.createObject("Wheel", &car->transform());
  wheel->transform().setLocalPosition({1, 0, 2});
  car->transform().setPosition({10, 0, 0});
  car->transform().setEulerAngles({0, 90, 0});
  // A yaw of 90 takes local +z to +x and local +x to -z, so the offset (1, 0, 2) becomes (2, 0,
  // -1); adding the car's (10, 0, 0) gives (12, 0, -1).
  expectNear(wheel->transform().position(), {12, 0, -1});
  expectNear(wheel->transform().forward(), {1, 0, 0});
  expectNear(car->transform().inverseTransformPoint(wheel->transform().position()), {1, 0, 2});

  SceneObject* other = world.createObject("Other");
  other->transform().setPosition({0, 5, 0});
  // The world pose is kept by recomputing the local one: (12, 0, -1) less the new parent's (0, 5,
  // 0) is (12, -5, -1).
  wheel->transform().setParent(&other->transform());
  expectNear(wheel->transform().position(), {12, 0, -1});
  expectNear(wheel->transform().localPosition(), {12, -5, -1});
  EXPECT_EQ(other->find("Wheel"), wheel);
  EXPECT_EQ(car->find("Wheel"), nullptr);
}

TEST(TransformTree, RotateAroundAPointAndAxis) {
  World world;
  SceneObject* o = world.createObject("O");
  o->transform().setPosition({5, 0, 0});
  o->transform().rotateAround({0, 0, 0}, kUp, 90);
  expectNear(o->transform().position(), {0, 0, -5});
  // The object's own heading turns along with its position.
  expectNear(o->transform().forward(), {1, 0, 0});
}

TEST(RandomSource, SameSeedSameDrawsAndRangesHold) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
  Random r(7);
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(3, 6);
    // The whole-number range leaves out its upper end, while the float range below may reach it.
    EXPECT_TRUE(v >= 3 && v < 6);
    float f = r.range(-1.f, 1.f);
    EXPECT_TRUE(f >= -1 && f <= 1);
  }
  // An empty range gives its lower bound.
  EXPECT_EQ(r.range(5, 5), 5);
}

}  // namespace
