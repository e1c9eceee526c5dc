// SQLite side of the preference store. One table of (key, kind, value) rows in
// WAL mode: a committed transaction survives a crash of the game, a synced one
// a power cut as well, and an interrupted one is rolled back when the file is
// next opened. Every statement is prepared; keys and values are only ever bound.
#include "platform/prefs/pref_backend.h"

#include <sqlite3.h>

#include <algorithm>

namespace sl {
namespace {

constexpr int kAppId = 0x534C5046;  // "SLPF": marks the file as a Streetline profile
constexpr int kSchemaVersion = 1;
constexpr int kOpenWaitMs = 2000;  // how long open() waits for a profile another game is closing

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// Runs one constant statement and returns the first column of its first row.
bool queryText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(s);
  bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (rc == SQLITE_ROW && out) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    *out = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(s);
  return ok;
}

bool queryInt(sqlite3* db, const char* sql, int* out) {
  std::string t;
  if (!queryText(db, sql, &t)) return false;
  *out = t.empty() ? 0 : std::stoi(t);
  return true;
}

// What a failed call says about the file. Garbage, a broken page or a header
// this SQLite cannot use means the file is damaged; a lock held elsewhere means
// another process has the profile; anything else (permissions, a read-only
// directory, a full disk, I/O) means the file cannot be used now, never damage.
PrefBackend::Status classify(sqlite3* db) {
  if (!db) return PrefBackend::Status::Unavailable;
  int ext = sqlite3_extended_errcode(db);
  switch (ext & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return PrefBackend::Status::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return PrefBackend::Status::InUse;
    default:
      break;
  }
  // Our statements are constant and valid, so a plain error while reading the
  // file can only be its format: a schema format above what SQLite knows
  // (header bytes 44..47) reads as "unsupported file format".
  return ext == SQLITE_ERROR ? PrefBackend::Status::Damaged : PrefBackend::Status::Unavailable;
}

// SQLite's integrity report spans lines; a notice is one short line.
std::string oneLine(std::string text) {
  constexpr size_t kMax = 120;
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "cannot open the file"; }

bool readRows(sqlite3* db, const PrefBackend::Sink& sink) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(s, 0);
    if (!k) continue;
    std::string key(reinterpret_cast<const char*>(k));
    switch (sqlite3_column_int(s, 1)) {
      case kInt:
        sink(std::move(key), PrefStore::Value(sqlite3_column_int(s, 2)));
        break;
      case kFloat:
        sink(std::move(key), PrefStore::Value(static_cast<float>(sqlite3_column_double(s, 2))));
        break;
      case kString: {
        const unsigned char* t = sqlite3_column_text(s, 2);
        sink(std::move(key), PrefStore::Value(std::string(t ? reinterpret_cast<const char*>(t) : "")));
        break;
      }
      default:
        break;  // a kind this version does not know: left alone
    }
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

}  // namespace

PrefBackend::~PrefBackend() { close(); }

void PrefBackend::close() {
  if (!db_) return;
  rollback();
  for (sqlite3_stmt* s : {put_, erase_, eraseAll_, begin_, commit_, rollback_}) sqlite3_finalize(s);
  put_ = erase_ = eraseAll_ = begin_ = commit_ = rollback_ = nullptr;
  sqlite3_close(db_);  // checkpoints the log into the file and removes it
  db_ = nullptr;
}

PrefBackend::Outcome PrefBackend::fail(Status s, std::string reason) {
  close();
  return {s, std::move(reason), false};
}

PrefBackend::Outcome PrefBackend::failFromError() { return fail(classify(db_), errorText(db_)); }

