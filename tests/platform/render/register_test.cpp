// The render components, registered once for every test of this program.
#include <gtest/gtest.h>

#include "platform/render/render_system.h"

namespace {
struct RegisterRender : testing::Environment {
  void SetUp() override { sl::registerRenderComponents(); }
};
const testing::Environment* const kRegister = testing::AddGlobalTestEnvironment(new RegisterRender);
}  // namespace
