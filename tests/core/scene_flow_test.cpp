// The run-long objects across real scene loads: the configuration, the player
// model pointing into it and the profile records that read it stay usable from
// the garage to a race track and back.
#include <gtest/gtest.h>

#include <memory>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"
#include "profile/xuser.h"

namespace {

struct SceneFlow : testing::Test {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  FixedProfileClock clock;

  void SetUp() override {
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    clock.setLocal(2026, 5, 10);
    LocalDB::resetState();
    XUser::release();
  }
  void TearDown() override {
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
  }
};

TEST_F(SceneFlow, ConfigurationAndProfileServeEverySceneOfTheRun) {
  const XGameConfigs* first = nullptr;
  float firstUnlockPrice = 0;
  {
    sl::World world;
    const char* scenes[] = {"Garage_new", "LV1_City", "Garage_new"};
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(scenes[step]);
      world.scenes().loadNow(scenes[step]);
      world.frame(1 / 60.f);
      EXPECT_EQ(world.scenes().activeScene(), scenes[step]);

      // Reads: one configuration, salted once, that the player model points into.
      const XGameConfigs* cfg = XGameConfigs::instance;
      ASSERT_NE(cfg, nullptr);
      if (!first) {
        first = cfg;
        firstUnlockPrice = cfg->cars[1].unlockPrice.price;
      }
      EXPECT_EQ(cfg, first);
      EXPECT_EQ(cfg->cars[1].unlockPrice.price, firstUnlockPrice);
      ASSERT_NE(XUser::instance, nullptr);
      ASSERT_EQ(XUser::instance->cars.size(), cfg->cars.size());
      XUser::CarData& car = XUser::instance->GetCarData(step);
      EXPECT_EQ(car.cfg, &cfg->cars[step]);

      // Writes: records that check the catalogue, and a level the model reads back.
      LocalDB::updateCarUnlocked(step + 1, true);
      EXPECT_TRUE(LocalDB::isCarUnlocked(step + 1));
      LocalDB::updateSubLevelStar(0, step, 3);
      EXPECT_EQ(LocalDB::getSubLevelStar(0, step), 3);
      EXPECT_EQ(LocalDB::totalStar, 3 * (step + 1));
      LocalDB::updateCarTopSpeedLevel(step, 2);
      car.updateCarProperty();
      EXPECT_FLOAT_EQ(car.TopSpeed(), cfg->cars[step].topSpeed + 2 * cfg->topSpeedPerLevel);
    }
    int configs = 0;
    for (sl::SceneObject* r : world.roots()) configs += r->getComponent<XGameConfigs>() != nullptr;
    EXPECT_EQ(configs, 1);
  }
  // The run is over: nothing points at the freed configuration.
  EXPECT_EQ(XGameConfigs::instance, nullptr);
}

}  // namespace
