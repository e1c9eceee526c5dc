#include "app/game_services.h"

#include "platform/prefs/pref_store.h"
#include "platform/sdk/platform_sdk.h"
#include "profile/local_db.h"

GameServices::GameServices(const Options& options) {
  profile_ = sl::PrefStore::open(options.profile.empty() ? sl::PrefStore::defaultPath()
                                                         : std::filesystem::path(options.profile));
  LocalDB::setStore(profile_.get());

  sl::SdkSettings sdk = sl::PlatformSdk::settingsFromFile();
  sdk.noAds = options.noAds;
  sdk.headless = options.headless;
  sl::PlatformSdk::instance().configure(sdk);
}

GameServices::~GameServices() {
  LocalDB::save();
  LocalDB::setStore(nullptr);
}
