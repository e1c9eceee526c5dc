// A driving car's physics step allocates nothing: steering, braking and a
// running nitro stage, stepped through the whole frame loop.
#include "car_rig.h"
#include "support/alloc_counter.h"

namespace vehicletest {
namespace {

TEST(CarSteadyState, DrivingAllocatesNothingPerStep) {
  CarRig rig;
  rig.driveUpTo(80);
  rig.steer(0.4f);
  rig.car->drift.totalNitro = 100;
  rig.pressNitro();
  rig.frames(60);  // every routine and list the drive uses has started once
  ASSERT_EQ(rig.car->drift.nitroState, Nos::Step1);
  testutil::AllocCounter counter;
  for (int i = 0; i < 200; ++i) {
    rig.steer(i % 40 < 20 ? 0.4f : -0.4f);
    rig.frames(1);
  }
  EXPECT_EQ(counter.stop(), 0u);
  EXPECT_EQ(rig.car->drive.state, State::Run);
}

}  // namespace
}  // namespace vehicletest
