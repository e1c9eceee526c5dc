// SQLite side of the preference store. One table of (key, kind, value) rows in
// WAL mode with full syncs: a committed batch survives a crash or a power cut,
// an interrupted one is rolled back when the file is next opened. Every
// statement is prepared; keys and values are only ever bound.
#include "platform/prefs/pref_backend.h"

#include <sqlite3.h>

namespace sl {
namespace {

constexpr int kAppId = 0x534C5046;  // "SLPF": marks the file as a Streetline profile
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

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

// What a failed call says about the file: garbage or a broken page means the
// file is damaged; anything else (permissions, locks, I/O) means unusable now.
PrefBackend::Status classify(sqlite3* db) {
  int rc = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) return PrefBackend::Status::Damaged;
  return PrefBackend::Status::Unavailable;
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
  if (inBatch_) commit();
  for (sqlite3_stmt* s : {put_, erase_, eraseAll_, begin_, commit_, rollback_}) sqlite3_finalize(s);
  put_ = erase_ = eraseAll_ = begin_ = commit_ = rollback_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

PrefBackend::Outcome PrefBackend::fail(Status s, std::string reason) {
  close();
  return {s, std::move(reason), false};
}

PrefBackend::Outcome PrefBackend::open(const std::filesystem::path& path) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
    return fail(Status::Unavailable, errorText(db_));
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(Status::Unavailable, "the file is read-only");

  // Is this our file? A new or empty file has no tables and application id 0.
  int appId = 0, tables = 0;
  if (!queryInt(db_, "PRAGMA application_id", &appId) ||
      !queryInt(db_, "SELECT count(*) FROM sqlite_master", &tables))
    return fail(classify(db_), errorText(db_));
  bool fresh = appId == 0 && tables == 0;
  if (!fresh && appId != kAppId) return fail(Status::Damaged, "it is not a Streetline profile");
  if (!fresh) {
    int prefsTables = 0;
    queryInt(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &prefsTables);
    if (prefsTables != 1) return fail(Status::Damaged, "its table of values is missing");
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", &check)) return fail(classify(db_), errorText(db_));
    if (check != "ok") return fail(Status::Damaged, "integrity check: " + check);
  }

  std::string mode;
  if (!queryText(db_, "PRAGMA journal_mode = WAL", &mode)) return fail(classify(db_), errorText(db_));
  if (mode != "wal") return fail(Status::Unavailable, "cannot keep a write-ahead log beside it");
  if (!queryText(db_, "PRAGMA synchronous = FULL", nullptr)) return fail(classify(db_), errorText(db_));

  if (fresh) {
    bool ok = queryText(db_, "BEGIN IMMEDIATE", nullptr) &&
              queryText(db_,
                        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                        "value) WITHOUT ROWID",
                        nullptr) &&
              queryText(db_, "PRAGMA application_id = 1397510214", nullptr) &&
              queryText(db_, "PRAGMA user_version = 1", nullptr) && queryText(db_, "COMMIT", nullptr);
    static_assert(kAppId == 1397510214 && kSchemaVersion == 1, "keep the pragmas above in step");
    if (!ok) return fail(classify(db_), errorText(db_));
  }
  if (!prepareAll()) return fail(classify(db_), errorText(db_));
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

bool PrefBackend::loadAll(const Sink& sink) { return db_ && readRows(db_, sink); }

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
  return false;
}

bool PrefBackend::begin() {
  if (inBatch_) return true;
  if (!step(begin_)) return false;
  inBatch_ = true;
  return true;
}

bool PrefBackend::put(std::string_view key, const PrefStore::Value& value) {
  if (!db_ || !begin()) return false;
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(put_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(put_, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  return step(put_);
}

bool PrefBackend::erase(std::string_view key) {
  if (!db_ || !begin()) return false;
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return step(erase_);
}

bool PrefBackend::eraseAll() { return db_ && begin() && step(eraseAll_); }

bool PrefBackend::commit() {
  if (!db_) return false;
  if (!inBatch_) return true;
  if (!step(commit_)) {
    rollback();
    return false;
  }
  inBatch_ = false;
  return true;
}

void PrefBackend::rollback() {
  if (db_ && sqlite3_get_autocommit(db_) == 0) step(rollback_);
  inBatch_ = false;
}

}  // namespace sl
