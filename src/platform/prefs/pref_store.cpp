// The in-memory side of the preference store and the opening policy: what
// happens to a damaged file, a read-only directory, a profile another game
// holds, a failed write.
#include "platform/prefs/pref_store.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/pref_backend.h"

namespace sl {
namespace fs = std::filesystem;

namespace {

// Local time to the second, 15 characters in the form used below. Two calls within one second give
// the same text, which is why damagedName() adds a counter.
std::string stampNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// "<path>.damaged-<stamp>", with a counter when that name is taken already.
fs::path damagedName(const fs::path& path) {
  std::string base = path.string() + ".damaged-" + stampNow();
  fs::path p = base;
  std::error_code ec;
  // The first clash gives "-1", the next "-2". A failed exists() reads as false and ends the loop.
  for (int n = 1; fs::exists(p, ec); ++n) p = base + "-" + std::to_string(n);
  return p;
}

// Moves the file and its log files aside; a log left behind would be replayed
// into the fresh profile.
bool moveAside(const fs::path& path, const fs::path& to) {
  std::error_code ec;
  // The main file goes first: if it cannot be renamed, nothing has moved yet and open() falls back
  // to memory.
  fs::rename(path, to, ec);
  if (ec) return false;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = path.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, to.string() + suffix, ec);
  }
  return true;
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() {
  // A failed save() with nothing pending means the rows were committed and only the sync failed,
  // so no change is reported lost.
  if (!backend_ || save() || !pending()) return;
  log::warn("profile: could not write {} before closing; its last changes are lost", path_.string());
}

// The constructor is private, so std::make_unique cannot reach it.
std::unique_ptr<PrefStore> PrefStore::inMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

fs::path PrefStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored. With no usable HOME either, the profile lands in the
  // working directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "streetline" / "profile.db";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "streetline" / "profile.db";
  return fs::path("streetline-profile.db");
}

std::string PrefStore::integrityCheck(const fs::path& path) { return PrefBackend::integrityCheck(path); }

std::unique_ptr<PrefStore> PrefStore::open(const fs::path& path) {
  auto store = inMemory();
  store->path_ = path;
  // Captures the raw pointer, which stays valid when the unique_ptr is moved out. Loaded entries
  // are live and not dirty, so they are not written back.
  auto sink = [s = store.get()](std::string k, Value v) {
    s->entries_[std::move(k)] = Entry{std::move(v)};
    s->live_ = s->entries_.size();
  };
  // Drops the rows already delivered when a load fails part way, so they don't mix with what is
  // loaded next.
  auto forget = [s = store.get()] {
    s->entries_.clear();
    s->live_ = 0;
  };
  auto backend = std::make_unique<PrefBackend>();
  auto memoryOnly = [&](const std::string& why) {
    // Closing first releases the exclusive lock, which would otherwise stand in the way of the
    // read-only open below.
    backend->close();
    forget();
    store->result_ = OpenResult::InMemory;
    bool loaded = fs::exists(path) && PrefBackend::loadReadOnly(path, sink);
    store->notice_ =
        "profile: cannot write " + path.string() + " (" + why + "); " +
        (loaded ? "using its values for this run only" : "using a fresh profile for this run only");
    log::warn("{}", store->notice_);
    return std::move(store);
  };
  // Said by the caller, which decides what a second game does.
  auto inUse = [&](const std::string& why) {
    store->result_ = OpenResult::InUse;
    store->notice_ = "profile " + path.string() + " is in use by another running game (" + why + ")";
    return std::move(store);
  };

  std::error_code ec;
  // A bare file name has no parent path and needs no directory.
  if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return memoryOnly("cannot create its directory: " + ec.message());
  }

  // Opens and loads; a file that fails part way through its rows is damaged too.
  auto openAndLoad = [&] {
    PrefBackend::Outcome out = backend->open(path);
    // A failed load is turned into the same Outcome as a failed open, so the code below handles
    // both alike.
    if (out.status == PrefBackend::Status::Ok && !backend->loadAll(sink)) {
      out = {backend->lastStatus(), backend->lastError(), false};
      backend->close();
      forget();
    }
    return out;
  };
  PrefBackend::Outcome out = openAndLoad();
  std::string damagedNotice;
  if (out.status == PrefBackend::Status::Damaged) {
    fs::path aside = damagedName(path);
    if (!moveAside(path, aside))
      return memoryOnly("it is damaged (" + out.reason + ") and cannot be moved aside");
    damagedNotice = "profile: " + path.string() + " is not a valid profile (" + out.reason +
                    "); moved it to " + aside.string() + " and started a fresh profile";
    // One retry only: the path is free now, so this normally creates a new file. A second Damaged
    // result ends in memoryOnly() below.
    out = openAndLoad();
  }
  if (out.status == PrefBackend::Status::InUse) return inUse(out.reason);
  if (out.status != PrefBackend::Status::Ok) return memoryOnly(out.reason);

  // Handed over only on success. In the early returns above backend_ stays null, and that alone
  // makes the store an in-memory one.
  store->backend_ = std::move(backend);
  store->dirty_.reserve(64);
  if (!damagedNotice.empty()) {
    store->result_ = OpenResult::RecoveredDamaged;
    store->notice_ = damagedNotice;
    log::warn("{}", store->notice_);
  } else {
    store->result_ = out.fresh ? OpenResult::Created : OpenResult::Opened;
  }
  return store;
}

