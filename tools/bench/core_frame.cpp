// One frame of a scene with 10,000 components: microseconds per frame.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/busy_scene.h"

static void BM_FrameTenThousandComponents(benchmark::State& state) {
  sl::World world;
  testutil::buildBusyScene(world, static_cast<int>(state.range(0)));
  // Warm-up frames, left untimed so that first-frame work does not count towards the result.
  for (int i = 0; i < 10; ++i) world.frame(1.f / 60.f);
  for (auto _ : state) world.frame(1.f / 60.f);
  // Read back from the world, so the figure shows what was really built, not the number requested.
  state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_FrameTenThousandComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
