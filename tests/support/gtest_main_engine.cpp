// Test entry point for engine module tests: quiet logs, the engine's own
// components registered; each module's tests register theirs.
#include <gtest/gtest.h>

#include "platform/core/builtin_components.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  sl::log::init(sl::log::Level::Warn);
  sl::registerCoreComponents();
  return RUN_ALL_TESTS();
}
