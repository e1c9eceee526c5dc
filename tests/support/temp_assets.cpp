/*
 * Gives tests a private asset folder and small generated files. While a TempAssets lives, the
 * global asset root points at its folder; the destructor restores the earlier root and deletes the
 * folder, so nested ones must end in reverse order.
 */
#include "support/temp_assets.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

#include "platform/core/assets.h"

namespace testutil {
namespace fs = std::filesystem;

fs::path makeTempDir(const std::string& stem) {
  static std::atomic<int> counter{0};
#ifdef STREETLINE_TEST_TMP
  fs::path base = STREETLINE_TEST_TMP;
#else
  fs::path base = fs::temp_directory_path() / "streetline-tests";
#endif
  // The process id separates programs running in parallel, the counter separates calls within one.
  // A leftover folder from a reused id is emptied first.
  fs::path dir = base / (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TempAssets::TempAssets() : root_(makeTempDir("assets")), previous_(sl::Assets::root()) {
  // Keep the real settings (layer names) available.
  fs::create_directories(root_ / "settings");
  fs::copy_file(previous_ / "settings/physics.json", root_ / "settings/physics.json",
                fs::copy_options::overwrite_existing);
  sl::Assets::setRoot(root_);
}

TempAssets::~TempAssets() {
  sl::Assets::setRoot(previous_);
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempAssets::write(const std::string& relative, const std::string& text) {
  fs::path p = root_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Drops cached assets, so a file written twice is read afresh.
  sl::Assets::clearCache();
}

void writeMonoWav(const std::filesystem::path& p, int rate, const std::vector<int16_t>& samples) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size leaves out the first 8 bytes: 100 samples make 200 data bytes and 236 here.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (int16_t v : samples) u16(static_cast<uint16_t>(v));
}

}  // namespace testutil
