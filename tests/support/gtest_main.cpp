// Test entry point: quiet logs, components registered, assets from the source tree.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/register_components.h"
#include "platform/core/log.h"
#include "support/temp_assets.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A game started by a test keeps its profile in this program's own data
  // directory: never the player's, and never one a parallel test has locked.
  setenv("XDG_DATA_HOME", testutil::makeTempDir("data-home").c_str(), 1);
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  return RUN_ALL_TESTS();
}