bool PrefStore::persistent() const { return backend_ != nullptr; }

const PrefStore::Value* PrefStore::find(std::string_view key) const {
  // Hash is transparent, so the lookup builds no temporary string. A tombstone counts as absent.
  auto it = entries_.find(key);
  return it == entries_.end() || !it->second.live ? nullptr : &it->second.value;
}

int PrefStore::getInt(std::string_view key, int def) const {
  const Value* v = find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
  const Value* v = find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
  const Value* v = find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

bool PrefStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

// Only a store with a file keeps a list of what to write.
void PrefStore::markDirty(Map::value_type& slot) {
  // The flag keeps a slot from being listed twice: three sets of one key between commits write one
  // row, with the last value. A tombstone listed twice would be used after commitPending() had
  // erased it.
  if (!backend_ || slot.second.dirty) return;
  slot.second.dirty = true;
  dirty_.push_back(&slot);
}

void PrefStore::put(std::string_view key, Value v) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(v)}).first;
    ++live_;
  } else {
    Entry& e = it->second;
    // The type counts too: int 1 and float 1 differ. A tombstone goes on even with an equal value,
    // since its pending removal must become a write.
    if (e.live && e.value == v) return;  // the same value again: nothing to write
    if (!e.live) ++live_;
    e.live = true;
    e.value = std::move(v);
  }
  markDirty(*it);
}

void PrefStore::setInt(std::string_view key, int value) { put(key, value); }
void PrefStore::setFloat(std::string_view key, float value) { put(key, value); }
void PrefStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

// With a file, the entry stays as a tombstone until its removal is committed.
void PrefStore::deleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.live) return;
  --live_;
  // With no file there is no row to remove, so no tombstone is needed.
  if (!backend_) {
    entries_.erase(it);
    return;
  }
  it->second.live = false;
  markDirty(*it);
}

void PrefStore::deleteAll() {
  entries_.clear();
  // dirty_ points into the nodes just freed, so the two are cleared together. Dropped changes need
  // no write, because clearPending_ empties the whole table.
  dirty_.clear();
  live_ = 0;
  clearPending_ = backend_ != nullptr;
}

bool PrefStore::flush() {
  if (!pending()) return backend_ != nullptr;
  // After a failure sets retryIn_ to 30, the next 30 calls return false here and the 31st tries
  // again.
  if (retryIn_ > 0) {
    --retryIn_;
    return false;
  }
  return commitPending();
}

bool PrefStore::commitPending() {
  if (!backend_) return false;
  // The table is emptied before the writes, so values set after deleteAll() survive it.
  bool ok = backend_->begin() && (!clearPending_ || backend_->eraseAll());
  for (size_t i = 0; ok && i < dirty_.size(); ++i) {
    const auto& [key, e] = *dirty_[i];
    // A key set and deleted between two commits has no row; the DELETE then matches nothing and
    // still succeeds.
    ok = e.live ? backend_->put(key, e.value) : backend_->erase(key);
  }
  if (!ok || !backend_->commit()) {
    // Does nothing if commit() has already rolled back. It leaves lastError() alone, so
    // writeFailed() still logs the real cause.
    backend_->rollback();
    writeFailed();
    return false;
  }
  // Only after the commit: until then the flags and tombstones are what a retry works from.
  for (Map::value_type* slot : dirty_) {
    if (slot->second.live) {
      slot->second.dirty = false;
    } else {
      // The slot dangles after this, so dirty_ must be cleared before anything reads it again.
      entries_.erase(entries_.find(slot->first));
    }
  }
  dirty_.clear();
  clearPending_ = false;
  unsynced_ = true;
  if (failing_) {
    failing_ = false;
    log::info("profile: writing {} again", path_.string());
  }
  return true;
}

// The changes stay pending: nothing is dropped, and the next tries come a
// few frames apart so a full disk does not cost every frame a failed write.
void PrefStore::writeFailed() {
  // Set on repeated failures too, while the warning waits until a commit has succeeded in between.
  retryIn_ = kRetryFlushes;
  if (failing_) return;
  failing_ = true;
  log::warn("profile: cannot write {} ({}); keeping the changes and trying again", path_.string(),
            backend_->lastError());
}

bool PrefStore::save() {
  if (!backend_) return false;
  // An explicit save doesn't sit out the wait that flush() observes.
  retryIn_ = 0;
  if (pending() && !commitPending()) return false;
  // Also true after earlier flushes committed without a sync, so save() can have work to do with
  // nothing pending.
  if (!unsynced_) return true;
  // On failure unsynced_ stays set, and the next save() syncs again.
  if (!backend_->sync()) {
    writeFailed();
    return false;
  }
  unsynced_ = false;
  return true;
}

}  // namespace sl
