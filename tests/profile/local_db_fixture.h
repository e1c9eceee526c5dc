// LocalDB on an in-memory store with a fixed clock, recording hooks and the
// small test configuration. restart() is a new run of the game on the same
// profile.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/pref_store.h"
#include "profile/config_fixture.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"
#include "profile/recording_profile_hooks.h"

class LocalDBTest : public ::testing::Test {
 protected:
  using Kind = RecordingProfileHooks::Kind;

  void SetUp() override {
    store = sl::PrefStore::inMemory();
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    LocalDB::setHooks(&hooks);
    LocalDB::resetState();
    clock.setLocal(2026, 6, 15);  // day 166 of 2026
  }
  void TearDown() override {
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
    LocalDB::setHooks(nullptr);
    LocalDB::resetState();
  }
  void restart() {
    LocalDB::resetState();
    LocalDB::init();
  }
  int missions(MissionType t) const { return hooks.missionTotal(t); }

  config_fixture::ScopedConfig cfg;
  FixedProfileClock clock;
  RecordingProfileHooks hooks;
  std::unique_ptr<sl::PrefStore> store;
};
