/*
 * Gives a fuzz target a scratch asset tree to overwrite and judges how each load ends.
 * LLVMFuzzerInitialize runs once before the first input and sets the asset root that writeAsset
 * and restoreAsset then resolve names against. Both end by clearing the asset cache, so the next
 * load parses the new bytes, and both abort when the file cannot be written.
 */
#include "fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {
fs::path& copyRoot() {
  static fs::path p;
  return p;
}

void removeCopy() {
  std::error_code ec;
  if (!copyRoot().empty()) fs::remove_all(copyRoot(), ec);
}
}  // namespace

// A run that crashes never reaches its atexit clean-up, and libFuzzer's fork
// mode crashes children on purpose: each copy is named after its process, and
// every start removes the copies of processes that are gone.
static void removeStaleCopies(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = "streetline-fuzz-";
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only probes: ESRCH means the process is gone, while EPERM means it lives under
    // another user and its copy stays. A name without a number parses to 0 and is skipped.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

static void setUpAssets() {
  sl::log::init(sl::log::Level::Off);
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  removeStaleCopies(base);
  copyRoot() = base / ("streetline-fuzz-" + std::to_string(getpid()));
  // A leftover under this process's own recycled pid looks alive to removeStaleCopies, so it is
  // cleared here.
  fs::remove_all(copyRoot());
  fs::create_directories(copyRoot());
  // Registered after copyRoot() built its static path, so removeCopy runs before that path is
  // destroyed.
  std::atexit(removeCopy);
  fs::copy(STREETLINE_ASSETS_DIR, copyRoot() / "assets", fs::copy_options::recursive);
  sl::Assets::setRoot(copyRoot() / "assets");
}

// Weak, so a target's own definition replaces it at link time.
__attribute__((weak)) void setUpTarget() {}

void writeAsset(const std::string& relative, const uint8_t* data, size_t size) {
  fs::path p = sl::Assets::path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing first flushes the buffer, so a late write error shows in the check below.
  out.close();
  if (!out) {
    std::perror("fuzz: writing the input");
    std::abort();
  }
  sl::Assets::clearCache();
}

void restoreAsset(const std::string& relative) {
  // The fuzzer's own timer signals can interrupt the copy (EINTR): try again.
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::copy_file(fs::path(STREETLINE_ASSETS_DIR) / relative, sl::Assets::path(relative),
                  fs::copy_options::overwrite_existing, ec);
    // Success also leaves the loop; a hundredth interruption leaves ec set and aborts below.
    if (ec != std::errc::interrupted) break;
  }
  if (ec) {
    std::fprintf(stderr, "fuzz: restoring %s: %s\n", relative.c_str(), ec.message().c_str());
    std::abort();
  }
  sl::Assets::clearCache();
}

void expectLoad(const std::function<void()>& load) {
  try {
    load();
  } catch (const sl::DataError& e) {
    std::string line = e.what();
    if (line.empty() || line.find('\n') != std::string::npos) {
      std::fprintf(stderr, "fuzz: a DataError that is not one line: \"%s\"\n", line.c_str());
      std::abort();
    }
  }
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Assets come first because a target's set-up may load from the copy.
  fuzz::setUpAssets();
  fuzz::setUpTarget();
  return 0;
}
