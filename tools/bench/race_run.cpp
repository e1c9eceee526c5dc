// A whole race, headless: the race director on a real track with six racing
// cars (the player's under --autoplay, five AI racers) and four traffic cars,
// through the count-down, the laps, the ranking and the AI drivers to game
// over. Prints how many times faster than real time it runs on one core
// (frames of 1/60 s), set-up and track build excluded.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/register_components.h"
#include "core/global/xglobal.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/ai/ai_car.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "race/track/track_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr long kMaxFrames = 60 * 600;  // a race that never ends stops here

struct Race {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world = std::make_unique<sl::World>();
  RaceScene* race = nullptr;

  explicit Race(const char* track) {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    RaceRunOptions::autoplay = true;
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    sl::SceneObject* global = world->createObject("XGlobal");
    global->addComponent<XGlobal>();
    global->addComponent<XGamePrefabs>()->obstacleAiCar = {"Traffic00", "Traffic01", "Traffic02"};
    LocalDB::updateForceGuide(false);
    XGameConfigs::Match m;
    m.type = MatchType::Classic;
    m.scene = track;
    m.lap = 2;
    m.playerStartIdx = 0;
    for (int i = 0; i < 5; ++i) {
      XGameConfigs::Racer r;
      r.name = "Racer";
      r.carIndex = i % 3;
      r.performance = 215;
      m.racers.push_back(r);
    }
    m.obstacleAiCars.resize(4);
    XGlobal::instance->curCfgMatch = m;
    world->createObject("Track")->addComponent<XTrackBuilder>()->build(track);
    race = world->createObject("RaceScene")->addComponent<RaceScene>();
  }
  ~Race() {
    world.reset();
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    RaceRunOptions::autoplay = false;
  }
};

void BM_WholeRace(benchmark::State& state) {
  double gameSeconds = 0;
  size_t traffic = 0, awake = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto r = std::make_unique<Race>("LV1_City");
    traffic = r->race->obstacleAiCars.size();
    r->race->StartRacing();
    state.ResumeTiming();
    long frames = 0;
    while (!GameUI::levelComplete && frames < kMaxFrames) {
      r->world->frame(kFrame);
      ++frames;
    }
    gameSeconds += frames * kFrame;
    awake = 0;
    for (const auto& t : r->race->obstacleAiCars) awake += t && t->actived;
    state.PauseTiming();
    r.reset();
    state.ResumeTiming();
  }
  state.counters["race_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["traffic"] = static_cast<double>(traffic);
  state.counters["traffic_driving"] = static_cast<double>(awake);  // at the end
  // Simulated seconds per second of one core.
  state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
