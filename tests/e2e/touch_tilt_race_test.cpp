// A whole race played with the phone's controls alone, through the real game
// headless at 1280 x 720: one input script taps the touch set's buttons, the
// other picks the tilt controls on the HUD and then only tilts. Each race must
// end and be booked, and the car must have turned both ways, which only the
// script's touches or tilts can make it do (no autoplay driver).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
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
  float minSteer = 0, maxSteer = 0;  // degrees, from the telemetry
};

void play(PhoneRace& r, const std::filesystem::path& dir) {
  const std::string tag = r.script.substr(0, r.script.find('.'));
  const std::string report = (dir / (tag + ".jsonl")).string(), telemetry = (dir / (tag + ".csv")).string();
  // The frame cap (200 s) is the "never ends" guard: the races take about 165 s.
  const std::string cmd = std::string(STREETLINE_BINARY) + " --headless --match 1:4 --frames 12000 --seed 5" +
                          " --input-script " + STREETLINE_ASSETS_DIR "/../tests/e2e/data/" + r.script +
                          " --report " + report + " --telemetry " + telemetry + " --profile " +
                          (dir / (tag + ".db")).string() + " > " + (dir / (tag + ".log")).string() + " 2>&1";
  const int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) r.reports.push_back(sl::Json::parse(line));
  std::ifstream csv(telemetry);
  std::string line;
  std::getline(csv, line);  // the header; steer_angle is the eighth column
  while (std::getline(csv, line)) {
    std::stringstream s(line);
    std::string cell;
    for (int i = 0; i < 8 && std::getline(s, cell, ','); ++i) {
    }
    const float a = std::strtof(cell.c_str(), nullptr);
    r.minSteer = std::min(r.minSteer, a);
    r.maxSteer = std::max(r.maxSteer, a);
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
    EXPECT_LT(r.minSteer, -5) << "the car never turned left";
    EXPECT_GT(r.maxSteer, 5) << "the car never turned right";
  }
  std::filesystem::remove_all(dir);
}
