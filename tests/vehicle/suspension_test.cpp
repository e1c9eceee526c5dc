// The wheel springs: force at the limits of travel, a ray that misses, the AI
// scaling and the player's jitter.
#include <vector>

#include "car_rig.h"

namespace vehicletest {
namespace {

// Checks the spring's two limits through springForce(length, speed): the length runs from
// wheelRadius, fully compressed, to wheelRadius + dampTravel, fully extended.
TEST(WheelSuspension, SpringForceAtFullCompressionAndFullExtension) {
  CarRig rig(false, false);
  rig.frames(1);  // the car's set-up
  XWheelSuspension& s = *rig.car->suspensionFL;
  // One spring at full compression carries half the car's weight: a 1000 kg body would give 1000 *
  // 0.5 * 9.81 = 4905 N.
  const float weightShare = rig.car->rigid->mass() * 0.5f * 9.81f;
  EXPECT_NEAR(s.fullCompressionSpringForce, weightShare, 1e-2f);
  EXPECT_NEAR(s.springForce(s.wheelRadius, 0), weightShare, 1e-2f);
  EXPECT_NEAR(s.springForce(s.wheelRadius + s.dampTravel, 0), 0, 1e-2f);
  // At full extension the spring term is zero, so only damping is left, and the negative result
  // must not be clamped to zero.
  EXPECT_NEAR(s.springForce(s.wheelRadius + s.dampTravel, 0.5f), -0.5f * s.dampForce, 1e-2f)
      << "rising fast, the damper pulls the body down";
  EXPECT_FLOAT_EQ(s.rayDis, s.dampTravel + s.wheelRadius);
  EXPECT_GT(s.wheelRadius, 0.25f);
}

TEST(WheelSuspension, ARayThatJustMissesGivesNoForce) {
  CarRig rig(false, false);
  rig.frames(1);
  XWheelSuspension& s = *rig.car->suspensionFL;
  rig.car->rigid->setKinematic(true);
  // The ray ends 1 mm above the road.
  const sl::Vec3 p = s.trans->position();
  // Puts the suspension point at rayDis + 0.001, taking the road as y = 0: with rayDis 0.6 and p.y
  // 0.5 the car rises 0.101 and the point ends at 0.601.
  rig.car->trans->setPosition(rig.car->trans->position() + sl::Vec3(0, s.rayDis - p.y + 0.001f, 0));
  // No frame runs between the move and the direct WheelSuspension call, so the new pose is handed
  // to physics here, before the ray is cast.
  sl::Physics::syncTransforms();
  s.WheelSuspension();
  EXPECT_FALSE(s.isTouchGround);
  // From 1 mm short, 2 mm down leaves the ray reaching 1 mm into the road.
  rig.car->trans->setPosition(rig.car->trans->position() - sl::Vec3(0, 0.002f, 0));
  sl::Physics::syncTransforms();
  s.WheelSuspension();
  EXPECT_TRUE(s.isTouchGround);
}

TEST(WheelSuspension, AICarGetsATenthOfMassSpringAndDampingAndRidesAtTheSameHeight) {
  CarRig player(false, false);
  CarRig ai(true, false);
  player.frames(90);
  ai.frames(90);
  XWheelSuspension& p = *player.car->suspensionRL;
  XWheelSuspension& a = *ai.car->suspensionRL;
  EXPECT_NEAR(ai.car->rigid->mass(), player.car->rigid->mass() * 0.1f, 1e-3f);
  EXPECT_NEAR(a.fullCompressionSpringForce, p.fullCompressionSpringForce * 0.1f, 1e-2f);
  EXPECT_NEAR(a.dampForce, p.dampForce * 0.1f, 1e-3f);
  // Mass and spring force shrink by the same factor, so the compression that balances the weight
  // is unchanged.
  EXPECT_NEAR(ai.car->trans->position().y, player.car->trans->position().y, 0.01f);
}

TEST(WheelSuspension, OnlyThePlayersPointsJitterWithin16mmAtMostEvery15ms) {
  CarRig player;
  CarRig ai(true);
  XWheelSuspension& p = *player.car->suspensionFR;
  XWheelSuspension& a = *ai.car->suspensionFR;
  // Frames of 4 ms: 12 ms since a move is too soon, 16 ms is not.
  constexpr float kFrame = 0.004f;
  float lo = 1e9f, hi = -1e9f;
  std::vector<int> moves;
  float last = p.trans->localPosition().y;
  for (int i = 0; i < 400; ++i) {
    player.world.frame(kFrame);
    ai.world.frame(kFrame);
    const float y = p.trans->localPosition().y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    if (y != last) moves.push_back(i);
    last = y;
    EXPECT_EQ(a.trans->localPosition(), a.originPos);
  }
  EXPECT_GE(lo, p.originPos.y - 0.016f - 1e-6f);
  EXPECT_LE(hi, p.originPos.y + 0.016f + 1e-6f);
  // 400 frames at one move per four give about 100 moves; without this floor the spacing loop
  // could pass on an empty list.
  ASSERT_GT(moves.size(), 90u);
  for (size_t k = 1; k < moves.size(); ++k)
    EXPECT_EQ(moves[k] - moves[k - 1], 4) << "the point moves on the first frame after 15 ms";
}

}  // namespace
}  // namespace vehicletest
