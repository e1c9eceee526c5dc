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
    Ok,           // open and writable
    Damaged,      // the file is not a profile (garbage, truncated, another format)
    Unavailable,  // the file or its directory cannot be written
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

  Outcome open(const std::filesystem::path& path);
  void close();
  bool loadAll(const Sink& sink);
  // Reads the rows of a profile that cannot be opened for writing.
  static bool loadReadOnly(const std::filesystem::path& path, const Sink& sink);
  static std::string integrityCheck(const std::filesystem::path& path);

  // Each write joins the open batch (starting one when none is open).
  bool put(std::string_view key, const PrefStore::Value& value);
  bool erase(std::string_view key);
  bool eraseAll();
  // Ends the batch; durable once it returns true.
  bool commit();
  // Drops a batch that failed half way.
  void rollback();
  const std::string& lastError() const { return lastError_; }

 private:
  bool begin();
  bool step(sqlite3_stmt* s);
  bool prepareAll();
  Outcome fail(Status s, std::string reason);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  bool inBatch_ = false;
  std::string lastError_;
};

}  // namespace sl
