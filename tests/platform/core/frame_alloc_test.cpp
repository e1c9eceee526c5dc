// A steady frame of a busy scene allocates nothing.
#include <gtest/gtest.h>

#include "platform/core/builtin_components.h"
#include "platform/core/world.h"
#include "support/alloc_counter.h"
#include "support/busy_scene.h"

using namespace sl;

TEST(FrameAllocation, SteadyFrameOfTenThousandComponentsAllocatesNothing) {
  World world;
  testutil::buildBusyScene(world, 10000);
  for (int i = 0; i < 10; ++i) world.frame(1.f / 60.f);  // starts, first waits
  testutil::AllocCounter counter;
  for (int i = 0; i < 60; ++i) world.frame(1.f / 60.f);
  EXPECT_EQ(counter.stop(), 0u);
}
