// A career played by the game itself: on a fresh profile, --autoplay --races 5
// plays the tutorial, then four races started from the garage, writes one
// report line per race with the profile after it, and exits 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace {

TEST(GarageCareer, AutoplayPlaysTheTutorialThenRacesFromTheGarage) {
  const auto dir = testutil::makeTempDir("garage-career");
  const std::string report = (dir / "career.jsonl").string();
  // The sanitizer tree, ten times slower, plays two races from the garage.
  const size_t races = std::getenv("STREETLINE_RACE_SAMPLE") ? 3 : 5;
  const testutil::GameRun run =
      testutil::runGame("--headless --seed 4 --autoplay --races " + std::to_string(races) + " --profile " +
                        (dir / "p.db").string() + " --report " + report);
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string& out = run.output;
  std::ifstream in(report);
  std::vector<sl::Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(sl::Json::parse(line));
  ASSERT_EQ(lines.size(), races) << out;
  EXPECT_EQ(lines[0]["match"]["level"], 0);  // the tutorial first
  for (size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(lines[i]["match"]["level"].get<int>(), 1);  // then matches of the map levels
    const sl::Json& profile = lines[i]["profile"];
    ASSERT_TRUE(profile.is_object());
    for (const char* key : {"gold", "diamonds", "stars", "car"}) EXPECT_TRUE(profile[key].is_number()) << key;
    ASSERT_TRUE(profile["cars"].is_array());
    EXPECT_EQ(profile["cars"][0], 0);  // the first car is always owned
    const int car = profile["car"];
    bool owned = false;
    for (const auto& c : profile["cars"]) owned = owned || c.get<int>() == car;
    EXPECT_TRUE(owned) << "the current car is one the player owns";
  }
}

}  // namespace
