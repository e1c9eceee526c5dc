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
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempAssets::write(const std::string& relative, const std::string& text) {
  fs::path p = root_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
  sl::Assets::clearCache();
}

}  // namespace testutil
