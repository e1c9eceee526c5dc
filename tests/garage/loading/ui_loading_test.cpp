// The loading screen: the racer cards and the player's card, the tap that
// starts a race (once, and only after the load), the garage load's callback,
// and the render settings the profile's quality picks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/global/xglobal.h"
#include "garage/loading/ui_loading.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"

namespace {

// The number of card slots the test layout builds. It doubles as the full-house case below, where
// the racers take every slot and none is left for the player.
constexpr int kSlots = 5;

// A hand-built world with just enough config, profile and layout for the loading screen. The
// statics LocalDB and XGameConfigs::instance point into this fixture's members, so the set-up has
// to plug them in and the tear-down has to unplug them. The world is declared last of the owners
// and so is destroyed before the config and the store.
struct LoadingFixture : testing::Test {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  XGameConfigs cfg;
  sl::World world;
  UILoading* loading = nullptr;

  // The order matters: the store is plugged in before profile values are written, and the config
  // and XGlobal are in place before the screen component is added. The fixed seed makes draws from
  // the shared generator repeat from run to run.
  void SetUp() override {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    sl::Random::global().setSeed(3);
    XGameConfigs::instance = &cfg;
    cfg.dailyTasks.resize(4);
    // Index 2, Mako, becomes the player's current car. setRacers hands out only cars 0 and 1, so a
    // racer's car name can't pass for the player's.
    for (const char* name : {"Vireo", "Kestrel", "Mako"}) {
      XGameConfigs::Car c;
      c.name = name;
      cfg.cars.push_back(c);
    }
    XGameConfigs::MatchLevel level;
    level.name = "Downtown";
    level.matches.resize(1);
    cfg.matchLevels.push_back(level);
    world.addSystem(sl::RenderSystem::createNull(world));
    world.createObject("XGlobal")->addComponent<XGlobal>();
    XGlobal::curBigLv = 0;
    XGlobal::curSubLv = 0;
    LocalDB::updateCurCarIdx(2);
    LocalDB::hasFreeAd = true;  // no interstitial card in these tests
    loading = makeScreen();
  }
  // Runs before the members are destroyed, while the store and config still exist. The statics
  // outlive the fixture, so gotoGame, which a garage load leaves false, is put back to true for
  // the next test.
  void TearDown() override {
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    XGameConfigs::instance = nullptr;
    UILoading::gotoGame = true;
  }

  static void text(sl::SceneObject& parent, const char* name) {
    parent.world().createObject(name, &parent.transform())->addComponent<sl::Text>();
  }
  // The layout's contract in small: titles, tips, busy and ready lines, slots.
  UILoading* makeScreen() {
    sl::SceneObject* root = world.createObject("UILoading");
    sl::SceneObject* l = world.createObject("Loading", &root->transform());
    sl::SceneObject* title = world.createObject("Title", &l->transform());
    text(*title, "Level");
    text(*title, "Scene");
    text(*world.createObject("Tips", &l->transform()), "Text");
    world.createObject("Busy", &l->transform());
    world.createObject("Ready", &l->transform());
    sl::SceneObject* player = world.createObject("Player", &l->transform());
    for (int i = 0; i < kSlots; ++i) {
      sl::SceneObject* slot = world.createObject("Slot" + std::to_string(i), &player->transform());
      text(*slot, "Car");
      text(*slot, "Name");
      world.createObject("You", &slot->transform());
    }
    world.createObject("TapArea", &l->transform())->addComponent<sl::Button>();
    return root->addComponent<UILoading>();
  }
  // Goes through the button's click event and not straight to OnTap, so the screen's own hook-up
  // of the tap area is tested too.
  void tapTheScreen() {
    sl::Button* tap = loading->object().find("Loading/TapArea")->getComponent<sl::Button>();
    tap->onClick.invoke(*tap);
  }

