// The global object's start-up (the day's tasks across restarts, days and
// updates, the text resources), its small helpers, and the player car model.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "core/global/xglobal_hooks.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/sdk/platform_sdk.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "support/alloc_counter.h"
#include "support/temp_assets.h"

namespace {

// A small catalogue and a pool of 12 daily tasks, standing in for the designer data.
struct CoreFixture : testing::Test {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  FixedProfileClock clock;
  XGameConfigs cfg;

  void SetUp() override {
    // The fixture's own catalogue takes the place of the one a scene would load. It has to be set
    // before any start-up code or player model reads it.
    XGameConfigs::instance = &cfg;
    for (int i = 0; i < 12; ++i) {
      XGameConfigs::MissionSet m;
      // Task i gets mission type i, so the twelve tasks differ in type.
      m.type = static_cast<MissionType>(i);
      cfg.dailyTasks.push_back(m);
    }
    cfg.cars.resize(2);
    cfg.cars[0] = car("Kestrel", 180, 8, 10, 12, CarRange::D, 3);
    cfg.cars[1] = car("Vandal", 240, 6, 14, 18, CarRange::B, 5);
    LocalDB::setStore(store.get());
    LocalDB::setClock(&clock);
    clock.setLocal(2026, 5, 10);
    LocalDB::resetState();
    XUser::release();
    // A fixed seed makes the random task choices repeat from run to run.
    sl::Random::global().setSeed(7);
  }
  void TearDown() override {
    // The player model holds pointers into the catalogue, so it is released before the catalogue
    // is withdrawn.
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    LocalDB::setClock(nullptr);
    // cfg dies with the fixture, so the static pointer must not be left aimed at it.
    XGameConfigs::instance = nullptr;
  }
  // The last argument is the number of upgrade steps, stored as the length of the price list. The
  // prices themselves keep their defaults.
  static XGameConfigs::Car car(const char* name, float top, float acc, float nos, float handle,
                               CarRange range, int steps) {
    XGameConfigs::Car c;
    c.name = name;
    c.topSpeed = top;
    c.acc = acc;
    c.nosSpeed = nos;
    c.handle = handle;
    c.carRangeId = range;
    c.upgradePrices.resize(steps);
    return c;
  }

  // One run of the game: a world whose first scene holds the global object.
  struct Run {
    sl::World world;
    XGlobal* global = nullptr;
    Run() {
      LocalDB::resetState();  // a new process: nothing in memory, the store kept
      // The start-up work is done while the component is being added, so the tests can read its
      // results without running a frame.
      global = world.createObject("XGlobal")->addComponent<XGlobal>();
    }
  };
  // The task list is returned as a copy because the world and its global object are gone when this
  // returns. Calling it again acts as a restart on the same store.
  std::vector<int> start() {
    Run run;
    return run.global->taskIdxes;
  }
};

// Slots 0 and 1 hold tasks 0 and 1; the other two are drawn without repetition from 2 to 11. The
// choice is written to the store at once as comma-separated text, which the next start on the same
// day reads back.
TEST_F(CoreFixture, FirstStartChoosesZeroOneAndTwoDistinctOthers) {
  std::vector<int> t = start();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 1);
  EXPECT_NE(t[2], t[3]);
  for (int i : {t[2], t[3]}) {
    EXPECT_GE(i, 2);
    EXPECT_LT(i, 12);
  }
  EXPECT_EQ(LocalDB::getDayTaskIdx(), "0,1," + std::to_string(t[2]) + "," + std::to_string(t[3]));
  EXPECT_FALSE(LocalDB::isNewUpdatedVersion);
  // Start-up also records the version it ran for, which is how a later start can tell that the
  // game was updated.
  EXPECT_EQ(store->getInt(LocalDB::VERSION_CODE), 1);
  EXPECT_EQ(XGlobal::screenW, 1280);
}

