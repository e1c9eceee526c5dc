// A whole race played with the phone's controls alone, through the real game
// headless at 1280 x 720: one input script taps the touch set's buttons, the
// other picks the tilt controls on the HUD and then only tilts. Each race must
// end and be booked, and the car must have turned both ways, which only the
// script's touches or tilts can make it do (no autoplay driver). The scripts
// drive the lap (tools/gen_phone_race_scripts.py grows them against the game),
// so the game's blocked-car recovery never has to put the car back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace {

struct PhoneRace {
  std::string script;  // under tests/e2e/data/
  int status = -1;
  std::vector<sl::Json> reports;
  float minSteer = 0, maxSteer = 0;  // degrees, from the telemetry, during the race
  int resets = 0;                    // the car jumped: a recovery put it back on the road
};

// A step longer than any car drives in one physics step (5 m is 900 km/h).
constexpr float kJump = 5;
constexpr float kTurned = 1.5f;  // degrees of steer that only a touch or a tilt gives

void play(PhoneRace& r, const std::filesystem::path& dir) {
  const std::string tag = r.script.substr(0, r.script.find('.'));
  const std::string report = (dir / (tag + ".jsonl")).string(), telemetry = (dir / (tag + ".csv")).string();
  // The frame cap (140 s) is the "never ends" guard: the races take 78 and 97 s.
  const std::string cmd = std::string(STREETLINE_BINARY) + " --headless --match 1:4 --frames 8400 --seed 5" +
                          " --input-script " + STREETLINE_ASSETS_DIR "/../tests/e2e/data/" + r.script +
                          " --report " + report + " --telemetry " + telemetry + " --profile " +
                          (dir / (tag + ".db")).string() + " > " + (dir / (tag + ".log")).string() + " 2>&1";
  const int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) r.reports.push_back(sl::Json::parse(line));
  struct Row {
    float t, x, z, kph, steer;
  };
  std::vector<Row> rows;
  std::ifstream csv(telemetry);
  std::string line;
  std::getline(csv, line);  // the header: t,x,y,z,speed_kph,state,car_angle,steer_angle,...
  while (std::getline(csv, line)) {
    std::stringstream s(line);
    std::string cell;
    float col[8] = {};
    for (int i = 0; i < 8 && std::getline(s, cell, ','); ++i) col[i] = std::strtof(cell.c_str(), nullptr);
    rows.push_back({col[0], col[1], col[3], col[4], col[7]});
  }
  // The race's rows only: from the car's first move off the grid (after it
  // settles on its wheels) to the finish, after which the AI drives it.
  if (r.reports.size() != 1 || !r.reports[0]["cars"][0]["time"].is_number()) return;
  const float raceTime = r.reports[0]["cars"][0]["time"].get<float>();
  auto go = std::find_if(rows.begin(), rows.end(), [](const Row& w) { return w.t > 1 && w.kph > 1; });
  if (go == rows.end()) return;
  for (auto w = go; w != rows.end() && w->t <= go->t + raceTime; ++w) {
    if (w != go && std::hypot(w->x - (w - 1)->x, w->z - (w - 1)->z) > kJump) ++r.resets;
    r.minSteer = std::min(r.minSteer, w->steer);
    r.maxSteer = std::max(r.maxSteer, w->steer);
  }
}

}  // namespace

TEST(PhoneControls, ATouchOnlyAndATiltOnlyRaceBothFinish) {
  const auto dir = std::filesystem::temp_directory_path() / ("sl_phone_race_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The sanitizer tree (STREETLINE_RACE_SAMPLE set) races ten times slower:
  // there the touch race alone keeps CI within its budget.
  const bool sample = std::getenv("STREETLINE_RACE_SAMPLE") != nullptr;
  std::vector<PhoneRace> races(sample ? 1 : 2);
  races[0].script = "touch_only_race.json";
  if (!sample) races[1].script = "tilt_only_race.json";
  std::vector<std::future<void>> runs;
  for (PhoneRace& r : races) runs.push_back(std::async(std::launch::async, [&r, &dir] { play(r, dir); }));
  for (auto& f : runs) f.get();
  for (const PhoneRace& r : races) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.reports.size(), 1u) << "the race never ended within the frame cap";
    const sl::Json& line = r.reports[0];
    ASSERT_EQ(line["cars"].size(), 1u);  // a time trial: the player alone
    EXPECT_TRUE(line["cars"][0]["player"].get<bool>());
    EXPECT_TRUE(line["cars"][0]["time"].is_number()) << "the player did not finish";
    EXPECT_EQ(line["cars"][0]["laps"], 1);
    EXPECT_TRUE(line.contains("booked"));
    EXPECT_EQ(line["nan"], 0);
    EXPECT_LT(line["stuck"].get<float>(), 5);
    // Untouched, the wheels stay straight; the lap's bends at speed take a few degrees.
    EXPECT_LT(r.minSteer, -kTurned) << "the car never turned left";
    EXPECT_GT(r.maxSteer, kTurned) << "the car never turned right";
    EXPECT_EQ(r.resets, 0) << "the blocked-car recovery put the car back on the road";
  }
  std::filesystem::remove_all(dir);
}