  // Fills the current match before a load. The list is replaced whole, so names from an earlier
  // case are gone; three racers get cars 0, 1, 0.
  void setRacers(int n) {
    XGameConfigs::Match& m = XGlobal::instance->curCfgMatch;
    m.showSceneName = "Harbour Sprint";
    m.racers.assign(n, {});
    for (int i = 0; i < n; ++i) m.racers[i].carIndex = i % 2;
  }
  sl::SceneObject& slot(int i) { return *loading->object().find("Loading/Player/Slot" + std::to_string(i)); }
  static std::string textOf(sl::SceneObject& slot, const char* child) {
    return slot.find(child)->getComponent<sl::Text>()->text;
  }
  // Frames until the load is in (the scene is parsed on another thread).
  void runUntilLoaded() {
    // Gives up after 2000 frames, at least two seconds with the sleeps, so a stuck load fails the
    // test and doesn't hang it.
    for (int i = 0; i < 2000 && !loading->loadingComplete; ++i) {
      world.frame(1.f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_TRUE(loading->loadingComplete);
  }
};

TEST_F(LoadingFixture, RacerCardsAndThePlayersCardAfterTheLastRacer) {
  struct Case {
    int racers;
    int playerSlot;  // -1: no card for the player
  };
  // The cases share one screen, so each must also undo the last: after five racers, the empty
  // match has to hide slots 1 to 4 again and turn slot 0 into the player's.
  for (Case c : {Case{3, 3}, Case{kSlots, -1}, Case{0, 0}}) {
    SCOPED_TRACE(c.racers);
    setRacers(c.racers);
    UILoading::LoadGameLevel("Empty");
    const auto& racers = XGlobal::instance->curCfgMatch.racers;
    for (int i = 0; i < kSlots; ++i) {
      SCOPED_TRACE(i);
      sl::SceneObject& s = slot(i);
      // With three racers, slots 0 to 3 are shown and 4 is hidden; the "You" mark is on slot 3
      // alone. A playerSlot of -1 matches no slot.
      const bool shown = i < c.racers || i == c.playerSlot;
      EXPECT_EQ(s.activeSelf(), shown);
      EXPECT_EQ(s.find("You")->activeSelf(), i == c.playerSlot);
      if (i < c.racers) {
        // The drawn name is the one the race will read from the match.
        EXPECT_FALSE(racers[i].name.empty());
        EXPECT_EQ(textOf(s, "Name"), racers[i].name);
        EXPECT_EQ(textOf(s, "Car"), cfg.cars[racers[i].carIndex].name);
      } else if (i == c.playerSlot) {
        EXPECT_EQ(textOf(s, "Name"), "You");
        EXPECT_EQ(textOf(s, "Car"), "Mako");  // the profile's current car
      }
    }
    EXPECT_EQ(loading->object().find("Loading/Title/Level")->getComponent<sl::Text>()->text, "Downtown");
    EXPECT_EQ(loading->object().find("Loading/Title/Scene")->getComponent<sl::Text>()->text,
              "Harbour Sprint");
    // A starts-with check: rfind limited to position 0 gives 0 on a match and npos otherwise. The
    // tip after the prefix is left open.
    EXPECT_EQ(loading->object().find("Loading/Tips/Text")->getComponent<sl::Text>()->text.rfind("Tips: ", 0),
              0u);
    // Lets this load finish before the next case starts another.
    runUntilLoaded();
  }
}

TEST_F(LoadingFixture, TheRaceStartsOnOneTapAfterTheLoad) {
  setRacers(2);
  // Creating a screen at start-up leaves the last match played alone; a race load records it.
  LocalDB::updateLastPlaySubLv(0, 7);
  world.destroy(&loading->object());
  loading = makeScreen();
  EXPECT_EQ(LocalDB::lastPlaySubLv, "07");
  // Big level 0 and sub level 3 are recorded as "03", replacing the "07" above.
  XGlobal::curSubLv = 3;
  UILoading::LoadGameLevel("Empty");
  EXPECT_EQ(LocalDB::lastPlaySubLv, "03");
  EXPECT_TRUE(loading->object().activeSelf());
  tapTheScreen();  // still loading: ignored
  EXPECT_FALSE(loading->taped);
  runUntilLoaded();
  EXPECT_TRUE(loading->loadOkTip->activeSelf());
  EXPECT_FALSE(loading->loadCircleTip->activeSelf());
  EXPECT_TRUE(loading->object().activeSelf());  // waits for the tap

  // Low quality is chosen after the load but before the tap, and the tap must apply it: scale 0.5.
  LocalDB::updateHighQuality(false);
  tapTheScreen();
  EXPECT_TRUE(loading->taped);
  EXPECT_FALSE(loading->object().activeSelf());
  sl::RenderSystem* render = sl::RenderSystem::current();
  ASSERT_NE(render, nullptr);
  EXPECT_FLOAT_EQ(render->settings().sceneScale, 0.5f);

  // A second tap changes nothing, even with another quality chosen since.
  LocalDB::updateHighQuality(true);
  // Called directly, past the button. High quality would give scale 0.9 and 0 samples, so 0.5 and
  // 4 show that the settings weren't applied again.
  loading->OnTap();
  EXPECT_FLOAT_EQ(render->settings().sceneScale, 0.5f);
  EXPECT_EQ(render->settings().msaaSamples, 4);
}

TEST_F(LoadingFixture, AGarageLoadRunsItsCallbackOnceAfterTheLoad) {
  int calls = 0;
  UILoading::LoadGarageLevel("Empty", [&] { ++calls; });
  EXPECT_FALSE(UILoading::gotoGame);
  EXPECT_FALSE(loading->object().find("Loading/Player")->activeSelf());
  EXPECT_FALSE(loading->object().find("Loading/Title")->activeSelf());
  EXPECT_EQ(calls, 0);
  runUntilLoaded();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(loading->object().activeSelf());  // hidden by itself
  // Extra frames after the load, to catch a callback that fires again on a later update.
  for (int i = 0; i < 10; ++i) world.frame(1.f / 60);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadingFixture, ALoadWithoutALoadingScreenIsRefused) {
  world.destroy(&loading->object());
  world.frame(1.f / 60);
  EXPECT_FALSE(UILoading::instance);
  // The callback fails the test if it is run at all.
  UILoading::LoadGarageLevel("Empty", [] { FAIL(); });
  UILoading::LoadGameLevel("Empty");
  loading = makeScreen();  // for the tear-down
}

TEST(RenderQuality, TheProfilesQualityPicksTheSceneScaleAndSamples) {
  struct Case {
    bool high;
    float scale;
    int samples;
    sl::Vec2 scene;  // for a 1280 x 720 window
  };
  // High quality scales 1280 x 720 by 0.9 to 1152 x 648 without multisampling; low quality halves
  // it to 640 x 360 with 4 samples.
  for (Case c : {Case{true, 0.9f, 0, {1152, 648}}, Case{false, 0.5f, 4, {640, 360}}}) {
    sl::RenderSettings s = UILoading::qualitySettings(c.high);
    EXPECT_FLOAT_EQ(s.sceneScale, c.scale);
    EXPECT_EQ(s.msaaSamples, c.samples);
    EXPECT_EQ(s.sceneSize({1280, 720}), c.scene);
  }
  // The engine brings settings into range.
  sl::World w;
  auto* r = w.addSystem(sl::RenderSystem::createNull(w));
  // Too large on both counts: scale 3 comes down to 1, and 5 samples to 4.
  r->setSettings({3.f, 5});
  EXPECT_FLOAT_EQ(r->settings().sceneScale, 1.f);
  EXPECT_EQ(r->settings().msaaSamples, 4);
  // Too small on both counts: scale 0 is raised to 0.25, so the scene keeps a size, and -2 samples
  // become 0.
  r->setSettings({0.f, -2});
  EXPECT_FLOAT_EQ(r->settings().sceneScale, 0.25f);
  EXPECT_EQ(r->settings().msaaSamples, 0);
}

}  // namespace
