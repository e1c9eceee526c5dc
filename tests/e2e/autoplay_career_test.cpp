// A headless --autoplay career through the garage: it picks its races on the
// map and match screens by the career policy, spends its gold on upgrades and
// cars, earns the stars that open the second map and races there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace {

std::string run(const std::string& cmd, int& status) {
  testutil::GameRun r = testutil::runCommand(cmd);
  status = r.status;
  return r.output;
}

}  // namespace

TEST(AutoplayCareer, EarnsTheSecondMapByStarsAndRacesThere) {
  int status = 0;
  const std::string help = run(std::string(STREETLINE_BINARY) + " --help 2>&1", status);
  std::ifstream garage(std::string(STREETLINE_ASSETS_DIR) + "/scenes/Garage_new.json");
  const std::string scene((std::istreambuf_iterator<char>(garage)), std::istreambuf_iterator<char>());
  ASSERT_NE(help.find("--races"), std::string::npos);
  ASSERT_NE(scene.find("UISelectLevel"), std::string::npos);
  // Twenty races are too many for the sanitizer build; its suite samples races.
  if (std::getenv("STREETLINE_RACE_SAMPLE")) GTEST_SKIP() << "a whole career is left to the normal suite";

  const std::string dir = testutil::makeTempDir("autoplay-career").string();
  const std::string report = dir + "/career.jsonl";
  // Twenty races: the first map asks for 20 stars, a race gives up to 3.
  const std::string cmd = std::string(STREETLINE_BINARY) +
                          " --headless --autoplay --races 20 --seed 1 --frames 2000000" + " --report " +
                          report + " --profile " + dir + "/career.db 2>&1";
  const std::string out = run(cmd, status);
  ASSERT_EQ(status, 0) << out;
  std::vector<sl::Json> races;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) races.push_back(sl::Json::parse(line));
  ASSERT_FALSE(races.empty()) << out;
  int firstOnMap2 = -1, bought = 0;
  for (size_t i = 0; i < races.size(); ++i) {
    const sl::Json& r = races[i];
    for (const sl::Json& p : r["career"]["purchases"]) {
      const std::string line = p.get<std::string>();
      EXPECT_TRUE(line.rfind("buy car ", 0) == 0 || line.rfind("upgrade car ", 0) == 0) << line;
      ++bought;
    }
    if (firstOnMap2 < 0 && r["match"]["level"] == 2) firstOnMap2 = static_cast<int>(i);
  }
  ASSERT_GE(firstOnMap2, 1) << "no race on the second map in " << races.size() << " races";
  // The second map opened by stars (20), not by buying it.
  EXPECT_GE(races[static_cast<size_t>(firstOnMap2) - 1]["profile"]["stars"].get<int>(), 20);
  EXPECT_GT(bought, 0) << "the career never spent its gold";
}
