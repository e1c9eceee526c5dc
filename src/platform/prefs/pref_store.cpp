// The in-memory side of the preference store and the opening policy: what
// happens to a damaged file, a read-only directory, a failed write.
#include "platform/prefs/pref_store.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/pref_backend.h"

namespace sl {
namespace fs = std::filesystem;

namespace {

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
  for (int n = 1; fs::exists(p, ec); ++n) p = base + "-" + std::to_string(n);
  return p;
}

// Moves the file and its log files aside; a log left behind would be replayed
// into the fresh profile.
bool moveAside(const fs::path& path, const fs::path& to) {
  std::error_code ec;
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
  if (backend_) save();
}

std::unique_ptr<PrefStore> PrefStore::inMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

fs::path PrefStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "streetline" / "profile.db";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "streetline" / "profile.db";
  return fs::path("streetline-profile.db");
}

std::string PrefStore::integrityCheck(const fs::path& path) { return PrefBackend::integrityCheck(path); }

std::unique_ptr<PrefStore> PrefStore::open(const fs::path& path) {
  auto store = inMemory();
  store->path_ = path;
  auto sink = [s = store.get()](std::string k, Value v) { s->values_[std::move(k)] = std::move(v); };
  auto memoryOnly = [&](const std::string& why) {
    store->result_ = OpenResult::InMemory;
    bool loaded = fs::exists(path) && PrefBackend::loadReadOnly(path, sink);
    store->notice_ =
        "profile: cannot write " + path.string() + " (" + why + "); " +
        (loaded ? "using its values for this run only" : "using a fresh profile for this run only");
    log::warn("{}", store->notice_);
    return std::move(store);
  };

  std::error_code ec;
  if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return memoryOnly("cannot create its directory: " + ec.message());
  }

  auto backend = std::make_unique<PrefBackend>();
  PrefBackend::Outcome out = backend->open(path);
  std::string damagedNotice;
  if (out.status == PrefBackend::Status::Damaged) {
    fs::path aside = damagedName(path);
    if (!moveAside(path, aside))
      return memoryOnly("it is damaged (" + out.reason + ") and cannot be moved aside");
    damagedNotice = "profile: " + path.string() + " is not a valid profile (" + out.reason +
                    "); moved it to " + aside.string() + " and started a fresh profile";
    out = backend->open(path);
  }
  if (out.status != PrefBackend::Status::Ok) return memoryOnly(out.reason);
  if (!backend->loadAll(sink)) return memoryOnly(backend->lastError());

  store->backend_ = std::move(backend);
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
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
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

void PrefStore::put(std::string_view key, Value v) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Value()).first;
  it->second = std::move(v);
  if (backend_ && !resync_ && !backend_->put(key, it->second)) reportWriteFailure();
}

void PrefStore::setInt(std::string_view key, int value) { put(key, value); }
void PrefStore::setFloat(std::string_view key, float value) { put(key, value); }
void PrefStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

void PrefStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (backend_ && !resync_ && !backend_->erase(key)) reportWriteFailure();
}

void PrefStore::deleteAll() {
  values_.clear();
  if (backend_ && !resync_ && !backend_->eraseAll()) reportWriteFailure();
}

// After a failed write the file no longer matches memory: the batch is dropped
// and the next save() writes every value afresh.
void PrefStore::reportWriteFailure() {
  backend_->rollback();
  resync_ = true;
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  log::warn("profile: cannot write {} ({}); keeping values in memory and retrying at the next save",
            path_.string(), backend_->lastError());
}

bool PrefStore::save() {
  if (!backend_) return false;
  if (resync_) {
    bool ok = backend_->eraseAll();
    for (auto it = values_.begin(); ok && it != values_.end(); ++it)
      ok = backend_->put(it->first, it->second);
    if (!ok) {
      backend_->rollback();
      return false;
    }
  }
  if (!backend_->commit()) {
    if (!resync_) reportWriteFailure();
    return false;
  }
  resync_ = false;
  return true;
}

}  // namespace sl
