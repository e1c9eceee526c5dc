// The real game started headless on a fresh profile: it runs its frames, exits
// cleanly and leaves the day's tasks and the day it saw in the profile.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/prefs/pref_store.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace {

TEST(CoreStartup, FreshProfileGetsTheDayTasksAndTheDay) {
  std::filesystem::path dir = testutil::makeTempDir("startup");
  std::filesystem::path profile = dir / "profile.db";
  ASSERT_EQ(
      testutil::runGame("--headless --frames 60 --seed 3 --profile \"" + profile.string() + "\"").status, 0);
  ASSERT_TRUE(std::filesystem::exists(profile));

  auto store = sl::PrefStore::open(profile);
  std::string tasks = store->getString("DayTskIdx");
  EXPECT_EQ(tasks.rfind("0,1,", 0), 0u) << tasks;
  EXPECT_TRUE(store->hasKey("LastDay"));
  EXPECT_NE(store->getString("LastDay"), "0,0");

  // A second start on the same day brings the same tasks back.
  const std::string day = store->getString("LastDay");
  store.reset();
  ASSERT_EQ(
      testutil::runGame("--headless --frames 10 --seed 4 --profile \"" + profile.string() + "\"").status, 0);
  store = sl::PrefStore::open(profile);
  if (store->getString("LastDay") == day) {  // unless midnight fell between the runs
    EXPECT_EQ(store->getString("DayTskIdx"), tasks);
  }
}

}  // namespace
