// What booking a race result costs the profile: about 50 keys written, then
// save() (commit and disk sync). Raw store writes to a file and to memory (the
// ratio is the price of durability), the end-of-frame commit, and the same
// booking made through LocalDB with missions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRaceKeys = 50;

fs::path benchDir() {
  fs::path d = fs::temp_directory_path() / ("streetline-bench-profile-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::vector<std::string> raceKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kRaceKeys; ++i) keys.push_back("AchieveDriftDistance" + std::to_string(i));
  return keys;
}

void writeRace(sl::PrefStore& s, const std::vector<std::string>& keys, int n) {
  for (int i = 0; i < kRaceKeys; ++i) s.setInt(keys[i], n + i);
}

void BM_RaceResultWritesAndSave(benchmark::State& state) {
  fs::path dir = benchDir();
  auto store = sl::PrefStore::open(dir / "profile.db");
  auto keys = raceKeys();
  int n = 0;
  for (auto _ : state) {
    writeRace(*store, keys, ++n);
    if (!store->save()) state.SkipWithError("save failed");
  }
  state.counters["keys"] = kRaceKeys;
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_RaceResultWritesAndSave)->Unit(benchmark::kMicrosecond);

// The end of every frame: what the profile's commit costs when the frame
// changed nothing, one key, or a race result's worth of keys (no disk sync).
void BM_FrameFlush(benchmark::State& state) {
  fs::path dir = benchDir();
  auto store = sl::PrefStore::open(dir / "profile.db");
  auto keys = raceKeys();
  const int changed = static_cast<int>(state.range(0));
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (int i = 0; i < changed; ++i) store->setInt(keys[i], n + i);
    if (!store->flush()) state.SkipWithError("flush failed");
  }
  state.counters["keys"] = changed;
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_FrameFlush)->Arg(0)->Arg(1)->Arg(kRaceKeys)->Unit(benchmark::kMicrosecond);

void BM_RaceResultWritesInMemory(benchmark::State& state) {
  auto store = sl::PrefStore::inMemory();
  auto keys = raceKeys();
  int n = 0;
  for (auto _ : state) writeRace(*store, keys, ++n);
  state.counters["keys"] = kRaceKeys;
}
BENCHMARK(BM_RaceResultWritesInMemory)->Unit(benchmark::kMicrosecond);

// Missions advanced the way the global object does: the day's four tasks, then
// every achievement of the type.
class MissionHooks : public SilentProfileHooks {
 public:
  int writes = 0;
  void advanceMission(MissionType t, int n) override {
    const auto& cfg = *XGameConfigs::instance;
    for (int i = 0; i < 4; ++i)
      if (cfg.dailyTasks[i].type == t) add(t, MissionContentType::Task, i, n);
    for (size_t i = 0; i < cfg.achievements.size(); ++i)
      if (cfg.achievements[i].type == t) add(t, MissionContentType::Achieve, static_cast<int>(i), n);
  }

 private:
  void add(MissionType t, MissionContentType c, int i, int n) {
    LocalDB::updateMissionProgress(t, c, i, n);
    ++writes;
  }
};

// A first-place classic result as the results dialog books it.
void bookRace(MissionHooks& hooks, int n) {
  LocalDB::updateGold(800);
  hooks.advanceMission(MissionType::Rank1st, 1);
  LocalDB::updateSubLevelStar(0, n % 10, 3);
  LocalDB::updateLevelBestTime(0, n % 10, 90.0f - static_cast<float>(n % 50));
  hooks.advanceMission(MissionType::TotalMatch, 1);
  LocalDB::updateCarReducedMaintainNum(0, 10);
  hooks.advanceMission(MissionType::Classic, 1);
  hooks.advanceMission(MissionType::DriftDistance, 120);
  hooks.advanceMission(MissionType::FlyTime, 2);
  hooks.advanceMission(MissionType::BrushPast, 3);
  hooks.advanceMission(MissionType::SafeDrive, 1);
  LocalDB::updateLastPlaySubLv(0, n % 10);
  LocalDB::updateLastPlayBigLv(0);
  LocalDB::save();
}

void BM_LocalDBRaceBooking(benchmark::State& state) {
  XGameConfigs cfg;
  cfg.load();
  cfg.addSalt();
  XGameConfigs::instance = &cfg;
  fs::path dir = benchDir();
  auto store = sl::PrefStore::open(dir / "profile.db");
  MissionHooks hooks;
  LocalDB::setStore(store.get());
  LocalDB::setHooks(&hooks);
  LocalDB::resetState();
  LocalDB::init();
  int n = 0;
  for (auto _ : state) bookRace(hooks, ++n);
  state.counters["mission_writes"] = benchmark::Counter(hooks.writes, benchmark::Counter::kAvgIterations);
  LocalDB::setStore(nullptr);
  LocalDB::setHooks(nullptr);
  XGameConfigs::instance = nullptr;
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_LocalDBRaceBooking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
