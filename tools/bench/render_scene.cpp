// Frames per second of the render test scene, and of race tracks seen from
// their grids (the city against the harbour, the pass and the neon downtown),
// at 1280 x 720 in a real window (run under xvfb-run: Mesa's software renderer). Also reports draw calls and
// triangles.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_scene
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "app/register_components.h"
#include "bench_window.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/render_system.h"
#include "race/track/track_view.h"

namespace {

// A race track has no camera of its own until a race starts: the preview
// camera behind the grid stands in for the chase camera.
void addGridCamera(sl::World& world) {
  sl::SceneObject* o = world.createObject("BenchCamera");
  o->setTag("MainCamera");
  o->addComponent<sl::Camera>()->farClip = 600;
  o->addComponent<XTrackView>()->view = "grid";
}

// The chase camera's nitro blur at its full strength (its camera switched it
// off before the first frame).
void blurOn(sl::World& world) {
  if (auto* blur = world.findComponent<sl::RadialBlur>(true)) {
    blur->setEnabled(true);
    blur->strength = 0.2f;
  }
}

void runScene(benchmark::State& state, const char* scene, bool gles, bool blur = false) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  static bool once = [] {
    sl::log::init(sl::log::Level::Warn);
    registerAllComponents();
    return true;
  }();
  (void)once;
  sl::World world;
  auto window = benchWindow(gles, state);
  if (!window) return;
  auto* renderer = world.addSystem(sl::RenderSystem::createGL(world, std::move(window)));
  world.scenes().loadNow(scene);
  if (!world.findComponent<sl::Camera>()) addGridCamera(world);
  for (int i = 0; i < 30; ++i) world.frame(1.f / 60.f);  // warm up: uploads, particles in flight
  if (blur) blurOn(world);
  for (auto _ : state) world.frame(1.f / 60.f);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  state.counters["triangles"] = renderer->stats().triangles;
}

void BM_RenderTest_GL33(benchmark::State& state) { runScene(state, "RenderTest", false); }
void BM_RenderTest_GLES30(benchmark::State& state) { runScene(state, "RenderTest", true); }
void BM_CityTrack_GL33(benchmark::State& state) { runScene(state, "LV1_City", false); }
void BM_CityTrack_GLES30(benchmark::State& state) { runScene(state, "LV1_City", true); }
void BM_CityTrackBlur_GL33(benchmark::State& state) { runScene(state, "LV1_City", false, true); }
void BM_HarbourTrack_GLES30(benchmark::State& state) { runScene(state, "LV1_Harbour", true); }
void BM_PassTrack_GLES30(benchmark::State& state) { runScene(state, "LV2_Pass", true); }
void BM_NeonTrack_GL33(benchmark::State& state) { runScene(state, "LV3_Neon", false); }
void BM_NeonTrack_GLES30(benchmark::State& state) { runScene(state, "LV3_Neon", true); }

}  // namespace

BENCHMARK(BM_RenderTest_GL33)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RenderTest_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityTrack_GL33)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityTrack_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityTrackBlur_GL33)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HarbourTrack_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PassTrack_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_NeonTrack_GL33)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_NeonTrack_GLES30)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
