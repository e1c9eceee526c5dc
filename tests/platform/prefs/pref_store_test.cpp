// The preference store: typed values, persistence, and what happens to files
// that are not profiles and to directories that cannot be written.
#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "prefs_test_util.h"

using sl::PrefStore;
namespace fs = std::filesystem;
using prefs_test::readFile;
using prefs_test::scratch;
using prefs_test::writeFile;

TEST(PrefStore, ValuesKeepTheirTypeAndSurviveReopening) {
  fs::path file = scratch("types") / "profile.db";
  {
    auto s = PrefStore::open(file);
    EXPECT_EQ(s->openResult(), PrefStore::OpenResult::Created);
    EXPECT_TRUE(s->notice().empty());
    s->setInt("Gold", -20467);
    s->setFloat("MusicVol", 0.3f);
    s->setString("DrivNme", "Ace");
    s->setString("Empty", "");
    s->setInt("Gone", 5);
    s->deleteKey("Gone");
    ASSERT_TRUE(s->save());
  }
  auto s = PrefStore::open(file);
  EXPECT_EQ(s->openResult(), PrefStore::OpenResult::Opened);
  EXPECT_EQ(s->getInt("Gold"), -20467);
  EXPECT_EQ(s->getFloat("MusicVol"), 0.3f);  // exact: stored wide, read back as the same float
  EXPECT_EQ(s->getString("DrivNme"), "Ace");
  EXPECT_TRUE(s->hasKey("Empty"));
  EXPECT_FALSE(s->hasKey("Gone"));
  // A key of another type, or a missing one, reads as the default.
  EXPECT_EQ(s->getInt("MusicVol", 7), 7);
  EXPECT_EQ(s->getFloat("DrivNme", 2.5f), 2.5f);
  EXPECT_EQ(s->getString("Gold", "x"), "x");
  EXPECT_EQ(s->getInt("Missing", -1), -1);
}

TEST(PrefStore, KeysAndValuesNeverChangeAStatement) {
  fs::path file = scratch("inject") / "profile.db";
  const std::string nasty = "a'); DELETE FROM prefs; --\"\\%_*";
  {
    auto s = PrefStore::open(file);
    s->setInt("keep", 1);
    s->setString(nasty, nasty);
    s->deleteKey("a%");  // LIKE-style patterns are plain text
    s->save();
  }
  auto s = PrefStore::open(file);
  EXPECT_EQ(s->getInt("keep"), 1);
  EXPECT_EQ(s->getString(nasty), nasty);
  EXPECT_EQ(s->size(), 2u);
}

TEST(PrefStore, DeleteAllAndTheCleanExitReachTheFile) {
  fs::path file = scratch("clear") / "profile.db";
  {
    auto s = PrefStore::open(file);
    for (int i = 0; i < 20; ++i) s->setInt("k" + std::to_string(i), i);
    s->save();
    s->deleteAll();
    s->setInt("after", 1);
    // No save(): closing the store commits what was written.
  }
  auto s = PrefStore::open(file);
  EXPECT_EQ(s->size(), 1u);
  EXPECT_EQ(s->getInt("after"), 1);
  EXPECT_EQ(PrefStore::integrityCheck(file), "ok");
}

TEST(PrefStore, DefaultPathFollowsXdgDataHomeThenHome) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string oldXdg = xdg ? xdg : "", oldHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/data/x", 1);
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/data/x/streetline/profile.db"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/p/.local/share/streetline/profile.db"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/p/.local/share/streetline/profile.db"));
  xdg ? setenv("XDG_DATA_HOME", oldXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  home ? setenv("HOME", oldHome.c_str(), 1) : unsetenv("HOME");
}

// ---- files that are not profiles ---------------------------------------------