TEST_F(CoreFixture, SameDayRestartKeepsTasksAndProgressNextDayChoosesAfresh) {
  std::vector<int> first = start();
  MissionType type = cfg.dailyTasks[first[2]].type;
  LocalDB::updateMissionProgress(type, MissionContentType::Task, first[2], 3);

  // The same date at a later hour, so the stored choice still holds.
  clock.setLocal(2026, 5, 10, 20);
  EXPECT_EQ(start(), first);
  EXPECT_EQ(LocalDB::getMissionProgress(type, MissionContentType::Task, first[2]), 3);

  // Across many days the two free slots must vary and each new choice resets progress.
  std::set<std::vector<int>> seen;
  for (int day = 11; day < 20; ++day) {
    // Task 0 is part of the list on each day, so its progress has to be cleared by the new choice
    // itself, not by the task dropping out.
    LocalDB::updateMissionProgress(MissionType::TotalMatch, MissionContentType::Task, 0, 5);
    LocalDB::updateMissionRewardGetted(MissionType::TotalMatch, MissionContentType::Task, 0, true);
    clock.setLocal(2026, 5, day);
    std::vector<int> t = start();
    seen.insert(t);
    EXPECT_EQ(LocalDB::getMissionProgress(MissionType::TotalMatch, MissionContentType::Task, 0), 0);
    EXPECT_FALSE(LocalDB::isMissionRewardGetted(MissionType::TotalMatch, MissionContentType::Task, 0));
  }
  // One repeated draw would be chance, so the check asks just for more than one distinct list over
  // the nine days.
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(CoreFixture, UpdatedGameChoosesAfreshOnTheSameDayAndClearsTheFlag) {
  start();
  // A known text makes it visible whether the next start replaced the list.
  LocalDB::setDayTaskIdx("0,1,2,3");
  store->setInt(LocalDB::VERSION_CODE, 0);  // a new version never ran its day set-up
  // The date is unchanged, so the older version number alone must cause the new choice.
  clock.setLocal(2026, 5, 10, 18);
  // A fresh draw may give 2 and 3 by chance; fixing the seed keeps the comparison below
  // repeatable.
  sl::Random::global().setSeed(99);
  std::vector<int> t = start();
  EXPECT_NE(LocalDB::getDayTaskIdx(), "0,1,2,3");
  EXPECT_EQ(store->getInt(LocalDB::VERSION_CODE), 1);
  EXPECT_EQ(t[0], 0);
}

TEST_F(CoreFixture, StoredTaskTextWithFewPartsOrDamage) {
  // This first start stores today's date and version, so in the cases below the stored text alone
  // decides whether the list is kept.
  start();
  struct Case {
    const char* stored;
    std::vector<int> expect;  // empty: chosen afresh
  };
  // A missing fourth part reads as 0, so "0,1,7" is kept as 0, 1, 7, 0. A part that is not a
  // number, or an index such as 40 outside the twelve tasks, discards the whole list, its valid
  // parts included.
  const Case cases[] = {
      {"0,1,7", {0, 1, 7, 0}},
      {"0,1,5,9", {0, 1, 5, 9}},
      {"0,1,x,3", {}},
      {"0,1,40,3", {}},  // beyond the task pool
      {"", {}},
  };
  for (const Case& c : cases) {
    LocalDB::setDayTaskIdx(c.stored);
    std::vector<int> t = start();
    if (c.expect.empty()) {
      EXPECT_EQ(t[0], 0) << c.stored;
      EXPECT_EQ(t[1], 1) << c.stored;
      // The unusable text must also be replaced in the store, or each later start would meet it
      // again.
      EXPECT_NE(LocalDB::getDayTaskIdx(), c.stored) << c.stored;
    } else {
      EXPECT_EQ(t, c.expect) << c.stored;
    }
  }
}

TEST_F(CoreFixture, SecondGlobalObjectRemovesItselfAndTheFirstStays) {
  Run run;
  XGlobal* second = run.world.createObject("XGlobal2")->addComponent<XGlobal>();
  EXPECT_EQ(XGlobal::instance.get(), run.global);
  // Removal is only pending at this point: the object still exists until the world processes it,
  // so it can be asked about its state.
  EXPECT_TRUE(second->object().isDestroyPending());
  EXPECT_TRUE(run.global->object().survivesSceneLoad());
  ASSERT_NE(XUser::instance, nullptr);
  // The model has one entry for each car in the fixture's catalogue.
  EXPECT_EQ(XUser::instance->cars.size(), 2u);
}

TEST_F(CoreFixture, ThePlayerModelLivesAsLongAsTheGlobalObjectThatMadeIt) {
  {
    Run run;
    run.world.createObject("XGlobal2")->addComponent<XGlobal>();
    // The duplicate is really destroyed in this frame. Its clean-up must not release the model,
    // which belongs to the first global object.
    run.world.frame(0.016f);  // the duplicate goes; the model stays
    EXPECT_NE(XUser::instance, nullptr);
  }
  // Leaving the block destroys the world and with it the owner of the model.
  EXPECT_EQ(XUser::instance, nullptr);
}

TEST_F(CoreFixture, EnteringTheFirstSceneAgainKeepsTheFirstGlobalObjectAndPrefabs) {
  testutil::TempAssets assets;
  // Both files get the same text, which holds the members of each; a reader takes the ones it
  // needs.
  for (const char* f : {"data/NameDict.json", "data/Tips.json"})
    assets.write(f, R"({"FirstName": [], "LastName": [], "Tip": ["Drift to fill the nitro tank."]})");
  assets.write("templates/FxImpact.json", R"({"name": "FxImpact"})");
  assets.write("scenes/Garage_new.json", R"({"objects": [{"name": "XGlobal", "components": [
      {"type": "XGlobal"}, {"type": "XGamePrefabs", "fxImpact": "FxImpact"}]}]})");
  sl::World world;
  world.scenes().loadNow("Garage_new");
  XGlobal* first = XGlobal::instance.get();
  XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  ASSERT_NE(prefabs, nullptr);
  EXPECT_EQ(prefabs->fxImpact, "FxImpact");
  // The second load brings in another object with both components. The first one survived the load
  // and has to win for the global object and the template registry alike.
  world.scenes().loadNow("Garage_new");
  // The duplicate is marked for destruction first, so a frame has to pass before the root objects
  // are counted.
  world.frame(0.016f);
  EXPECT_EQ(XGlobal::instance.get(), first);
  EXPECT_EQ(XGamePrefabs::instance.get(), prefabs);
  int globals = 0;
  for (sl::SceneObject* r : world.roots()) globals += r->getComponent<XGlobal>() != nullptr;
  EXPECT_EQ(globals, 1);
}

