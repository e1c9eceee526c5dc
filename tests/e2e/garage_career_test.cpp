// A career played by the game itself: on a fresh profile, --autoplay --races 5
// plays the tutorial, then four races started from the garage, writes one
// report line per race with the profile after it, and exits 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "support/temp_assets.h"

namespace {

TEST(GarageCareer, AutoplayPlaysTheTutorialThenRacesFromTheGarage) {
  const auto dir = testutil::makeTempDir("garage-career");
  const std::string report = (dir / "career.jsonl").string();
  const std::string cmd = std::string(STREETLINE_BINARY) +
                          " --headless --seed 4 --autoplay --races 5 --profile " + (dir / "p.db").string() +
                          " --report " + report + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int st = pclose(p);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << out;
  std::ifstream in(report);
  std::vector<sl::Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(sl::Json::parse(line));
  ASSERT_EQ(lines.size(), 5u) << out;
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