namespace {

void makeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

void makeTruncatedProfile(const fs::path& file, size_t keep) {
  {
    auto s = PrefStore::open(file);
    for (int i = 0; i < 400; ++i) s->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    s->save();
  }
  std::string bytes = readFile(file);
  ASSERT_GT(bytes.size(), keep);
  writeFile(file, bytes.substr(0, keep == 0 ? bytes.size() / 2 : keep));
}

struct DamageCase {
  const char* name;
  void (*make)(const fs::path&);
};

const DamageCase kDamage[] = {
    {"text", [](const fs::path& f) { writeFile(f, std::string(3000, 'x') + "{\"Gold\": 5}"); }},
    {"header only",
     [](const fs::path& f) { writeFile(f, std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')); }},
    {"foreign database", makeForeignDatabase},
    {"truncated to half", [](const fs::path& f) { makeTruncatedProfile(f, 0); }},
    {"truncated to 100 bytes", [](const fs::path& f) { makeTruncatedProfile(f, 100); }},
};

}  // namespace

TEST(PrefStoreDamage, FileIsMovedAsideAndAFreshProfileStarts) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    fs::path dir = scratch("damaged");
    fs::path file = dir / "profile.db";
    c.make(file);
    std::string original = readFile(file);

    auto s = PrefStore::open(file);
    EXPECT_EQ(s->openResult(), PrefStore::OpenResult::RecoveredDamaged);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->size(), 0u);
    EXPECT_NE(s->notice().find(file.string()), std::string::npos) << s->notice();
    EXPECT_EQ(s->notice().find('\n'), std::string::npos);

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("profile.db.damaged-", 0) == 0 &&
          e.path().string().find("-wal") == std::string::npos &&
          e.path().string().find("-shm") == std::string::npos)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), original);

    s->setInt("Gold", 3);
    s->save();
    s.reset();
    auto again = PrefStore::open(file);
    EXPECT_EQ(again->openResult(), PrefStore::OpenResult::Opened);
    EXPECT_EQ(again->getInt("Gold"), 3);
  }
}

// ---- directories that cannot be written ---------------------------------------

TEST(PrefStoreUnwritable, DirectoryThatCannotBeCreatedGivesAnInMemoryStore) {
  fs::path dir = scratch("nodir");
  writeFile(dir / "plainfile", "x");
  fs::path file = dir / "plainfile" / "streetline" / "profile.db";
  auto s = PrefStore::open(file);
  EXPECT_EQ(s->openResult(), PrefStore::OpenResult::InMemory);
  EXPECT_FALSE(s->persistent());
  EXPECT_NE(s->notice().find(file.string()), std::string::npos);
  s->setInt("Gold", 9);
  EXPECT_EQ(s->getInt("Gold"), 9);
  EXPECT_FALSE(s->save());
}

namespace {

// Runs `check` in a child process without the right to write the directory
// (root ignores permission bits, so the child becomes "nobody" when it is root).
// Returns the child's exit code: 0 when every check held.
int runWithoutWriteAccess(const fs::path& dir, int (*check)(const fs::path&)) {
  chmod(dir.c_str(), 0555);
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(check(dir));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir.c_str(), 0755);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

int checkFreshInMemory(const fs::path& dir) {
  auto s = PrefStore::open(dir / "profile.db");
  if (s->openResult() != PrefStore::OpenResult::InMemory) return 1;
  if (s->notice().find("profile.db") == std::string::npos) return 2;
  s->setString("DrivNme", "Ace");
  if (s->getString("DrivNme") != "Ace") return 3;
  if (s->save()) return 4;
  return fs::exists(dir / "profile.db") ? 5 : 0;
}

int checkExistingValuesAreRead(const fs::path& dir) {
  auto s = PrefStore::open(dir / "profile.db");
  if (s->openResult() != PrefStore::OpenResult::InMemory) return 1;
  if (s->getInt("Gold") != 1234 || s->getString("DrivNme") != "Ace") return 2;
  s->setInt("Gold", 1);
  s.reset();
  return 0;
}

}  // namespace

TEST(PrefStoreUnwritable, ReadOnlyDirectoryGivesAnInMemoryStore) {
  fs::path dir = scratch("readonly");
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(runWithoutWriteAccess(dir, checkFreshInMemory), 0);
}

TEST(PrefStoreUnwritable, ReadOnlyDirectoryStillShowsTheSavedProfile) {
  fs::path dir = scratch("readonly-existing");
  chmod(dir.c_str(), 0755);
  {
    auto s = PrefStore::open(dir / "profile.db");
    s->setInt("Gold", 1234);
    s->setString("DrivNme", "Ace");
    s->save();
  }
  chmod((dir / "profile.db").c_str(), 0644);
  EXPECT_EQ(runWithoutWriteAccess(dir, checkExistingValuesAreRead), 0);
  auto s = PrefStore::open(dir / "profile.db");  // the in-memory change never reached the file
  EXPECT_EQ(s->getInt("Gold"), 1234);
}
