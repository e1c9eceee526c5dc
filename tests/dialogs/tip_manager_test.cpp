// The tip presenter on its shipped layout: toasts replace each other with a
// full showing each, the new-car card shows the car's class and name behind
// the blocker, and the rating prompt's answers mark the profile for good.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "dialogs/tip_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "support/frame_step.h"

namespace {

// Builds the smallest world the presenter needs, over an in-memory profile. The profile is static
// state shared by all the tests, so both constructor and destructor reset it.
struct TipRig {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  TipManager* tips = nullptr;

  TipRig() {
    // The store goes in before the state is reset and before any component is created, since those
    // may already read the profile.
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    world = std::make_unique<sl::World>();
    world->addSystem(std::make_unique<sl::UISystem>(*world));
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    sl::SceneObject* o = world->createObject("TipManager");
    o->addComponent<sl::UICanvas>();
    tips = o->addComponent<TipManager>();
  }
  ~TipRig() {
    // The world goes first, while its components still have a profile to use. The store is
    // detached last, before the member that owns it is freed, so LocalDB keeps no dangling
    // pointer.
    world.reset();
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  // Runs whole frames until the time is reached, so it can overshoot by about a frame; checks on
  // durations need a margin wider than that.
  void seconds(float s) {
    for (float t = 0; t < s; t += kFrame) world->frame(kFrame);
  }
  // Paths are relative to the TipManager node below the presenter's object. The helpers below use
  // the result unchecked, so a path has to exist in the layout.
  sl::SceneObject* find(const std::string& path) const { return tips->object().find("TipManager/" + path); }
  bool shown(const std::string& path) const { return find(path)->activeSelf(); }
  std::string text(const std::string& path) const { return find(path)->getComponent<sl::Text>()->text; }
  void click(const std::string& path) {
    sl::UISystem& ui = sl::UISystem::of(*world);
    // A panel shown since the last frame may have no up-to-date position yet, and the tap needs
    // one to hit its target. The frame afterwards lets the click take effect.
    ui.layoutNow();
    ASSERT_TRUE(ui.tap(*find(path))) << path;
    world->frame(kFrame);
  }
};

// With the second toast shown at 1.5 s, the checks fall at about 3.7 s, still visible, and 4.1 s,
// hidden. A toast therefore lasts between 2.2 and 2.6 s from its own start.
TEST(TipManager, ASecondToastWithinItsTimeReplacesTheFirstAndStaysItsFullTime) {
  TipRig rig;
  TipManager::showTip(TipManager::TipMode::Normal, "Get 100 Coins");
  EXPECT_TRUE(rig.shown("NormalTip"));
  rig.seconds(1.5f);
  TipManager::showTip(TipManager::TipMode::Normal, "Task Complete!");
  EXPECT_EQ(rig.text("NormalTip/Text"), "Task Complete!");
  rig.seconds(2.2f);  // past the first toast's end
  EXPECT_TRUE(rig.shown("NormalTip"));
  rig.seconds(0.4f);
  EXPECT_FALSE(rig.shown("NormalTip"));
  EXPECT_FALSE(rig.shown("MaskBtn")) << "a toast does not block the screen";
}

TEST(TipManager, TheProfilesGoldGainAndCarUnlockReachThePresenter) {
  TipRig rig;
  LocalDB::updateGold(120);
  // No frame runs between the gold change and this check, so the profile has to call the presenter
  // directly.
  EXPECT_TRUE(rig.shown("NormalTip"));
  EXPECT_EQ(rig.text("NormalTip/Text"), "Get 120 Coins");
  LocalDB::updateCarUnlocked(3, true);
  EXPECT_TRUE(rig.shown("GetCarTip"));
  // The rig's destructor resets the world again, which does nothing on an already empty pointer.
  rig.world.reset();  // the presenter goes with its scene; the profile's calls then do nothing
  LocalDB::updateGold(5);
}

TEST(TipManager, TheCarCardForCarThreeShowsItsClassAndNameBehindTheBlockerAndOkHidesBoth) {
  TipRig rig;
  const XGameConfigs::Car& car = XGameConfigs::instance->cars.at(3);
  TipManager::showTip(TipManager::TipMode::GetCar, 3);
  EXPECT_TRUE(rig.shown("GetCarTip"));
  EXPECT_TRUE(rig.shown("MaskBtn"));
  EXPECT_EQ(rig.text("GetCarTip/Image/Text"), car.name);
  // Indexed by the car's class number, 0 for D up to 4 for S, so the order of the letters must
  // follow that numbering.
  const char letters[] = "DCBAS";
  // The probe loads the expected icon by name, which gives a sprite to compare with the one on the
  // card.
  auto* probe = rig.world->createObject("Probe")->addComponent<sl::Image>();
  ASSERT_TRUE(probe->setSprite(std::string("ui/icons/class_") + letters[static_cast<int>(car.carRangeId)]));
  EXPECT_EQ(rig.find("GetCarTip/carkey/levels")->getComponent<sl::Image>()->sprite, probe->sprite);
  rig.click("GetCarTip/BtnOk");
  EXPECT_FALSE(rig.shown("GetCarTip"));
  EXPECT_FALSE(rig.shown("MaskBtn"));
}

TEST(TipManager, DecliningTheRatingPromptMarksTheProfileRatedAndRatingOpensTheStorePage) {
  {
    // Scoped so that this rig, with its rated profile and its presenter, is gone before the second
    // one starts from an empty store.
    TipRig rig;
    TipManager::showTip(TipManager::TipMode::RatePush);
    EXPECT_TRUE(rig.shown("RatePushTip"));
    EXPECT_TRUE(rig.shown("MaskBtn"));
    rig.click("RatePushTip/BtnLater");
    EXPECT_FALSE(rig.shown("RatePushTip"));
    EXPECT_FALSE(rig.shown("MaskBtn"));
    EXPECT_TRUE(LocalDB::getPlayerRated()) << "the prompt never comes back";
    // The line above asks the profile; this one checks that the answer also reached the store.
    EXPECT_EQ(LocalDB::store().getInt(LocalDB::PLAYER_RATED, 0), 1);
  }
  sl::PlatformSdk& sdk = sl::PlatformSdk::instance();
  sdk.reset();
  // The current settings are copied and only the store address changed, so the others keep their
  // values.
  sl::SdkSettings s = sdk.settings();
  s.storeUrl = "https://store.example/details?id=game.streetline";
  sdk.configure(s);
  TipRig rig;
  EXPECT_FALSE(LocalDB::getPlayerRated());
  TipManager::showTip(TipManager::TipMode::RatePush);
  rig.click("RatePushTip/BtnRate");
  EXPECT_FALSE(rig.shown("RatePushTip"));
  EXPECT_TRUE(LocalDB::getPlayerRated());
  EXPECT_EQ(sdk.lastOpenedUrl(), s.storeUrl);
  sdk.reset();
  // The back key closes the prompt without an answer.
  TipManager::showTip(TipManager::TipMode::RatePush);
  // Both the prompt and the blocker must be hidden as soon as this call returns, as no frame
  // follows.
  TipManager::onBack();
  EXPECT_FALSE(rig.shown("RatePushTip"));
  EXPECT_FALSE(rig.shown("MaskBtn"));
}

TEST(TipManager, WithoutAPresenterTipsAreDropped) {
  // Holds only if the presenters of earlier tests cleared the static instance when their worlds
  // were destroyed. The calls below pass by returning without a crash.
  ASSERT_FALSE(TipManager::instance);
  TipManager::showTip(TipManager::TipMode::Normal, "nobody listens");
  TipManager::showTip(TipManager::TipMode::GetCar, 3);
  TipManager::onBack();
}

}  // namespace
