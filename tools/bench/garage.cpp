// The garage: the time from an empty world to the garage's first interactive
// frame (the scene loaded, the garage set up and one frame run, as at the
// game's start; headless, so the figure is the game's own work), and the
// garage's frames per second in a 1280 x 720 window (run under xvfb-run:
// Mesa's software renderer), with its UI and the car turning.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_garage
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/register_components.h"
#include "bench_window.h"
#include "garage/garage/garage_scene.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/render_system.h"
#include "profile/local_db.h"
#include "profile/xuser.h"

namespace {

void setUp() {
  static bool once = [] {
    sl::log::init(sl::log::Level::Warn);
    registerAllComponents();
    return true;
  }();
  (void)once;
}

void BM_GarageStartToFirstInteractiveFrame(benchmark::State& state) {
  setUp();
  GarageScene::titleShown = true;
  for (auto _ : state) {
    auto store = sl::PrefStore::inMemory();
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    {
      sl::World world;
      world.addSystem(sl::RenderSystem::createNull(world));
      world.scenes().loadNow("Garage_new");
      world.frame(1.f / 60.f);
      benchmark::DoNotOptimize(GarageScene::instance.get());
    }
    LocalDB::setStore(nullptr);
  }
}

void BM_GarageFrame(benchmark::State& state, bool gles) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  setUp();
  GarageScene::titleShown = true;
  auto store = sl::PrefStore::inMemory();
  LocalDB::setStore(store.get());
  LocalDB::resetState();
  XUser::release();
  {
    sl::World world;
    auto window = benchWindow(gles, state);
    if (!window) return;
    auto* renderer = world.addSystem(sl::RenderSystem::createGL(world, std::move(window)));
    world.scenes().loadNow("Garage_new");
    for (int i = 0; i < 30; ++i) world.frame(1.f / 60.f);
    for (auto _ : state) world.frame(1.f / 60.f);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
  }
  LocalDB::setStore(nullptr);
}

void BM_GarageFrame_GL33(benchmark::State& state) { BM_GarageFrame(state, false); }
void BM_GarageFrame_GLES30(benchmark::State& state) { BM_GarageFrame(state, true); }

}  // namespace

BENCHMARK(BM_GarageStartToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GarageFrame_GL33)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_GarageFrame_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
