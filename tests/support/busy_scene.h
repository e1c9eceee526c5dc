// A scene of many small components with per-frame and per-step work and
// running routines, shared by the frame benchmark and the allocation test.
#pragma once

namespace sl {
class World;
}

namespace testutil {
// Builds `count` components on count/4 objects in a shallow tree.
void buildBusyScene(sl::World& world, int count);
}  // namespace testutil
