// The SQLite file behind PrefStore. Internal to the prefs module: nothing
// outside src/platform/prefs includes this header, and only the .cpp sees SQLite.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sl {

class PrefBackend {
 public:
  enum class Status {
    Ok,           // open, writable, and locked for this process
    Damaged,      // the file is not a usable profile (garbage, bad header or pages, another format)
    InUse,        // another process holds the profile
    Unavailable,  // the file or its directory cannot be written, or the disk failed
  };
  struct Outcome {
    Status status = Status::Ok;
    std::string reason;  // why, for the one-line notice
    bool fresh = false;  // the file was created (or was empty)
  };
  using Sink = std::function<void(std::string key, PrefStore::Value value)>;

  PrefBackend() = default;
  ~PrefBackend();
  PrefBackend(const PrefBackend&) = delete;
  PrefBackend& operator=(const PrefBackend&) = delete;

  // Opens the file and keeps it locked until close(): one process per profile.
  Outcome open(const std::filesystem::path& path);
  void close();
  // Reads every row; on failure lastStatus() tells a damaged file from I/O.
  bool loadAll(const Sink& sink);
  // Reads the rows of a profile that cannot be opened for writing.
  static bool loadReadOnly(const std::filesystem::path& path, const Sink& sink);
  static std::string integrityCheck(const std::filesystem::path& path);

  // One short transaction: begin(), writes, commit(); rollback() after a
  // failed step. A committed transaction survives a crash of the process.
  bool begin();
  bool put(std::string_view key, const PrefStore::Value& value);
  bool erase(std::string_view key);
  bool eraseAll();
  bool commit();
  void rollback();
  // Makes every committed transaction survive a power cut as well (syncs the log).
  bool sync();
  const std::string& lastError() const { return lastError_; }
  Status lastStatus() const { return lastStatus_; }

 private:
  bool step(sqlite3_stmt* s);
  bool prepareAll();
  Outcome fail(Status s, std::string reason);
  Outcome failFromError();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string lastError_;
  Status lastStatus_ = Status::Ok;
};

}  // namespace sl
