// Every match of every map level, raced by the real game headless under
// --autoplay on two seeds: each run exits 0 and appends one report line that
// lists every car once in positions 1..n, with finish times that fit the lap
// length and the cars' best possible speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "support/run_game.h"

namespace {

struct MatchRun {
  int level = 0, match = 0;
  uint64_t seed = 0;
  int status = -1;
  std::string output;
  std::vector<sl::Json> reports;
};

void race(MatchRun& r, const std::string& dir) {
  const std::string tag =
      std::to_string(r.level) + "_" + std::to_string(r.match) + "_" + std::to_string(r.seed);
  const std::string report = dir + "/report_" + tag + ".jsonl";
  std::filesystem::remove(report);
  // A frame cap far beyond any race keeps a stuck run from hanging the suite.
  testutil::GameRun run =
      testutil::runGame("--headless --autoplay --frames 90000 --match " + std::to_string(r.level) + ":" +
                        std::to_string(r.match) + " --seed " + std::to_string(r.seed) + " --report " +
                        report + " --profile " + dir + "/profile_" + tag + ".db");
  r.status = run.status;
  r.output = std::move(run.output);
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) r.reports.push_back(sl::Json::parse(line));
}

float lapLength(const std::string& track) {
  static std::map<std::string, float> lengths;
  if (auto it = lengths.find(track); it != lengths.end()) return it->second;
  sl::World w;
  auto* builder = w.createObject("Track")->addComponent<XTrackBuilder>();
  builder->build(track);
  return lengths[track] = builder->roadSystem()->getSplineLength();
}

// The fastest a car of the catalogue can go: every stat at its last level, nitro burning (km/h).
float bestSpeedKph(const sl::Json& cfg, int car) {
  const sl::Json& c = cfg["cars"][car];
  const float levels = static_cast<float>(c["upgradePrices"].size());
  return c["topSpeed"].get<float>() + cfg["topSpeedPerLevel"].get<float>() * levels +
         c["nosSpeed"].get<float>() + cfg["nosSpeedPerLevel"].get<float>() * levels;
}

void checkReport(const MatchRun& r, const sl::Json& cfg) {
  SCOPED_TRACE("match " + std::to_string(r.level) + ":" + std::to_string(r.match) + " seed " +
               std::to_string(r.seed));
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.reports.size(), 1u) << r.output;
  const sl::Json& rep = r.reports[0];
  const sl::Json& m = cfg["matchLevels"][r.level - 1]["matches"][r.match - 1];
  EXPECT_EQ(rep["match"]["level"], r.level);
  EXPECT_EQ(rep["match"]["match"], r.match);
  EXPECT_EQ(rep["match"]["scene"], m["scene"]);
  EXPECT_EQ(rep["match"]["type"], m["type"]);
  EXPECT_EQ(rep["match"]["laps"], m["lap"]);
  EXPECT_EQ(rep["seed"], r.seed);
  ASSERT_TRUE(rep["bonus"].is_object());
  const sl::Json& cars = rep["cars"];
  ASSERT_EQ(cars.size(), m["racers"].size() + 1);
  const bool elimination = m["type"] == "Elimination";
  const int laps = m["lap"];
  const float length = lapLength(m["scene"]);
  int players = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    const sl::Json& c = cars[i];
    EXPECT_EQ(c["position"], static_cast<int>(i) + 1);
    if (c["player"].get<bool>()) {
      ++players;
      if (!elimination) {
        EXPECT_EQ(c["laps"], laps) << "the race ends when the player completes its laps";
      }
      EXPECT_EQ(rep["bonus"]["flagLaps"], c["laps"]) << "the finish flag counts the player's laps";
    }
    if (c["time"].is_null() || elimination) continue;
    // Laps completed by the finish, at most the best speed and at least a crawl.
    const float t = c["time"];
    const float metres = length * laps;
    EXPECT_GT(t, metres / (bestSpeedKph(cfg, c["car"]) / 3.6f)) << c.dump();
    EXPECT_LT(t, metres / (40 / 3.6f)) << c.dump();
    if (i > 0 && !cars[i - 1]["time"].is_null()) {
      EXPECT_GE(t, cars[i - 1]["time"].get<float>()) << "finishers by their time";
    }
  }
  EXPECT_EQ(players, 1);
  // Every track has canisters on the racing line and obstacles the racers run into.
  const sl::Json& b = rep["bonus"];
  EXPECT_GT(b["pickups"].get<int>() + b["aiPickups"].get<int>(), 0) << b.dump();
  if (cars.size() > 1) {
    EXPECT_GT(b["cityBreakCount"].get<int>() + b["aiSmashes"].get<int>(), 0) << b.dump();
  }
  if (elimination) {
    // Knocked-out cars close the list; the player is out or the last one standing.
    int out = 0;
    for (const sl::Json& c : cars) out += c["eliminated"].get<bool>();
    EXPECT_GE(out, 1);
    EXPECT_TRUE(cars.back()["eliminated"].get<bool>());
  }
}

