// The race's physics load allocates nothing once it runs: ten cars on a road
// mesh with spring rays, touching each other and a trigger, for many steps.
#include "platform/physics/physics_fixture.h"
#include "platform/physics/race_load.h"
#include "support/alloc_counter.h"

namespace phystest {
namespace {

TEST(PhysicsSteadyState, RaceLoadAllocatesNothingPerStep) {
  World world;
  PhysicsWorld& physics = PhysicsWorld::of(world);
  RaceLoad load;
  load.build(world);
  // Two runs of the same race from the grid: the first fills the pools and
  // lists to their peaks, the second must not touch the heap.
  auto race = [&] {
    load.restart();
    for (int i = 0; i < 400; ++i) world.frame(Clock::kFixedStep);
  };
  race();

  size_t bulletBefore = physicsLibraryAllocations();
  testutil::AllocCounter counter;
  race();
  size_t ours = counter.stop();
  size_t bullet = physicsLibraryAllocations() - bulletBefore;

  EXPECT_EQ(ours, 0u);
  EXPECT_EQ(bullet, 0u);
  int contacts = 0, triggers = 0;
  for (SpringCar* c : load.cars) {
    contacts += c->contacts;
    triggers += c->triggers;
  }
  EXPECT_GT(triggers, 0) << "the load includes trigger overlaps";
  EXPECT_EQ(physics.stepCount(), 800);
  EXPECT_GT(contacts, 0) << "the load includes contacts between cars";
}

}  // namespace
}  // namespace phystest
