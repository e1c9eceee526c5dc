#include "app/game_services.h"

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/sdk/platform_sdk.h"
#include "profile/local_db.h"

namespace {

// The end of the frame is the profile's commit point: one short transaction
// for whatever the frame changed, nothing when it changed nothing.
class ProfileFlush : public sl::WorldSystem {
 public:
  explicit ProfileFlush(sl::PrefStore& store) : store_(store) {}
  void endFrame() override { store_.flush(); }

 private:
  sl::PrefStore& store_;
};

}  // namespace

GameServices::GameServices(const Options& options) {
  profile_ = sl::PrefStore::open(options.profile.empty() ? sl::PrefStore::defaultPath()
                                                         : std::filesystem::path(options.profile));
  // Two games on one profile would overwrite each other's progress: the
  // second one is refused (after open() has waited a moment for a first one
  // that is closing).
  if (profile_->openResult() == sl::PrefStore::OpenResult::InUse)
    refusal_ = profile_->notice() + "; close the other game or pass --profile with another file";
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

void GameServices::attach(sl::World& world) { world.addSystem(std::make_unique<ProfileFlush>(*profile_)); }