TEST(RaceMatches, EveryMatchRunsToItsResultsOnTwoSeeds) {
  const std::string dir = std::string(STREETLINE_TEST_TMP) + "/race_matches";
  std::filesystem::create_directories(dir);
  const sl::Json cfg = sl::Assets::loadJson("config/game.json");
  // The sanitizer build races a sample (STREETLINE_RACE_SAMPLE): seed 1 and
  // the first match of each match type; a race there is about ten times slower.
  const bool sample = std::getenv("STREETLINE_RACE_SAMPLE") != nullptr;
  std::vector<MatchRun> runs;
  std::vector<std::string> typesSeen;
  for (int l = 0; l < static_cast<int>(cfg["matchLevels"].size()); ++l) {
    for (int m = 0; m < static_cast<int>(cfg["matchLevels"][l]["matches"].size()); ++m) {
      const std::string type = cfg["matchLevels"][l]["matches"][m]["type"];
      const bool seen = std::find(typesSeen.begin(), typesSeen.end(), type) != typesSeen.end();
      if (sample && seen) continue;
      typesSeen.push_back(type);
      for (uint64_t seed : {1u, 2u}) {
        if (sample && seed != 1) continue;
        MatchRun r;
        r.level = l + 1;
        r.match = m + 1;
        r.seed = seed;
        runs.push_back(r);
      }
    }
  }
  // Two races at a time: CI has two cores.
  constexpr size_t kParallel = 2;
  for (size_t i = 0; i < runs.size(); i += kParallel) {
    std::vector<std::future<void>> batch;
    for (size_t k = i; k < std::min(runs.size(), i + kParallel); ++k)
      batch.push_back(std::async(std::launch::async, [&, k] { race(runs[k], dir); }));
    for (auto& f : batch) f.get();
  }
  for (const MatchRun& r : runs) checkReport(r, cfg);
}

TEST(RaceMatches, TheTutorialRunsLikeAnyMatch) {
  const std::string dir = std::string(STREETLINE_TEST_TMP) + "/race_matches";
  std::filesystem::create_directories(dir);
  const std::string report = dir + "/report_tutorial.jsonl";
  std::filesystem::remove(report);
  const std::string cmd = std::string(STREETLINE_BINARY) +
                          " --headless --autoplay --frames 90000 --match tutorial" + " --seed 4 --report " +
                          report + " --profile " + dir + "/profile_tutorial.db 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(report);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const sl::Json rep = sl::Json::parse(line);
  EXPECT_EQ(rep["match"]["level"], 0);
  EXPECT_EQ(rep["match"]["scene"], "LV1_01_City_Help");
  EXPECT_EQ(rep["cars"].size(), 3u);
}

TEST(RaceMatches, AReportThatCannotBeWrittenEndsTheRunWithStatusOne) {
  const std::string dir = std::string(STREETLINE_TEST_TMP) + "/race_matches";
  std::filesystem::create_directories(dir);
  // Refused before the race starts, in one line.
  const testutil::GameRun run =
      testutil::runGame("--headless --autoplay --frames 90000 --match 1:4 --seed 1 --report " + dir +
                        "/no/such/dir/r.jsonl --profile " + dir + "/profile_noreport.db");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("cannot write the race report"), std::string::npos) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

TEST(RaceMatches, AMatchThatDoesNotExistIsOneLineAndStatusTwo) {
  const std::string dir = std::string(STREETLINE_TEST_TMP) + "/race_matches";
  std::filesystem::create_directories(dir);
  for (const char* m : {"4:1", "1:11", "0:1", "1:x"}) {
    const testutil::GameRun run =
        testutil::runGame("--headless --frames 5 --profile " + dir + "/profile_bad.db --match " + m);
    EXPECT_EQ(run.status, 2) << m << ": " << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

}  // namespace
