// A run of the game for the career rules: an in-memory profile on a fixed
// clock, the small test configuration (with rewards and tasks a test may
// change first), the global object in a world, tips and bus messages kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "core/global/xglobal_hooks.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/sdk/platform_sdk.h"
#include "profile/config_fixture.h"
#include "profile/local_db.h"
#include "profile/xuser.h"

// The game's hooks, keeping the tips they are asked to show.
struct TipKeepingHooks : XGlobalProfileHooks {
  std::vector<std::string> tips;
  void showTip(const std::string& text) override { tips.push_back(text); }
};

// Every bus message seen, in order, with an int body when it has one.
struct BusRecorder : MsgMediator {
  struct Seen {
    MsgFacade::MsgType type;
    int body = -1;
  };
  std::vector<Seen> seen;
  BusRecorder() { MsgFacade::registorMediator(this); }
  void handleMsg(MsgFacade::MsgType id, const MsgFacade::Body& body, const MsgFacade::Action&) override {
    const int* i = std::any_cast<int>(&body);
    seen.push_back({id, i ? *i : -1});
  }
  int count(MsgFacade::MsgType t) const {
    int n = 0;
    for (const Seen& s : seen) n += s.type == t;
    return n;
  }
};

class CareerTest : public ::testing::Test {
 protected:
  // The fixture's configuration; a test edits it in its constructor's place
  // by overriding config().
  virtual sl::Json config() const { return config_fixture::json(); }

  void SetUp() override {
    cfg = std::make_unique<config_fixture::ScopedConfig>(config());
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    clock.setLocal(2026, 6, 15);
    sl::Random::global().setSeed(3);
    sl::PlatformSdk::instance().reset();
    sl::SdkSettings s;
    s.headless = true;
    s.rewardedSeconds = 1;
    sl::PlatformSdk::instance().configure(s);
    start();
  }
  void TearDown() override {
    world.reset();
    XGlobal::removeAllRewardListener();
    OrvexSdkListener::OnAdEvent.clear();
    sl::PlatformSdk::instance().reset();
    XUser::release();
    LocalDB::setHooks(nullptr);
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
    LocalDB::resetState();
    cfg.reset();
  }
  // A new run of the game on the same profile: the profile's start-up and the
  // day's tasks, then the hooks that keep tips.
  void start() {
    world.reset();
    LocalDB::resetState();
    world = std::make_unique<sl::World>();
    global = world->createObject("XGlobal")->addComponent<XGlobal>();
    LocalDB::setHooks(&hooks);
    hooks.tips.clear();
  }
  void setGold(int plain) { LocalDB::updateGold(static_cast<float>(plain - LocalDB::plainGold())); }
  void setDiamonds(int plain) { LocalDB::updateDiamond(static_cast<float>(plain - LocalDB::plainDiamond())); }
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) world->frame(0.1f);
  }

  std::unique_ptr<config_fixture::ScopedConfig> cfg;
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  FixedProfileClock clock;
  TipKeepingHooks hooks;
  std::unique_ptr<sl::World> world;
  XGlobal* global = nullptr;
};
