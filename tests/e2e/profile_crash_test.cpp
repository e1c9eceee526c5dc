// The real game and its profile file: killed with SIGKILL at random moments it
// loses at most the frame in progress; stopped with SIGTERM or SIGINT it exits
// cleanly having saved; a second game on the same profile is refused in one
// line and changes nothing. The "ProfileTest" scene runs the start-up (day
// tasks, the day) and a ProfileTicker that writes the frame number every frame
// and prints the last number the file holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/config/game_configs.h"
#include "dialogs/reward_ticker.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::string out;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// The game, its stdout and stderr going to files.
struct Game {
  pid_t pid = -1;
  fs::path out, err;
};

Game start(const fs::path& profile, const fs::path& dir, const std::string& name, int frames = -1,
           const std::string& scene = "ProfileTest") {
  Game g{-1, dir / (name + ".out"), dir / (name + ".err")};
  std::vector<std::string> args = {STREETLINE_BINARY, "--headless",    "--scene", scene,
                                   "--profile",       profile.string()};
  if (frames >= 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
  // Emptied before the child starts, so nothing of an earlier run is read as this one's.
  int out = ::open(g.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = ::open(g.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  g.pid = fork();
  if (g.pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  close(err);
  return g;
}

// The last whole number the ticker printed: what the file holds at least.
int lastCommitted(const Game& g) {
  std::string text = readAll(g.out);
  size_t end = text.rfind('\n');
  if (end == std::string::npos) return 0;
  size_t begin = text.rfind('\n', end - 1);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return std::stoi(text.substr(begin, end - begin));
}

// Waits until the start-up writes are committed (the first number is out);
// false when the game ended first.
bool waitForStartUp(const Game& g) {
  while (lastCommitted(g) == 0) {
    int status = 0;
    if (waitpid(g.pid, &status, WNOHANG) == g.pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int waitExit(const Game& g) {
  int status = 0;
  waitpid(g.pid, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

size_t damagedFiles(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".damaged-") != std::string::npos;
  return n;
}

// The start-up's writes and a whole frame's pair of tick values.
void expectStartUpAndTick(const fs::path& profile, int atLeast, int atMost) {
  ASSERT_EQ(sl::PrefStore::integrityCheck(profile), "ok");
  auto s = sl::PrefStore::open(profile);
  ASSERT_EQ(s->openResult(), sl::PrefStore::OpenResult::Opened) << s->notice();
  EXPECT_EQ(s->getString("DayTskIdx").rfind("0,1,", 0), 0u) << s->getString("DayTskIdx");
  EXPECT_NE(s->getString("LastDay", "0,0"), "0,0");
  int tick = s->getInt("TickFrame");
  EXPECT_GE(tick, atLeast);
  EXPECT_LE(tick, atMost);
  EXPECT_EQ(s->getInt("TickEcho"), tick) << "a frame's writes are one transaction";
}

}  // namespace

TEST(ProfileCrash, SigkillAtRandomMomentsLosesAtMostTheFrameInProgress) {
  fs::path dir = testutil::makeTempDir("profile-kill");
  fs::path profile = dir / "profile.db";
  std::mt19937 rng(20261224);
  for (int kill = 0; kill < 15; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    Game g = start(profile, dir, "game");
    ASSERT_GT(g.pid, 0);
    ASSERT_TRUE(waitForStartUp(g)) << readAll(g.err);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(rng)));
    ::kill(g.pid, SIGKILL);
    ASSERT_EQ(waitExit(g), -SIGKILL);
    // The number printed last was committed; the frame after it may have been too.
    int committed = lastCommitted(g);
    expectStartUpAndTick(profile, committed, committed + 1);
    EXPECT_EQ(damagedFiles(dir), 0u) << "a killed game never leaves a damaged profile";
  }
}

TEST(ProfileCrash, SigtermAndSigintEndTheRunCleanlyHavingSaved) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    fs::path dir = testutil::makeTempDir("profile-term");
    fs::path profile = dir / "profile.db";
    Game g = start(profile, dir, "game");
    ASSERT_TRUE(waitForStartUp(g)) << readAll(g.err);
    ::kill(g.pid, sig);
    EXPECT_EQ(waitExit(g), 0) << readAll(g.err);
    EXPECT_EQ(readAll(g.err), "");
    // The frame the signal came in ran to its end and was saved.
    int committed = lastCommitted(g);
    expectStartUpAndTick(profile, committed + 1, committed + 2);
  }
}

TEST(ProfileTwoGames, TheSecondGameIsRefusedInOneLineAndChangesNothing) {
  fs::path dir = testutil::makeTempDir("profile-two");
  fs::path profile = dir / "profile.db";
  Game first = start(profile, dir, "first");
  ASSERT_TRUE(waitForStartUp(first)) << readAll(first.err);

  Game second = start(profile, dir, "second", 30);
  EXPECT_EQ(waitExit(second), 1);
  std::string said = readAll(second.err);
  EXPECT_EQ(said.rfind("streetline: profile " + profile.string() + " is in use", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(readAll(second.out), "") << "the refused game never ran a frame";

  // The first game kept writing all along and still saves on its way out.
  ::kill(first.pid, SIGTERM);
  ASSERT_EQ(waitExit(first), 0) << readAll(first.err);
  int committed = lastCommitted(first);
  expectStartUpAndTick(profile, committed + 1, committed + 2);
  EXPECT_EQ(damagedFiles(dir), 0u);

  // Once the first game is gone, the profile is free again.
  Game again = start(profile, dir, "again", 30);
  EXPECT_EQ(waitExit(again), 0) << readAll(again.err);
  expectStartUpAndTick(profile, 30, 30);
}

namespace {

// What RewardTicker's first `frames` frames leave in the profile, worked out
// the same way: the login gift of day 1, one exchange a frame while the
// diamonds last, and achievement f completed and collected in frame f.
void expectRewardsOfFrames(const sl::PrefStore& s, int frames) {
  XGameConfigs cfg;
  cfg.loadFromJson(sl::Assets::loadJson("config/game.json"), "config/game.json");
  int64_t gold = 500, diamonds = RewardTicker::kStartDiamonds;
  const int n = static_cast<int>(cfg.achievements.size());
  for (int f = 0; f < frames; ++f) {
    if (diamonds >= 25) {
      diamonds -= 25;
      gold += 2500;
    }
    if (f < n)
      (cfg.achievements[f].reward.priceType == PriceType::Gold ? gold : diamonds) +=
          static_cast<int64_t>(cfg.achievements[f].reward.price);
  }
  EXPECT_EQ(static_cast<int64_t>(s.getFloat(LocalDB::GOLD, 0)) - SALT, gold);
  EXPECT_EQ(static_cast<int64_t>(s.getFloat(LocalDB::DIAMOND, 0)) - SALT, diamonds);
  EXPECT_EQ(s.getInt(LocalDB::LOGIN_DAY, 1), 2) << "the login gift is kept";
  for (int i = 0; i < n; ++i) {
    const std::string key =
        LocalDB::missionRewardKey(cfg.achievements[i].type, MissionContentType::Achieve, i);
    EXPECT_EQ(s.getInt(key, 0), i < frames ? 1 : 0) << key;
  }
}

}  // namespace

TEST(ProfileCrash, SigkillKeepsEveryCollectedRewardAndExchange) {
  std::mt19937 rng(20261225);
  for (int kill = 0; kill < 10; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    fs::path dir = testutil::makeTempDir("reward-kill");
    fs::path profile = dir / "profile.db";
    Game g = start(profile, dir, "game", -1, "RewardCrashTest");
    ASSERT_GT(g.pid, 0);
    ASSERT_TRUE(waitForStartUp(g)) << readAll(g.err);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(rng)));
    ::kill(g.pid, SIGKILL);
    ASSERT_EQ(waitExit(g), -SIGKILL);
    const int committed = lastCommitted(g);
    ASSERT_EQ(sl::PrefStore::integrityCheck(profile), "ok");
    auto s = sl::PrefStore::open(profile);
    ASSERT_EQ(s->openResult(), sl::PrefStore::OpenResult::Opened) << s->notice();
    const int frames = s->getInt(RewardTicker::FRAME_KEY);
    EXPECT_GE(frames, committed);
    EXPECT_LE(frames, committed + 1);
    expectRewardsOfFrames(*s, frames);
  }
}
