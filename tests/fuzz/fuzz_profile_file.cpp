// The profile file itself: any bytes where the profile should be, opened by
// the preference store (a damaged file is moved aside and a fresh profile
// started), read into the profile as a start-up does, written and saved.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/config/game_configs.h"
#include "fuzz_support.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"

namespace fs = std::filesystem;

namespace {
XGameConfigs* catalogue = nullptr;
fs::path dir;
}  // namespace

void fuzz::setUpTarget() {
  catalogue = new XGameConfigs;
  catalogue->load();
  catalogue->addSalt();
  XGameConfigs::instance = catalogue;
  dir = sl::Assets::root().parent_path() / "profile";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedProfileClock clock;
  clock.setLocal(2026, 5, 10);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "profile.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    auto store = sl::PrefStore::open(file);
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    LocalDB::resetState();
    LocalDB::init();
    LocalDB::updateGold(10);
    LocalDB::updateDriverName("Fuzz");
    LocalDB::save();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
  }
  return 0;
}