TEST_F(CoreFixture, TemplateRegistryNamingAMissingTemplateIsOneLineNamingTheField) {
  testutil::TempAssets assets;
  assets.write("scenes/Bad.json", R"({"objects": [{"name": "XGlobal", "components": [
      {"type": "XGamePrefabs", "obstacleAiCar": ["TrafficVan"]}]}]})");
  sl::World world;
  try {
    world.scenes().loadNow("Bad");
    FAIL() << "loaded";
  } catch (const sl::DataError& e) {
    const std::string what = e.what();
    // The message has to name the component and field as well as the missing template, so that a
    // designer can find the entry in the scene data.
    EXPECT_NE(what.find("XGamePrefabs.obstacleAiCar"), std::string::npos) << what;
    EXPECT_NE(what.find("TrafficVan"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

// A scene with a registry of its own (a test scene) uses it while it runs; when
// it goes, the run-long registry serves again.
TEST_F(CoreFixture, ASceneOwnTemplateRegistryGivesWayWhenTheSceneGoes) {
  testutil::TempAssets assets;
  assets.write(
      "scenes/Side.json",
      R"({"objects": [{"name": "P", "components": [{"type": "XGamePrefabs", "projector": "Side"}]}]})");
  assets.write("scenes/Plain.json", R"({"objects": [{"name": "Road"}]})");
  assets.write("templates/Side.json", R"({"name": "Side"})");
  sl::World world;
  sl::SceneObject* keep = world.createObject("XGlobal");
  // This object has no XGlobal component to mark it as lasting, so the test does that itself.
  keep->setSurvivesSceneLoad(true);
  auto* lasting = keep->addComponent<XGamePrefabs>();
  lasting->projector = "Projector";
  world.scenes().loadNow("Side");
  ASSERT_TRUE(XGamePrefabs::instance);
  EXPECT_EQ(XGamePrefabs::instance->projector, "Side");
  world.scenes().loadNow("Plain");
  // The instance goes back to the earlier registry and does not become empty when the scene's own
  // one is destroyed.
  EXPECT_EQ(XGamePrefabs::instance.get(), lasting);
}

TEST_F(CoreFixture, CoLoadLevelCallsItsActionOnceTheSceneIsIn) {
  Run run;
  testutil::TempAssets assets;
  assets.write("scenes/Track.json", R"({"objects": [{"name": "Road"}]})");
  int done = 0;
  run.global->startRoutine(run.global->CoLoadLevel("Track", [&] { ++done; }));
  // The routine runs up to its first wait as soon as it is started, so the load is already under
  // way here.
  ASSERT_TRUE(run.global->loadingOperation);
  // The scene is read on a worker thread: give it real time between frames.
  for (int i = 0; i < 2000 && !done; ++i) {
    run.world.frame(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(done, 1);
  EXPECT_NE(run.world.find("Road"), nullptr);
  EXPECT_EQ(XGlobal::instance.get(), run.global);  // the global object came along
  // One more frame shows that the action is not called a second time after the load.
  run.world.frame(0.016f);
  EXPECT_EQ(done, 1);
}

TEST_F(CoreFixture, NamesAndTipsFromTheResources) {
  Run run;
  XGlobal& g = *run.global;
  // These counts come from the real resource files. Lower bounds let the texts grow without
  // touching the test.
  EXPECT_GE(g.firstNames.size(), 60u);
  EXPECT_GE(g.lastNames.size(), 60u);
  EXPECT_GE(g.tips.size(), 40u);
  std::string name = g.generateRacerName();
  size_t blank = name.find(' ');
  ASSERT_NE(blank, std::string::npos);
  // The blank joins a first and a last name, so neither side of it may be empty.
  EXPECT_GT(blank, 0u);
  EXPECT_LT(blank + 1, name.size());
  EXPECT_FALSE(g.generateTips().empty());
  g.firstNames.clear();
  g.lastNames.clear();
  // With both lists empty, each half of the name is empty and just the joining blank remains;
  // nothing is picked from an empty list.
  EXPECT_EQ(g.generateRacerName(), " ");
}

TEST_F(CoreFixture, MissingResourceMemberIsOneLineNamingFileAndMember) {
  testutil::TempAssets assets;
  assets.write("data/NameDict.json", R"({"FirstName": ["Ann"]})");
  // The tips file is complete, so the missing LastName is the one thing left to complain about.
  assets.write("data/Tips.json", R"({"Tip": ["Drift to fill nitro."]})");
  sl::World world;
  try {
    // The resources are read while the component is being added, so the error is thrown from this
    // call.
    world.createObject("XGlobal")->addComponent<XGlobal>();
    FAIL() << "expected a data error";
  } catch (const sl::DataError& e) {
    std::string line = e.what();
    EXPECT_NE(line.find("data/NameDict.json"), std::string::npos) << line;
    EXPECT_NE(line.find("LastName"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST(XGlobalHelpers, IsNumAndEnCh) {
  struct Case {
    const char* code;
    bool ok;
  };
  // Just ASCII letters and digits pass, and at least one is required. The accented letter fails as
  // two UTF-8 bytes, and a trailing line break is not overlooked. The literal with the hex escapes
  // is split because a following 1 would otherwise be read as part of the last escape.
  const Case cases[] = {{"ABC123xyz", true},
                        {"7", true},
                        {"AB-12", false},
                        {"AB 12", false},
                        {"", false},
                        {"CAF\xC3\x89"
                         "1",
                         false},
                        {"abc\n", false}};
  for (const Case& c : cases) EXPECT_EQ(XGlobal::IsNumAndEnCh(c.code), c.ok) << c.code;
}

TEST_F(CoreFixture, GiftCodeResultPaysOrToasts) {
  LocalDB::init();
  // An accepted code pays both currencies; a rejected one shows a toast and leaves the gold as it
  // was.
  XGlobal::cdKeyResult(true);
  EXPECT_EQ(LocalDB::plainDiamond(), 20);
  EXPECT_EQ(LocalDB::plainGold(), 10000);
  // Clearing the platform state ensures that the toast read next comes from the rejected code.
  sl::PlatformSdk::instance().reset();
  XGlobal::cdKeyResult(false);
  EXPECT_EQ(sl::PlatformSdk::instance().toastText(),
            "Verification failed, please make sure the code is valid!");
  EXPECT_EQ(LocalDB::plainGold(), 10000);
  sl::PlatformSdk::instance().reset();
}

TEST_F(CoreFixture, CarUpgradeFullNeedsEveryStatAtItsStepCount) {
  LocalDB::updateCarTopSpeedLevel(0, 3);
  LocalDB::updateCarAccLevel(0, 3);
  LocalDB::updateCarNosSpeedLevel(0, 3);
  EXPECT_FALSE(XGlobal::isCarUpgradeFull(0));
  // The car has three steps, so a stored level of 4 shows that a level above the maximum counts as
  // full too. Until now this one stat had held the result at false.
  LocalDB::updateCarHandleLevel(0, 4);
  EXPECT_TRUE(XGlobal::isCarUpgradeFull(0));
  cfg.cars.push_back(car("Empty", 100, 9, 5, 5, CarRange::D, 0));
  EXPECT_TRUE(XGlobal::isCarUpgradeFull(2));  // no steps: at maximum from the start
}

// ---- the player car model --------------------------------------------------------

TEST_F(CoreFixture, PlayerCarEffectiveValuesFromStoredLevels) {
  LocalDB::updateCarTopSpeedLevel(1, 2);
  LocalDB::updateCarAccLevel(1, 0);
  LocalDB::updateCarNosSpeedLevel(1, 1);
  LocalDB::updateCarHandleLevel(1, 3);
  XUser* user = XUser::create();
  // Each stat is the catalogue value changed by its level times a growth value: top speed 240 + 2
  // * 5 = 250, nitro 14 + 1 * 1 = 15, handling 18 + 3 * 0.2 = 18.6.
  XUser::CarData& c = user->GetCarData(1);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.carName, "Vandal");
  EXPECT_EQ(c.carRange, CarRange::B);
  EXPECT_FLOAT_EQ(c.TopSpeed(), 250);
  EXPECT_FLOAT_EQ(c.Acc(), 6);
  EXPECT_FLOAT_EQ(c.NosSpeed(), 15);
  EXPECT_FLOAT_EQ(c.Handle(), 18.6f);
  LocalDB::updateCarAccLevel(1, 4);
  // The model keeps its own copy of the levels, so a change in the store shows after this call.
  // Acceleration goes down with each level: 6 - 4 * 0.1 = 5.6.
  c.updateCarProperty();
  EXPECT_FLOAT_EQ(c.Acc(), 5.6f);
  EXPECT_EQ(XUser::create(), user);  // one model per run
}

TEST_F(CoreFixture, RacerCarLevelsFromPerformanceOrConfiguration) {
  XGameConfigs::Racer fixed;
  fixed.carIndex = 1;
  fixed.carColor = sl::Color(1, 0, 0);
  fixed.topSpdLevel = 1;
  fixed.accLevel = 2;
  fixed.nosSpdLevel = 3;
  fixed.handleLevel = 4;
  // No performance is set on this racer, so the four configured levels are used as they are. They
  // differ from each other so that a mix-up between stats would show.
  XUser::CarData a(fixed);
  EXPECT_EQ(a.index, 1);
  EXPECT_EQ(a.color, sl::Color(1, 0, 0));
  EXPECT_EQ(a.carName, "Vandal");
  EXPECT_EQ((std::vector<int>{a.topSpeedLevel, a.accLevel, a.nosSpeedLevel, a.handleLevel}),
            (std::vector<int>{1, 2, 3, 4}));

  XGameConfigs::Racer tuned = fixed;
  // A set performance overrides the four configured levels. Two and a half steps above the base
  // value round up to level 3, which all the stats then share.
  tuned.performance = XGlobal::getCarBasePerformance(1) + 2.5f * 11.7f;  // between levels 2 and 3
  XUser::CarData b(tuned);
  EXPECT_EQ((std::vector<int>{b.topSpeedLevel, b.accLevel, b.nosSpeedLevel, b.handleLevel}),
            (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(CoreFixture, PerformanceLevelBounds) {
  const float base = XGlobal::getCarBasePerformance(0);
  // The base value is the plain sum of the car's four catalogue stats, here 210.
  EXPECT_FLOAT_EQ(base, 180 + 8 + 10 + 12);
  const float step = 11.7f;  // the default growth values
  struct Case {
    float performance;
    int level;
  };
  // The level is the number of steps above the base, rounded up and held between 0 and 30. Just
  // above the base is already level 1, exactly one step is still level 1, and a little over 29
  // steps gives 30, where it stays for larger values.
  const Case cases[] = {{0, 0},
                        {base, 0},
                        {base + 0.01f, 1},
                        {base + step, 1},
                        {base + 29 * step, 29},
                        {base + 29 * step + 0.1f, 30},
                        {1e6f, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(XGlobal::getCarPerformanceLevel(0, c.performance), c.level) << c.performance;
}

TEST_F(CoreFixture, BackKeyIsBroadcastAsOnBackOncePerPress) {
  struct BackCounter : MsgMediator {
    int backs = 0, others = 0;
    void handleMsg(MsgFacade::MsgType id, const MsgFacade::Body& body, const MsgFacade::Action&) override {
      (id == MsgFacade::MsgType::OnBack && !body.has_value() ? backs : others)++;
    }
  } menu;
  Run run;
  // Without a real input source the key state changes just through injectKey.
  auto* input = run.world.addSystem(std::make_unique<sl::Input>(run.world, sl::Input::Source::None));
  MsgFacade::registorMediator(&menu);
  run.world.frame(0.016f);
  input->injectKey("Escape", true);
  run.world.frame(0.016f);
  run.world.frame(0.016f);  // still held: no second broadcast
  input->injectKey("Escape", false);
  run.world.frame(0.016f);
  EXPECT_EQ(menu.backs, 1);
  EXPECT_EQ(menu.others, 0);
  MsgFacade::removeMediator(&menu);
}

TEST_F(CoreFixture, ProfileHooksAnswerWithTheMatchBeingRaced) {
  Run run;
  run.global->curCfgMatch.type = MatchType::Elimination;
  // Starting the global object installed the hooks, which read the match from it at the time of
  // the call.
  EXPECT_EQ(LocalDB::hooks().currentMatchType(), MatchType::Elimination);
  EXPECT_EQ(&LocalDB::hooks(), &XGlobalProfileHooks::instance());
}

// A long session sends the profile's calls out thousands of times: neither the
// store's default hooks nor the running game's keep anything of them.
TEST_F(CoreFixture, ProfileHooksKeepNothingOfTheirCalls) {
  // The text is too long for a string's internal buffer, so any copy made by a hook would show up
  // as an allocation. It is built before counting starts.
  const std::string tip = "Gold +1000, a tip long enough to need the heap if it were copied";
  auto calls = [&] {
    // The hooks are looked up on each run of the lambda, so the same calls measure whichever set
    // is installed at that moment.
    ProfileHooks& hooks = LocalDB::hooks();
    testutil::AllocCounter allocs;
    // Repeating the calls also exposes a list that grows only now and then, which a single round
    // could miss.
    for (int i = 0; i < 1000; ++i) {
      hooks.advanceMission(MissionType::DriftDistance, 1);
      hooks.checkMissionProgress();
      hooks.showTip(tip);
      hooks.showCarTip(1);
      hooks.updateMusicState(i % 2 == 0);
      hooks.updateSoundState(i % 2 == 1);
    }
    return allocs.stop();
  };
  // Passing null puts the store's default hooks back in place.
  LocalDB::setHooks(nullptr);
  EXPECT_EQ(calls(), 0u) << "default hooks";
  Run run;
  // Without this check the second measurement could silently count the default hooks again.
  ASSERT_EQ(&LocalDB::hooks(), &XGlobalProfileHooks::instance());
  EXPECT_EQ(calls(), 0u) << "the game's hooks";
}

}  // namespace
