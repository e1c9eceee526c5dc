// The profile's values: whatever a damaged or hand-edited profile holds under
// the game's keys, read back the way a start-up reads it (the day and login
// logic, the stored day tasks, time stamps, the player's cars and their
// figures) and then used by the calls the screens make.
//
// Input: one value a line, "i:Key=12", "f:Key=0.5" or "s:Key=text"; lines
// that do not parse are skipped, so every input is a profile.
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "fuzz_support.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"
#include "profile/xuser.h"

namespace {
XGameConfigs* catalogue = nullptr;

void fill(sl::PrefStore& store, std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    size_t eq = line.find('=');
    if (line.size() < 3 || line[1] != ':' || eq == std::string_view::npos) continue;
    std::string_view key = line.substr(2, eq - 2), value = line.substr(eq + 1);
    if (line[0] == 's') {
      store.setString(key, value);
    } else if (line[0] == 'i') {
      int v = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), v).ec == std::errc())
        store.setInt(key, v);
    } else if (line[0] == 'f') {
      store.setFloat(key, std::strtof(std::string(value).c_str(), nullptr));
    }
  }
}
}  // namespace

void fuzz::setUpTarget() {
  catalogue = new XGameConfigs;  // the real catalogue, as the game has it when the profile loads
  catalogue->load();
  catalogue->addSalt();
  XGameConfigs::instance = catalogue;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedProfileClock clock;
  clock.setLocal(2026, 5, 10);
  auto store = sl::PrefStore::inMemory();
  fill(*store, std::string_view(reinterpret_cast<const char*>(data), size));
  LocalDB::setStore(store.get());
  LocalDB::setClock(&clock);
  LocalDB::resetState();
  XUser::release();

  LocalDB::init();
  (void)LocalDB::getFreeCoinStartTime();
  (void)LocalDB::getFreeDiamondStartTime();
  (void)LocalDB::getFirstStartTime();
  (void)LocalDB::getDriverName();
  for (int c = 0; c < static_cast<int>(catalogue->cars.size()); ++c) {
    (void)LocalDB::getCarStartMaintainTime(c);
    (void)LocalDB::getCarReducedMaintainNum(c);
    (void)LocalDB::isCarUnlocked(c);
    (void)LocalDB::getCarCurColor(c);
  }
  for (int b = 0; b < static_cast<int>(catalogue->matchLevels.size()); ++b) {
    (void)LocalDB::getBigLevelStar(b);
    for (int s = 0; s < 10; ++s) (void)LocalDB::getLevelBestTime(b, s);
  }
  XUser* user = XUser::create();
  for (auto& car : user->cars) {
    (void)car.TopSpeed();
    (void)car.Acc();
    (void)car.NosSpeed();
    (void)car.Handle();
  }
  {
    XGlobal global;
    global.chooseDayTasks();
  }

  XUser::release();
  LocalDB::resetState();
  LocalDB::setStore(nullptr);
  LocalDB::setClock(nullptr);
  return 0;
}
