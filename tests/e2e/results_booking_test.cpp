// The first match of each match type, raced headless under --autoplay on a
// profile that owns its car: afterwards the profile holds the stars, best
// time, gold, wear and mission progress the report says the rating booked,
// and a second run of a match keeps the better stars and time. The sanitizer
// build races the first match only.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "support/temp_assets.h"

namespace {

constexpr float kStartGold = 1000;

struct BookedRun {
  int match = 0;  // of map level 1, from 1
  uint64_t seed = 1;
  int status = -1;
  std::vector<sl::Json> reports;
};

void race(BookedRun& r, const std::filesystem::path& profile, const std::filesystem::path& report) {
  const std::string cmd =
      std::string("\"") + STREETLINE_BINARY +
      "\" --headless --autoplay --no-ads --frames 90000 --match 1:" + std::to_string(r.match) + " --seed " +
      std::to_string(r.seed) + " --report \"" + report.string() + "\" --profile \"" + profile.string() +
      "\" >/dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.reports.clear();
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) r.reports.push_back(sl::Json::parse(line));
}

// A profile whose current car (0) is the player's own, with known gold.
void ownCar(const std::filesystem::path& profile) {
  auto store = sl::PrefStore::open(profile);
  store->setInt(LocalDB::key(LocalDB::CAR_UNLOCKED, 0), 1);
  store->setFloat(LocalDB::GOLD, kStartGold + LocalDB::SALT);
  store->flush();
}

std::vector<int> dayTasks(sl::PrefStore& store) {
  std::vector<int> idx;
  std::stringstream s(store.getString(LocalDB::DAY_TASK_DATA));
  for (std::string part; std::getline(s, part, ',');) idx.push_back(std::stoi(part));
  return idx;
}

// Every mission of each type the report lists holds exactly that advance.
void checkMissions(sl::PrefStore& store, const sl::Json& missions, const sl::Json& cfg) {
  const std::vector<int> tasks = dayTasks(store);
  for (const auto& [name, n] : missions.items()) {
    const MissionType type = *parseMissionType(name);
    int checked = 0;
    for (size_t i = 0; i < cfg["achievements"].size(); ++i)
      if (cfg["achievements"][i]["type"] == name) {
        EXPECT_EQ(
            store.getInt(LocalDB::missionProgressKey(type, MissionContentType::Achieve, static_cast<int>(i))),
            n.get<int>())
            << name;
        ++checked;
      }
    for (int i : tasks)
      if (cfg["dailyTasks"][i]["type"] == name) {
        EXPECT_EQ(store.getInt(LocalDB::missionProgressKey(type, MissionContentType::Task, i)), n.get<int>())
            << name;
        ++checked;
      }
    EXPECT_GT(checked, 0) << name << " has no mission to check";
  }
}

float playerTime(const sl::Json& report) {
  for (const sl::Json& c : report["cars"])
    if (c["player"].get<bool>()) return c["time"].get<float>();
  return 0;
}

}  // namespace

TEST(ResultsBooking, EachMatchTypeBooksWhatTheReportSays) {
  const std::filesystem::path dir = testutil::makeTempDir("results_booking");
  const sl::Json cfg = sl::Assets::loadJson("config/game.json");
  // The sanitizer build (STREETLINE_RACE_SAMPLE) books the classic race alone:
  // a sanitized race is about ten times slower, and the rules are unit-tested.
  const bool sample = std::getenv("STREETLINE_RACE_SAMPLE") != nullptr;
  const int matches = sample ? 1 : 5;
  std::vector<BookedRun> runs(matches);
  std::vector<std::future<void>> jobs;
  for (int m = 1; m <= matches; ++m) {
    BookedRun& r = runs[m - 1];
    r.match = m;
    const auto profile = dir / ("p" + std::to_string(m) + ".db");
    ownCar(profile);
    jobs.push_back(std::async(std::launch::async, [&r, profile, dir, m] {
      race(r, profile, dir / ("r" + std::to_string(m) + ".jsonl"));
    }));
  }
  for (auto& j : jobs) j.get();

  std::vector<std::string> types;
  for (const BookedRun& r : runs) {
    SCOPED_TRACE("match 1:" + std::to_string(r.match));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.reports.size(), 1u);
    const sl::Json& rep = r.reports[0];
    ASSERT_TRUE(rep.contains("booked")) << rep.dump();
    const sl::Json& b = rep["booked"];
    types.push_back(rep["match"]["type"]);
    auto store = sl::PrefStore::open(dir / ("p" + std::to_string(r.match) + ".db"));
    const int sub = r.match - 1;
    EXPECT_EQ(store->getInt(LocalDB::key(LocalDB::SUB_LEVEL_STAR, 0, sub)), b["stars"].get<int>());
    EXPECT_FLOAT_EQ(store->getFloat(LocalDB::key(LocalDB::BEST_TIME, 0, sub)), b["best_after"].get<float>());
    EXPECT_GT(b["best_after"].get<float>(), 0);
    // The autoplay garage collects the login gift before the race (the report's "collected").
    const float collectedGold = rep["collected"]["gold"].get<float>();
    EXPECT_FLOAT_EQ(store->getFloat(LocalDB::GOLD) - LocalDB::SALT,
                    kStartGold + collectedGold + b["coins"].get<float>());
    EXPECT_EQ(b["coins"], b["score"]) << "no VIP level";
    EXPECT_EQ(store->getInt(LocalDB::key(LocalDB::CAR_MAINTAIN_NUM, 0)), b["wear"].get<int>());
    EXPECT_GE(b["wear"].get<int>(), 10);
    EXPECT_EQ(b["missions"]["TotalMatch"], 1);
    checkMissions(*store, b["missions"], cfg);
  }
  std::sort(types.begin(), types.end());
  if (!sample) {
    EXPECT_EQ(types,
              (std::vector<std::string>{"Classic", "Elimination", "OneVsOne", "TestDrive", "TimeTrail"}));
  }

  // The same classic race again, on another seed: the profile keeps the better of the two.
  BookedRun again = runs[0];
  again.seed = 7;
  race(again, dir / "p1.db", dir / "r1.jsonl");
  ASSERT_EQ(again.status, 0);
  ASSERT_EQ(again.reports.size(), 2u);
  const sl::Json& first = again.reports[0]["booked"];
  const sl::Json& second = again.reports[1]["booked"];
  EXPECT_FLOAT_EQ(second["best_before"].get<float>(), first["best_after"].get<float>());
  EXPECT_FLOAT_EQ(second["best_after"].get<float>(),
                  std::min(first["best_after"].get<float>(), playerTime(again.reports[1])));
  auto store = sl::PrefStore::open(dir / "p1.db");
  EXPECT_FLOAT_EQ(store->getFloat(LocalDB::key(LocalDB::BEST_TIME, 0, 0)), second["best_after"].get<float>());
  EXPECT_EQ(store->getInt(LocalDB::key(LocalDB::SUB_LEVEL_STAR, 0, 0)),
            std::max(first["stars"].get<int>(), second["stars"].get<int>()));
  EXPECT_EQ(store->getInt(LocalDB::key(LocalDB::CAR_MAINTAIN_NUM, 0)), second["wear"].get<int>());
  EXPECT_GE(second["wear"].get<int>(), first["wear"].get<int>()) << "wear adds up to the repair mark";
}
