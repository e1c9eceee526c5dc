/*
 * Resolves paths under one assets folder and parses the JSON files found there, keeping shared
 * documents in a process-wide cache. The folder is worked out on first use and kept until setRoot
 * replaces it, which also empties the cache because its keys are relative paths. The mutex guards
 * the cache only, not the root path.
 */
#include "platform/core/assets.h"

#include <unistd.h>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/core/errors.h"
#include "platform/core/json_checks.h"

namespace sl {
namespace fs = std::filesystem;

namespace {
fs::path& rootPath() {
  static fs::path p;
  return p;
}

fs::path findRoot() {
  if (const char* env = std::getenv("STREETLINE_ASSETS"); env && *env) return env;
  char buf[4096];
  // readlink adds no terminator, so one byte of buf is kept back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n > 0) {
    buf[n] = 0;
    const fs::path bin = fs::path(buf).parent_path();
    fs::path beside = bin / "assets";
    if (fs::exists(beside / "scenes")) return beside;
    // An installed game: <prefix>/bin/streetline and <prefix>/share/streetline/assets.
    fs::path installed = bin.parent_path() / "share" / "streetline" / "assets";
    if (fs::exists(installed / "scenes")) return installed;
  }
  return STREETLINE_ASSETS_DIR;
}

std::mutex cacheMutex;
std::unordered_map<std::string, std::shared_ptr<const Json>>& cache() {
  static std::unordered_map<std::string, std::shared_ptr<const Json>> c;
  return c;
}
}  // namespace

const fs::path& Assets::root() {
  if (rootPath().empty()) rootPath() = findRoot();
  return rootPath();
}

void Assets::setRoot(const fs::path& p) {
  rootPath() = p;
  clearCache();
}

bool Assets::exists(const std::string& relative) { return fs::exists(root() / relative); }

Json Assets::loadJson(const std::string& relative) {
  fs::path p = root() / relative;
  std::error_code ec;
  if (!fs::exists(p, ec)) throw DataError(relative + ": file not found (looked in " + root().string() + ")");
  return parseJsonText(readBoundedFile(p.string(), kMaxJsonBytes, relative), relative);
}

std::shared_ptr<const Json> Assets::loadJsonShared(const std::string& relative) {
  {
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = cache().find(relative);
    if (it != cache().end()) return it->second;
  }
  // Parsed outside the lock so a slow file does not block others. Two threads may parse the same
  // file at once, and the later result stays cached; a failed load caches nothing.
  auto doc = std::make_shared<const Json>(loadJson(relative));
  std::lock_guard<std::mutex> lock(cacheMutex);
  cache()[relative] = doc;
  return doc;
}

void Assets::clearCache() {
  std::lock_guard<std::mutex> lock(cacheMutex);
  cache().clear();
}

}  // namespace sl
