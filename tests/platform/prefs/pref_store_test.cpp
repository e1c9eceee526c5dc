// The preference store: typed values, persistence, and what happens to files
// that are not profiles and to directories that cannot be written.
#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "prefs_test_util.h"
#include "support/alloc_counter.h"

using sl::PrefStore;
namespace fs = std::filesystem;
using prefs_test::readFile;
using prefs_test::scratch;
using prefs_test::writeFile;

// The first store lives in an inner scope so that it is destroyed before the file is opened again.
// While it was still alive, the second open would report InUse instead of Opened.
TEST(PrefStore, ValuesKeepTheirTypeAndSurviveReopening) {
  fs::path file = scratch("types") / "profile.db";
  {
    auto s = PrefStore::open(file);
    EXPECT_EQ(s->openResult(), PrefStore::OpenResult::Created);
    EXPECT_TRUE(s->notice().empty());
    s->setInt("Gold", -20467);
    s->setFloat("MusicVol", 0.3f);
    s->setString("DrivNme", "Ace");
    // An empty string is a stored value and not a missing key, which is why the reopened store is
    // asked with hasKey; getString could not tell the two apart.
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
  // Holds a quote that would close an SQL literal, a whole DELETE statement, a comment marker and
  // the wildcards of LIKE and GLOB. It serves as both key and value, so both have to pass through
  // as plain data.
  const std::string nasty = "a'); DELETE FROM prefs; --\"\\%_*";
  {
    auto s = PrefStore::open(file);
    s->setInt("keep", 1);
    s->setString(nasty, nasty);
    // As a pattern "a%" would match the key above, which starts with "a". The final size of 2, for
    // "keep" and that key, shows that nothing was removed.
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
  // Runs between the two stores, when neither has the file open. The check comes before the
  // reopening so that it judges what closing left behind.
  EXPECT_EQ(PrefStore::integrityCheck(file), "ok");
  auto s = PrefStore::open(file);
  EXPECT_EQ(s->size(), 1u);
  EXPECT_EQ(s->getInt("after"), 1);
}

TEST(PrefStore, DefaultPathFollowsXdgDataHomeThenHome) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Copied at once because setenv and unsetenv may invalidate the pointers getenv returned. Later
  // the pointers are only compared with null, to tell a variable that was unset from one that was
  // empty.
  std::string oldXdg = xdg ? xdg : "", oldHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/data/x", 1);
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/data/x/streetline/profile.db"));
  // The XDG rules accept only absolute paths, so a relative value counts as unset and HOME
  // decides.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/p/.local/share/streetline/profile.db"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/p/.local/share/streetline/profile.db"));
  // The environment belongs to the whole test process, so it is put back for the tests that
  // follow. The checks above are EXPECTs, which do not return on failure, so this point is still
  // reached.
  xdg ? setenv("XDG_DATA_HOME", oldXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  home ? setenv("HOME", oldHome.c_str(), 1) : unsetenv("HOME");
}

// ---- files that are not profiles ---------------------------------------------

namespace {

// A sound SQLite file with someone else's table: its header is valid, so only its content shows
// that it is not a profile. The ASSERT macros need a function returning void, and a failure leaves
// this helper but not the test that called it.
void makeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// A `keep` of 0 means half the file. The 400 values of 200 characters make about 80,000 bytes of
// data, so either cut loses real content and not just unused space.
void makeTruncatedProfile(const fs::path& file, size_t keep) {
  {
    auto s = PrefStore::open(file);
    for (int i = 0; i < 400; ++i) s->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    s->save();
  }
  // Read only after the store has closed, when the changes are in the main file and no longer in
  // SQLite's write-ahead log beside it.
  std::string bytes = readFile(file);
  ASSERT_GT(bytes.size(), keep);
  writeFile(file, bytes.substr(0, keep == 0 ? bytes.size() / 2 : keep));
}

// A saved profile with one byte of its 100-byte SQLite header replaced.
void patchHeader(const fs::path& file, size_t offset, unsigned char value) {
  {
    auto s = PrefStore::open(file);
    s->setInt("Gold", 1500);
    s->setString("DrivNme", "Ace");
    s->save();
  }
  std::string bytes = readFile(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[offset] = static_cast<char>(value);
  writeFile(file, bytes);
}

// `make` is a plain function pointer, which only a lambda without captures converts to. That is
// why the header cases come from a macro that pastes offset and value into the lambda body.
struct DamageCase {
  const char* name;
  void (*make)(const fs::path&);
};

// Header bytes by what SQLite does with them: 18 above 2 (write version) makes
// the file read-only; 19 above 2, a bad page size (16-17) or payload fractions
// (21-23) make it "not a database"; a schema format above 4 (47) is an
// "unsupported file format"; a text encoding other than the schema's (59), a
// page count past the end (28-31) or reserved bytes eating the page (20) are
// corruption.
#define SL_HEADER_CASE(offset, value)                                                             \
  {                                                                                               \
    "header byte " #offset " = " #value, [](const fs::path& f) { patchHeader(f, offset, value); } \
  }

// In "header only" the explicit length 16 keeps the terminating zero that belongs to the SQLite
// signature; with 84 filler bytes that makes exactly the 100 bytes of a header. Offsets 31, 47 and
// 59 are the low bytes of big-endian four-byte fields, so patching one byte is enough to set a
// small number.
const DamageCase kDamage[] = {
    {"text", [](const fs::path& f) { writeFile(f, std::string(3000, 'x') + "{\"Gold\": 5}"); }},
    {"header only",
     [](const fs::path& f) { writeFile(f, std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')); }},
    {"foreign database", makeForeignDatabase},
    {"truncated to half", [](const fs::path& f) { makeTruncatedProfile(f, 0); }},
    {"truncated to 100 bytes", [](const fs::path& f) { makeTruncatedProfile(f, 100); }},
    SL_HEADER_CASE(18, 3),
    SL_HEADER_CASE(18, 255),
    SL_HEADER_CASE(19, 3),
    SL_HEADER_CASE(47, 9),
    SL_HEADER_CASE(47, 5),
    SL_HEADER_CASE(16, 3),
    SL_HEADER_CASE(21, 1),
    SL_HEADER_CASE(23, 0),
    SL_HEADER_CASE(20, 200),
    SL_HEADER_CASE(31, 200),
    SL_HEADER_CASE(59, 2),
};
#undef SL_HEADER_CASE

}  // namespace

TEST(PrefStoreDamage, FileIsMovedAsideAndAFreshProfileStarts) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    fs::path dir = scratch("damaged");
    fs::path file = dir / "profile.db";
    c.make(file);
    // Taken before the store opens the file, to prove later that the moved copy is byte for byte
    // what was there.
    std::string original = readFile(file);

    auto s = PrefStore::open(file);
    EXPECT_EQ(s->openResult(), PrefStore::OpenResult::RecoveredDamaged);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->size(), 0u);
    EXPECT_NE(s->notice().find(file.string()), std::string::npos) << s->notice();
    EXPECT_EQ(s->notice().find('\n'), std::string::npos);

    std::vector<fs::path> aside;
    // The text after the dash is left open, so files are matched by prefix. SQLite's -wal and -shm
    // companions may be moved along with the database and are not counted; exactly one main copy
    // must remain.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("profile.db.damaged-", 0) == 0 &&
          e.path().string().find("-wal") == std::string::npos &&
          e.path().string().find("-shm") == std::string::npos)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), original);

    s->setInt("Gold", 3);
    s->save();
    // Closes the recovered store first; otherwise the next open would find the file in use.
    s.reset();
    auto again = PrefStore::open(file);
    EXPECT_EQ(again->openResult(), PrefStore::OpenResult::Opened);
    EXPECT_EQ(again->getInt("Gold"), 3);
  }
}

