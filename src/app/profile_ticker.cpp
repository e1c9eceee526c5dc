#include "app/profile_ticker.h"

#include <cstdio>

#include "platform/core/registry.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"

// Nothing pending at the start of a frame means the end of the last frame
// committed every write made so far, the start-up writes included.
void ProfileTicker::update() {
  sl::PrefStore& store = LocalDB::store();
  if (store.persistent() && !store.pending() && written_ > announced_) {
    std::printf("%d\n", written_);
    std::fflush(stdout);
    announced_ = written_;
  }
  ++written_;
  store.setInt(FRAME_KEY, written_);
  store.setInt(ECHO_KEY, written_);
}

void registerAppComponents() { sl::ComponentRegistry::instance().add<ProfileTicker>("ProfileTicker"); }
