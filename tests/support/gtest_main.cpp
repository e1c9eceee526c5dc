// Test entry point: quiet logs, components registered, assets from the source tree.
#include <gtest/gtest.h>

#include "app/register_components.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  return RUN_ALL_TESTS();
}
