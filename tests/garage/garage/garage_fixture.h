// The real garage scene on an in-memory profile, with stand-ins in place of
// the popups and screens the garage shows and hides (each counts its shows
// and hides and records the shop tab asked for), for the garage's own tests.
// The sale offer and the upgrade panel are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "garage/garage/garage_scene.h"
#include "garage/sale/car_sale_dlg.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/dialog_links.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/render_system.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/graphics.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"
#include "profile/xuser.h"
#include "race/director/race_options.h"

// A dialog of another screen: counts what the garage asks of it.
struct FakeDlg : BasePopupUI, ShopTabs {
  int shows = 0, hides = 0;
  std::optional<ShopTab> tab;
  void show(Callback cb = nullptr) override {
    ++shows;
    BasePopupUI::show(std::move(cb));
  }
  void hide(Callback cb = nullptr) override {
    ++hides;
    BasePopupUI::hide(std::move(cb));
  }
  void setShopTab(ShopTab t) override { tab = t; }
};

// The tip presenter: counts rating prompts; a prompt open swallows one back.
struct FakeTips : GarageTips {
  int ratePushes = 0;
  bool promptOpen = false;
  void showRatePush() override {
    ++ratePushes;
    promptOpen = true;
  }
  bool onBack() override { return std::exchange(promptOpen, false); }
};

struct GarageFixture : testing::Test {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  FixedProfileClock clock;
  std::unique_ptr<sl::World> world;
  FakeTips tips;
  GarageScene* garage = nullptr;

  static constexpr const char* kDialogs[] = {
      "MissionDlg", "ShopDlg",     "DriverInfo",       "LoginRewardDlg", "FreeCoinDlg",  "CDKeyDlg",
      "SettingDlg", "MaintainDlg", "MaintainTimerDlg", "UISelectMatch",  "UISelectLevel"};

  void SetUp() override {
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    clock.setLocal(2026, 5, 10);
    LocalDB::resetState();
    XUser::release();
    sl::PlatformSdk::instance().reset();
    sl::SdkSettings sdk;
    sdk.noAds = true;
    sdk.headless = true;
    sl::PlatformSdk::instance().configure(sdk);
    RaceRunOptions::autoplay = false;
    RaceRunOptions::racesLeft = 1;
    GarageScene::titleShown = true;  // the title's own tests clear it
    XGlobal::hasNotice = false;
    XGlobal::isPlayerHappy = false;
    XGlobal::curFreeTrialCarIdx = -1;
    world = std::make_unique<sl::World>();
    world->addSystem(sl::RenderSystem::createNull(*world));
  }
  void TearDown() override {
    world.reset();
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
    sl::PlatformSdk::instance().reset();
    GarageScene::titleShown = false;
  }

  // Loads the garage; `before` runs on the profile after it is read and
  // before the garage's first frame (the arrival's conditions).
  template <class F>
  void open(F before, bool withDialogs = true) {
    world->scenes().loadNow("Garage_new");
    for (const char* name : kDialogs) {
      // The scene's own dialog of that name gives way to the stand-in (or to none).
      while (sl::SceneObject* real = world->find(name)) world->destroyImmediate(real);
      if (withDialogs) {
        sl::SceneObject* o = world->createObject(name);
        o->addComponent<FakeDlg>();
        o->setActive(false);
      }
    }
    before();
    frames(1);
    garage = GarageScene::instance.get();
    ASSERT_NE(garage, nullptr);
    garage->setTips(&tips);
  }
  void open() {
    open([] {});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1 / 60.f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60) + 1); }

  FakeDlg& dlg(const char* name) { return *world->find(name)->getComponent<FakeDlg>(); }
  CarSaleDlg& sale() { return *world->find("CarSaleDlg")->getComponent<CarSaleDlg>(); }
  sl::SceneObject* ui(const char* path) { return world->find(std::string("UIGarage/UIGarage/") + path); }
  bool upgradePanelShown() { return world->find("uiOperateUpgrade")->activeSelf(); }
  bool shown(const char* path) {
    sl::SceneObject* o = ui(path);
    return o && o->activeInHierarchy();
  }
  std::string textAt(const char* path) {
    sl::SceneObject* o = ui(path);
    auto* t = o ? o->getComponent<sl::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  std::string title() { return textAt("TOP/BG/lab-title"); }
  // A car's price in the configuration, salted as the configuration holds it.
  void setCarPrice(int car, PriceType type, float plain) {
    auto& p = const_cast<XGameConfigs::Car&>(XGameConfigs::instance->cars[car]).unlockPrice;
    p.priceType = type;
    p.price = plain + static_cast<float>(SALT);
  }
};
