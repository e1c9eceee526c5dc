// A whole race frame in a 1280 x 720 window: the city track (and, at full
// scale, each of the other tracks, to compare their scenery) with six racing
// cars (the player's under --autoplay and five AI racers), four traffic cars,
// the race scene's HUD and camera, after the count-down. Run at the two
// quality settings of the profile and at a render scale of 1.0 (and at half
// scale without anti-aliasing, to tell the samples' cost from the pixels').
// Prints frames per second, draw calls, triangles and the calling thread's
// milliseconds per frame (the rest of a frame waits for the GL workers).
// Two more variants split the frame: the meshes left out (the clear, sky, UI
// and swap), and no window at all (the game's own work).
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_race_frame
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "core/global/xglobal.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kWarmUpFrames = 360;  // the count-down and the first metres of the race

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a variant leaves out, to tell where the frame's time goes.
enum class Drop {
  Nothing,
  Meshes,  // every camera draws nothing but its clear and sky: the fixed cost of views, UI and swap
  Window,  // the null renderer: the game's own work and the gathering of the frame
};

// The match of `scene` with the most racers, as a long classic race with four traffic cars.
XGameConfigs::Match benchMatch(const std::string& scene) {
  const XGameConfigs::Match* best = nullptr;
  for (const auto& level : XGameConfigs::instance->matchLevels)
    for (const auto& m : level.matches)
      if (m.scene == scene && (!best || m.racers.size() > best->racers.size())) best = &m;
  XGameConfigs::Match m = *best;
  m.type = MatchType::Classic;
  m.lap = 10;
  m.obstacleAiCars.resize(4);
  for (size_t i = 0; i < m.racers.size(); ++i) m.racers[i].name = "Racer " + std::to_string(i + 1);
  return m;
}

void raceFrame(benchmark::State& state, sl::RenderSettings settings, Drop drop = Drop::Nothing,
               const char* scene = "LV1_City") {
  if (drop != Drop::Window && !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  static bool once = [] {
    sl::log::init(sl::log::Level::Error);
    registerAllComponents();
    return true;
  }();
  (void)once;
  auto store = sl::PrefStore::inMemory();
  LocalDB::setStore(store.get());
  LocalDB::resetState();
  XUser::release();
  GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
  RaceRunOptions::autoplay = true;
  {
    sl::World world;
    sl::RenderSystem* renderer = nullptr;
    if (drop == Drop::Window) {
      renderer = world.addSystem(sl::RenderSystem::createNull(world, {1280, 720}));
    } else {
      sl::WindowOptions wo;
      wo.width = 1280;
      wo.height = 720;
      wo.vsync = false;
      std::string error;
      auto window = sl::Window::create(wo, error);
      if (!window) {
        state.SkipWithError(error.c_str());
        return;
      }
      renderer = world.addSystem(sl::RenderSystem::createGL(world, std::move(window)));
    }
    renderer->setSettings(settings);
    world.createObject("XGameConfigs")->addComponent<XGameConfigs>();
    sl::SceneObject* global = world.createObject("XGlobal");
    global->addComponent<XGlobal>();
    global->addComponent<XGamePrefabs>()->obstacleAiCar = {"Traffic00", "Traffic01", "Traffic02"};
    LocalDB::updateForceGuide(false);
    const XGameConfigs::Match m = benchMatch(scene);
    XGlobal::instance->curCfgMatch = m;
    world.scenes().loadNow(m.scene);
    if (RaceScene* race = RaceScene::instance.get()) race->StartRacing();
    for (int i = 0; i < kWarmUpFrames; ++i) world.frame(kFrame);
    if (drop == Drop::Meshes) {
      std::vector<sl::Camera*> cameras;
      for (sl::SceneObject* root : world.roots()) root->getComponentsInChildren(cameras, true);
      for (sl::Camera* c : cameras) c->cullingMask = 0;
    }
    double thread = 0;
    for (auto _ : state) {
      double t0 = threadSeconds();
      world.frame(kFrame);
      thread += threadSeconds() - t0;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threadMs"] = 1000 * thread / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["cars"] =
        static_cast<double>(RaceScene::instance ? RaceScene::instance->aiCtrlList.size() + 1 : 0);
  }
  XUser::release();
  LocalDB::resetState();
  LocalDB::setStore(nullptr);
  RaceRunOptions::autoplay = false;
}

void BM_RaceFrame_Scale1(benchmark::State& s) { raceFrame(s, {1.f, 0}); }
void BM_RaceFrame_High(benchmark::State& s) { raceFrame(s, {0.9f, 0}); }
void BM_RaceFrame_Low(benchmark::State& s) { raceFrame(s, {0.5f, 4}); }
void BM_RaceFrame_HalfNoMsaa(benchmark::State& s) { raceFrame(s, {0.5f, 0}); }
void BM_RaceFrame_Scale1_NoMeshes(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Meshes); }
void BM_RaceFrame_Headless(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Window); }
void BM_RaceFrame_Harbour(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Nothing, "LV1_Harbour"); }
void BM_RaceFrame_Coast(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Nothing, "LV2_Coast"); }
void BM_RaceFrame_Pass(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Nothing, "LV2_Pass"); }
void BM_RaceFrame_Canyon(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Nothing, "LV3_Canyon"); }
void BM_RaceFrame_Neon(benchmark::State& s) { raceFrame(s, {1.f, 0}, Drop::Nothing, "LV3_Neon"); }

}  // namespace

BENCHMARK(BM_RaceFrame_Scale1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_High)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Low)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_HalfNoMsaa)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Scale1_NoMeshes)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Headless)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Harbour)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Coast)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Pass)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Canyon)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RaceFrame_Neon)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
