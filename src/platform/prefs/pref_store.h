// The preference store: integer, float and string values by key, kept in memory
// for reads and backed by one SQLite file (see pref_backend.cpp). Writes reach
// the file at once inside an open transaction; save() commits it, so every
// value written before a save() survives a crash of the game at any moment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace sl {

class PrefBackend;

class PrefStore {
 public:
  // How open() ended up. Every case gives a working store.
  enum class OpenResult {
    Opened,            // an existing profile file was loaded
    Created,           // no file (or an empty one) was there: a fresh profile
    RecoveredDamaged,  // the file was not a profile: moved aside, fresh profile
    InMemory,          // the file cannot be used: values live for this run only
  };

  // Opens (or creates) the profile file at `path`, creating its directory. A
  // damaged file is moved to "<path>.damaged-<time stamp>" and a fresh profile
  // started; a directory that is read-only or cannot be made gives an in-memory
  // store (loaded from the file when it can still be read). Either case logs one
  // line, also kept in notice().
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& path);
  // A store that never touches the disk.
  static std::unique_ptr<PrefStore> inMemory();
  // $XDG_DATA_HOME/streetline/profile.db, else ~/.local/share/streetline/profile.db.
  static std::filesystem::path defaultPath();
  // "ok", or what is wrong with the file (SQLite's integrity check). Diagnostic:
  // opens the file read-only, separately from any open store.
  static std::string integrityCheck(const std::filesystem::path& path);

  ~PrefStore();  // commits writes not yet saved
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Reads, from memory. A key holding another type reads as the default.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  bool hasKey(std::string_view key) const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Makes every earlier write durable (one transaction per batch of writes).
  // False when the file could not be written; the values stay in memory.
  bool save();

  OpenResult openResult() const { return result_; }
  bool persistent() const;
  const std::filesystem::path& path() const { return path_; }
  // The one line open() logged ("" when the file opened cleanly).
  const std::string& notice() const { return notice_; }
  size_t size() const { return values_.size(); }

  using Value = std::variant<int, float, std::string>;

 private:
  PrefStore();
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void put(std::string_view key, Value v);
  const Value* find(std::string_view key) const;
  void reportWriteFailure();

  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  std::unique_ptr<PrefBackend> backend_;
  std::filesystem::path path_;
  OpenResult result_ = OpenResult::InMemory;
  std::string notice_;
  bool writeFailureReported_ = false;
  bool resync_ = false;  // the file lags behind memory: save() rewrites it whole
};

}  // namespace sl
