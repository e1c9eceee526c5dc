// The first run: a fresh profile starts in the tutorial race, which --autoplay
// plays to its end step by step; finishing it clears the profile's tutorial
// flag without booking the race, so the next start stays in the garage.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/assets.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "support/run_game.h"

namespace {

int run(const std::string& args) { return testutil::runGame("--headless " + args).status; }

TEST(TutorialFirstRun, AFreshProfilePlaysTheTutorialOnceAndThenStaysInTheGarage) {
  const std::filesystem::path dir = std::filesystem::path(STREETLINE_TEST_TMP) / "tutorial_first_run";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string profile = (dir / "p.db").string();
  const std::filesystem::path report = dir / "r.jsonl";
  // A frame cap far beyond the tutorial keeps a stuck step from hanging the suite.
  ASSERT_EQ(run("--autoplay --frames 20000 --seed 5 --profile " + profile + " --report " + report.string()),
            0);
  std::ifstream in(report);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << "no race was played";
  const sl::Json rep = sl::Json::parse(line);
  EXPECT_EQ(rep["match"]["scene"], "LV1_01_City_Help");
  EXPECT_EQ(rep["match"]["level"], 0);
  EXPECT_GE(rep["bonus"]["perfectNitroCount"].get<int>(), 1) << "the perfect-nitro step was answered";
  {
    auto store = sl::PrefStore::open(profile);
    EXPECT_EQ(store->getInt(LocalDB::FORCE_GUIDE, 1), 0) << "finishing the tutorial clears its flag";
    LocalDB::setStore(store.get());
    EXPECT_EQ(LocalDB::getSubLevelStar(0, 0), 0) << "the tutorial books no stars";
    EXPECT_EQ(LocalDB::getLevelBestTime(0, 0), 0) << "nor a record time";
    EXPECT_FALSE(store->hasKey(LocalDB::TOTAL_STAR) && store->getInt(LocalDB::TOTAL_STAR) != 0);
    LocalDB::setStore(nullptr);
  }
  // The next start is the garage: no race within a few seconds.
  std::filesystem::remove(report);
  ASSERT_EQ(run("--autoplay --frames 600 --profile " + profile + " --report " + report.string()), 0);
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
