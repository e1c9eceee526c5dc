// The preference store: integer, float and string values by key, kept in memory
// for reads and backed by one SQLite file (see pref_backend.cpp). Changes are
// committed by flush(), which the game calls at the end of every frame (one
// short transaction for the frame's changes, none held open between frames),
// so a crash loses at most the frame it happens in; save() also syncs them to
// the disk. The file stays locked to this process while the store is open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sl {

class PrefBackend;

class PrefStore {
 public:
  // How open() ended up. Every case gives a working store.
  enum class OpenResult {
    Opened,            // an existing profile file was loaded
    Created,           // no file (or an empty one) was there: a fresh profile
    RecoveredDamaged,  // the file was not a usable profile: moved aside, fresh profile
    InMemory,          // the file cannot be used: values live for this run only
    InUse,             // another process holds the file: in memory, and not logged (the game refuses to run)
  };

  // Opens (or creates) the profile file at `path`, creating its directory. A
  // damaged file is moved to "<path>.damaged-<time stamp>" and a fresh profile
  // started; a directory that is read-only or cannot be made gives an in-memory
  // store (loaded from the file when it can still be read). Either case logs one
  // line, also kept in notice(). A file another process holds is left alone.
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& path);
  // A store that never touches the disk.
  static std::unique_ptr<PrefStore> inMemory();
  // $XDG_DATA_HOME/streetline/profile.db, else ~/.local/share/streetline/profile.db.
  static std::filesystem::path defaultPath();
  // "ok", or what is wrong with the file (SQLite's integrity check). Diagnostic:
  // opens the file read-only, so it reports the file locked while a store has it.
  static std::string integrityCheck(const std::filesystem::path& path);

  ~PrefStore();  // saves; says so in one line when changes could not be written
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

  // Commits the changes since the last flush in one transaction; at once and
  // without allocating when there are none. A failed write is logged once and
  // the changes stay pending; flush() tries again every kRetryFlushes calls.
  // True when the file holds every change.
  bool flush();
  // The durability point: commits what is pending now and syncs the file, so
  // every change so far survives a power cut. Cheap when nothing changed since
  // the last save. False when the file could not be written (the changes stay
  // pending) or there is no file.
  bool save();
  bool pending() const { return clearPending_ || !dirty_.empty(); }
  static constexpr int kRetryFlushes = 30;  // half a second of frames at 60 fps

  OpenResult openResult() const { return result_; }
  bool persistent() const;
  const std::filesystem::path& path() const { return path_; }
  // The one line open() logged ("" when the file opened cleanly).
  const std::string& notice() const { return notice_; }
  size_t size() const { return live_; }

  using Value = std::variant<int, float, std::string>;

 private:
  PrefStore();
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // A value, or a deleted key whose removal has not reached the file yet.
  struct Entry {
    Value value;
    bool live = true;
    bool dirty = false;  // changed since the last commit: listed in dirty_
  };
  using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

  void put(std::string_view key, Value v);
  void markDirty(Map::value_type& slot);
  const Value* find(std::string_view key) const;
  bool commitPending();
  void writeFailed();

  Map entries_;
  size_t live_ = 0;
  std::vector<Map::value_type*> dirty_;  // map nodes stay put while the map grows
  bool clearPending_ = false;            // deleteAll() has not reached the file
  bool unsynced_ = false;                // commits since the last sync
  int retryIn_ = 0;                      // flushes to skip after a failed write
  bool failing_ = false;                 // the last write failed (and was logged)
  std::unique_ptr<PrefBackend> backend_;
  std::filesystem::path path_;
  OpenResult result_ = OpenResult::InMemory;
  std::string notice_;
};

}  // namespace sl