// Header bytes SQLite ignores or repairs: the profile is healthy and kept.
TEST(PrefStoreDamage, HeaderBytesSqliteAcceptsKeepTheProfile) {
  // Versions of 1 at 18 and 19 stand for a rollback journal instead of a write-ahead log. A page
  // count of 0 makes SQLite use the file size. 43 lies in the schema cookie, 63 in the user
  // version left to applications, and 99 in the number of the library that last wrote the file.
  const std::pair<size_t, unsigned char> kHealthy[] = {{18, 1}, {19, 1}, {43, 9}, {31, 0}, {99, 0}, {63, 7}};
  for (auto [offset, value] : kHealthy) {
    SCOPED_TRACE("header byte " + std::to_string(offset) + " = " + std::to_string(value));
    fs::path dir = scratch("healthy-header");
    patchHeader(dir / "profile.db", offset, value);
    auto s = PrefStore::open(dir / "profile.db");
    EXPECT_EQ(s->openResult(), PrefStore::OpenResult::Opened) << s->notice();
    EXPECT_EQ(s->getInt("Gold"), 1500);
    s->setInt("Gold", 7);
    EXPECT_TRUE(s->save());
    s.reset();
    EXPECT_EQ(PrefStore::open(dir / "profile.db")->getInt("Gold"), 7);
    // The store on the line above was a temporary and is already closed. One entry therefore means
    // that no copy was moved aside and no -wal or -shm file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

// ---- changes reach the file frame by frame -------------------------------------

TEST(PrefStoreFlush, EachFlushCommitsTheChangesSinceTheLastOne) {
  fs::path file = scratch("flush") / "profile.db";
  auto s = PrefStore::open(file);
  s->setInt("Gold", 1);
  s->setString("DrivNme", "Ace");
  EXPECT_TRUE(s->pending());
  EXPECT_TRUE(s->flush());
  EXPECT_FALSE(s->pending());
  s->setInt("Gold", 1);  // the same value: nothing to write
  EXPECT_FALSE(s->pending());
  s->deleteKey("DrivNme");
  s->setInt("Gold", 2);
  // Asked before the flush: reads have to reflect changes that are still waiting to be written,
  // including the deletion.
  EXPECT_TRUE(s->hasKey("Gold"));
  EXPECT_FALSE(s->hasKey("DrivNme"));
  EXPECT_EQ(s->size(), 1u);
  EXPECT_TRUE(s->flush());
  // Both changes go into one flush and their order matters: "After" must outlive the deleteAll
  // that came before it, while "Gold" must not.
  s->deleteAll();
  s->setInt("After", 3);
  EXPECT_TRUE(s->flush());
  EXPECT_TRUE(s->save());
  // The reset is needed although `s` is assigned next. The right-hand side is evaluated first, so
  // without it the old store would still hold the file during the open.
  s.reset();
  s = PrefStore::open(file);
  EXPECT_EQ(s->size(), 1u);
  EXPECT_EQ(s->getInt("After"), 3);
}

TEST(PrefStoreFlush, AFlushAllocatesNothingWhenIdleOrRewritingAKnownKey) {
  auto s = PrefStore::open(scratch("flush-alloc") / "profile.db");
  s->setInt("Gold", 1);
  s->flush();
  // Counting starts after the first set and flush, so whatever a new key and the first commit
  // allocate is left out.
  testutil::AllocCounter count;
  for (int i = 0; i < 100; ++i) s->flush();
  s->setInt("Gold", 2);  // an existing key, changed and committed
  s->flush();
  EXPECT_EQ(count.stop(), 0u);
}

// ---- a second store on the same file ---------------------------------------------

TEST(PrefStoreLock, ASecondStoreOnTheSameFileIsToldAndTouchesNothing) {
  fs::path dir = scratch("lock");
  fs::path file = dir / "profile.db";
  auto first = PrefStore::open(file);
  first->setInt("Gold", 40);
  first->save();

  auto second = PrefStore::open(file);
  EXPECT_EQ(second->openResult(), PrefStore::OpenResult::InUse);
  EXPECT_FALSE(second->persistent());
  EXPECT_NE(second->notice().find(file.string()), std::string::npos);
  EXPECT_NE(second->notice().find("in use"), std::string::npos);
  second->setInt("Gold", 1);
  EXPECT_FALSE(second->save());
  // Closing the refused store while the first is still open must not disturb the first one's hold
  // on the file, which the next save checks.
  second.reset();

  first->setInt("Gold", 41);
  EXPECT_TRUE(first->save());
  first.reset();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing moved aside";
  EXPECT_EQ(PrefStore::open(file)->getInt("Gold"), 41);
}

// ---- a write that fails ---------------------------------------------------------------

namespace {

// In a child: the file may not grow (as on a full disk) while a large value is
// written, then may again. Returns 0 when every check held.
int failThenRecover(const fs::path& file) {
  // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
  // write fail with an error that the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  auto s = PrefStore::open(file);
  s->setInt("Gold", 1);
  if (!s->save()) return 1;
  // The limit applies to each file by itself, so the sum lets existing content be rewritten but
  // leaves too little room for the 64 KiB value. Only the soft limit is lowered; the hard one
  // stays unlimited so that the child may raise the soft limit again. file_size throws if the -wal
  // file is absent, so the store must still be open here.
  rlimit cap{static_cast<rlim_t>(fs::file_size(file) + fs::file_size(file.string() + "-wal")), RLIM_INFINITY};
  if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return 2;
  s->setString("Big", std::string(64 * 1024, 'x'));
  s->setInt("Gold", 2);
  // Lasts three times kRetryFlushes, so a message repeated with the retries would show as extra
  // lines in the log the parent reads.
  for (int frame = 0; frame < 3 * PrefStore::kRetryFlushes; ++frame)
    if (s->flush()) return 3;
  if (!s->pending()) return 4;
  if (s->save()) return 5;  // never claims it saved
  rlimit open{RLIM_INFINITY, RLIM_INFINITY};
  if (setrlimit(RLIMIT_FSIZE, &open) != 0) return 6;
  // Nothing is set again after the limit is lifted: the changes kept from the failed attempts must
  // be what gets written.
  if (!s->save()) return 7;
  return s->pending() ? 8 : 0;
}

}  // namespace

TEST(PrefStoreWriteFailure, IsSaidOnceAndRetriedUntilTheChangesReachTheFile) {
  fs::path dir = scratch("full");
  fs::path file = dir / "profile.db";
  fs::path log = dir / "stderr.txt";
  // The size limit, the ignored signal and the redirected stderr affect a whole process, so they
  // are confined to a child and vanish with it.
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    // _exit skips the exit handlers and stream buffers inherited from the test runner. The store
    // is a local of failThenRecover, so it has already been closed by then.
    _exit(failThenRecover(file));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string said = readFile(log);
  // One newline stands for one message, across all the failed flushes, the failed save and the
  // recovery.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot write " + file.string()), std::string::npos) << said;

  auto s = PrefStore::open(file);
  EXPECT_EQ(s->getInt("Gold"), 2);
  EXPECT_EQ(s->getString("Big").size(), 64u * 1024);
}

// ---- directories that cannot be written ---------------------------------------

TEST(PrefStoreUnwritable, DirectoryThatCannotBeCreatedGivesAnInMemoryStore) {
  fs::path dir = scratch("nodir");
  writeFile(dir / "plainfile", "x");
  // A regular file stands where a directory would be needed, so creating the path fails even for
  // root, and no permission bits are involved.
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
    // The group is dropped first, because after setuid the process no longer has the right to
    // change it. Codes 90 and 99 lie outside the range the checks return, so a failed setup or a
    // crash is not taken for a failed check.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(check(dir));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Gives write access back before returning, as the caller may open the profile normally
  // afterwards.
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

// The store reports InMemory and yet holds the saved values: they are read from the file, but
// changes stay in memory. Closing would normally commit the new "Gold", so the caller reopens the
// file to see that 1234 is still there.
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
  // The child may run as "nobody", who needs read permission for others whatever umask the file
  // was created under.
  chmod((dir / "profile.db").c_str(), 0644);
  EXPECT_EQ(runWithoutWriteAccess(dir, checkExistingValuesAreRead), 0);
  auto s = PrefStore::open(dir / "profile.db");  // the in-memory change never reached the file
  EXPECT_EQ(s->getInt("Gold"), 1234);
}
