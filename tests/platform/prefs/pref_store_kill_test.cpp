// Crash safety: a child process writes batches and saves them in a loop and is
// killed with SIGKILL at random moments; after every kill the profile must open
// cleanly, pass SQLite's integrity check and hold exactly one whole saved batch,
// at least as new as the last one the child reported saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "platform/prefs/pref_store.h"
#include "prefs_test_util.h"

using sl::PrefStore;
namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 40;      // integer keys per batch, besides the float, string and odd keys
constexpr int kKills = 40;     // processes killed per test run
constexpr int kMaxRunMs = 60;  // a child lives 0..kMaxRunMs after it starts writing
const char* kDbEnv = "SL_PREFS_KILL_DB";
const char* kFdEnv = "SL_PREFS_KILL_FD";

std::string intKey(int i) { return "k" + std::to_string(i); }

// One batch: every key holds the round number; "odd" exists on odd rounds only.
void writeBatch(PrefStore& s, int round) {
  for (int i = 0; i < kKeys; ++i) s.setInt(intKey(i), round);
  s.setFloat("f", round * 0.5f);
  s.setString("s", "round-" + std::to_string(round));
  if (round % 2) {
    s.setInt("odd", round);
  } else {
    s.deleteKey("odd");
  }
  s.setInt("round", round);
}

// The batch in the file must be whole: all keys from the same round.
::testing::AssertionResult batchIsWhole(const PrefStore& s, int round) {
  for (int i = 0; i < kKeys; ++i)
    if (s.getInt(intKey(i), -1) != round)
      return ::testing::AssertionFailure()
             << intKey(i) << " = " << s.getInt(intKey(i), -1) << " in round " << round;
  if (s.getFloat("f", -1) != round * 0.5f) return ::testing::AssertionFailure() << "f in round " << round;
  if (s.getString("s") != "round-" + std::to_string(round)) return ::testing::AssertionFailure() << "s";
  if (s.hasKey("odd") != (round % 2 == 1)) return ::testing::AssertionFailure() << "odd in round " << round;
  return ::testing::AssertionSuccess();
}

}  // namespace

// Not a test of its own: the body of the child process, run when the kill test
// re-executes this program with the environment set; skipped otherwise.
TEST(PrefStoreKillChild, WriterLoop) {
  const char* db = std::getenv(kDbEnv);
  const char* fd = std::getenv(kFdEnv);
  if (!db || !fd) GTEST_SKIP() << "helper for PrefStoreKill";
  int out = std::atoi(fd);
  auto store = PrefStore::open(db);
  int round = store->getInt("round", 0);
  for (;;) {
    writeBatch(*store, ++round);
    if (!store->save()) _exit(3);
    if (write(out, &round, sizeof round) != sizeof round) _exit(4);
    // Half a batch that is never saved: a kill here must not leak it.
    for (int i = 0; i < kKeys / 2; ++i) store->setInt(intKey(i), -round);
    store->deleteKey("s");
    store->deleteAll();
    writeBatch(*store, round);  // puts the saved state back before the next batch
  }
}

namespace {

pid_t spawnWriter(const fs::path& db, int fd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv(kDbEnv, db.c_str(), 1);
  setenv(kFdEnv, std::to_string(fd).c_str(), 1);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 1);
  dup2(devnull, 2);
  execl("/proc/self/exe", "pref_store_kill_child", "--gtest_filter=PrefStoreKillChild.WriterLoop", nullptr);
  _exit(127);
}

// Reads round reports until the deadline; returns the last one (or `last`).
int readReports(int fd, std::chrono::steady_clock::time_point until, int last) {
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0) <= 0) return last;
    int r = 0;
    ssize_t n = read(fd, &r, sizeof r);
    if (n != sizeof r) return last;
    last = r;
  }
}

int readFirstReport(int fd, int timeoutMs, int last) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return last;
  int r = 0;
  return read(fd, &r, sizeof r) == sizeof r ? r : last;
}

}  // namespace

TEST(PrefStoreKill, EverySavedBatchSurvivesSigkillAtRandomMoments) {
  fs::path db = prefs_test::scratch("kill") / "profile.db";
  std::mt19937 rng(20240611);
  int lastSaved = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = spawnWriter(db, fds[1]);
    ASSERT_GT(pid, 0);
    close(fds[1]);
    // Mostly kill a child that is saving; one time in four, one that may still
    // be creating or opening the file.
    int seen = lastSaved;
    if (std::uniform_int_distribution<int>(0, 3)(rng) != 0) seen = readFirstReport(fds[0], 3000, seen);
    int runMs = std::uniform_int_distribution<int>(0, kMaxRunMs)(rng);
    seen = readReports(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs), seen);
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    seen = readReports(fds[0], std::chrono::steady_clock::now(), seen);  // what it reported before dying
    close(fds[0]);

    if (!fs::exists(db)) continue;  // killed before it created the file
    ASSERT_EQ(PrefStore::integrityCheck(db), "ok");
    auto s = PrefStore::open(db);
    ASSERT_NE(s->openResult(), PrefStore::OpenResult::RecoveredDamaged) << s->notice();
    ASSERT_TRUE(s->persistent());
    int stored = s->getInt("round", 0);
    // The child may die after a commit and before reporting it: one ahead is fine.
    ASSERT_TRUE(stored == seen || stored == seen + 1)
        << "file has round " << stored << ", child reported " << seen;
    if (stored > 0) {
      ASSERT_TRUE(batchIsWhole(*s, stored));
    }
    lastSaved = stored;
  }
  EXPECT_GT(lastSaved, kKills / 2) << "the writer hardly ever got to save";
}