PrefBackend::Outcome PrefBackend::open(const std::filesystem::path& path) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
    return fail(Status::Unavailable, errorText(db_));
  sqlite3_extended_result_codes(db_, 1);
  // A game that is just closing the profile gets a moment to let go of it.
  sqlite3_busy_timeout(db_, kOpenWaitMs);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(Status::Unavailable, "the file is read-only");

  // The run's lock: an exclusive lock on the file, taken by the first access
  // and kept until close, so a second game on the same profile is refused
  // instead of overwriting this one's progress. The file is only read until it
  // is known to be ours (or new): a file moved aside stays as it was found.
  bool locked = queryText(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr) &&
                queryText(db_, "BEGIN EXCLUSIVE", nullptr);
  // The file was opened for writing, so turning read-only now is the header's
  // doing: SQLite keeps a file whose header asks for a newer writer (byte 18
  // above 2) for reading only, and no version of the game writes such a file.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(Status::Damaged, "its header allows reading only");
  if (!locked) return failFromError();

  // Is this our file? A new or empty file has no tables and application id 0.
  int appId = 0, tables = 0;
  if (!queryInt(db_, "PRAGMA application_id", &appId) ||
      !queryInt(db_, "SELECT count(*) FROM sqlite_master", &tables))
    return failFromError();
  bool fresh = appId == 0 && tables == 0;
  if (!fresh && appId != kAppId) return fail(Status::Damaged, "it is not a Streetline profile");
  if (!fresh) {
    int prefsTables = 0;
    if (!queryInt(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                  &prefsTables))
      return failFromError();
    if (prefsTables != 1) return fail(Status::Damaged, "its table of values is missing");
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", &check)) return failFromError();
    if (check != "ok") return fail(Status::Damaged, "integrity check: " + oneLine(check));
  }
  if (!queryText(db_, "COMMIT", nullptr)) return failFromError();

  // The log's index lives in this process's memory (no -shm file). Each
  // frame's commit survives a crash of the game without a disk sync; sync()
  // makes them survive a power cut at the game's save points.
  std::string mode;
  if (!queryText(db_, "PRAGMA journal_mode = WAL", &mode)) return failFromError();
  if (mode != "wal") return fail(Status::Unavailable, "cannot keep a write-ahead log beside it");
  if (!queryText(db_, "PRAGMA synchronous = NORMAL", nullptr)) return failFromError();

  if (fresh) {
    bool ok = queryText(db_, "BEGIN IMMEDIATE", nullptr) &&
              queryText(db_,
                        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                        "value) WITHOUT ROWID",
                        nullptr) &&
              queryText(db_, "PRAGMA application_id = 1397510214", nullptr) &&
              queryText(db_, "PRAGMA user_version = 1", nullptr) && queryText(db_, "COMMIT", nullptr);
    static_assert(kAppId == 1397510214 && kSchemaVersion == 1, "keep the pragmas above in step");
    if (!ok) return failFromError();
  }
  if (!prepareAll()) return failFromError();
  // The lock is ours now: a frame never waits on the file.
  sqlite3_busy_timeout(db_, 0);
  return {Status::Ok, "", fresh};
}

bool PrefBackend::prepareAll() {
  auto prep = [this](const char* sql, sqlite3_stmt** s) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) == SQLITE_OK;
  };
  return prep("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &put_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &erase_) && prep("DELETE FROM prefs", &eraseAll_) &&
         prep("BEGIN IMMEDIATE", &begin_) && prep("COMMIT", &commit_) && prep("ROLLBACK", &rollback_);
}

bool PrefBackend::loadAll(const Sink& sink) {
  if (!db_) return false;
  if (readRows(db_, sink)) return true;
  lastError_ = errorText(db_);
  lastStatus_ = classify(db_);
  return false;
}

bool PrefBackend::loadReadOnly(const std::filesystem::path& path, const Sink& sink) {
  // Plain read-only first (sees committed log pages); the immutable form reads
  // the main file alone where even the log's index cannot be opened.
  const std::string uris[] = {"file:" + path.string() + "?mode=ro",
                              "file:" + path.string() + "?mode=ro&immutable=1"};
  for (const std::string& uri : uris) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) == SQLITE_OK;
    int appId = 0;
    ok = ok && queryInt(db, "PRAGMA application_id", &appId) && appId == kAppId;
    ok = ok && readRows(db, sink);
    sqlite3_close(db);
    if (ok) return true;
  }
  return false;
}

std::string PrefBackend::integrityCheck(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      !queryText(db, "PRAGMA integrity_check", &result))
    result = errorText(db);
  sqlite3_close(db);
  return result;
}

bool PrefBackend::step(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  lastError_ = sqlite3_errmsg(db_);
  lastStatus_ = classify(db_);
  return false;
}

bool PrefBackend::begin() { return db_ && step(begin_); }

// Keys and values are bound without a copy: they outlive the step.
bool PrefBackend::put(std::string_view key, const PrefStore::Value& value) {
  if (!db_) return false;
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(put_, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(put_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(put_, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  return step(put_);
}

bool PrefBackend::erase(std::string_view key) {
  if (!db_) return false;
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return step(erase_);
}

bool PrefBackend::eraseAll() { return db_ && step(eraseAll_); }

bool PrefBackend::commit() {
  if (!db_) return false;
  if (step(commit_)) return true;
  rollback();
  return false;
}

void PrefBackend::rollback() {
  if (!db_ || sqlite3_get_autocommit(db_) != 0) return;
  if (!rollback_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  sqlite3_step(rollback_);
  sqlite3_reset(rollback_);
}

bool PrefBackend::sync() {
  if (!db_) return false;
  sqlite3_file* log = nullptr;
  // No log open means nothing was committed since the last checkpoint, which
  // SQLite syncs itself.
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
      !log->pMethods)
    return true;
  int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  if (rc == SQLITE_OK) return true;
  lastError_ = sqlite3_errstr(rc);
  lastStatus_ = Status::Unavailable;
  return false;
}

}  // namespace sl
