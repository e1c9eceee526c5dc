// The race's results and pause dialogs on their shipped layouts, in a world
// with the HUD: the race-over list before the rating, the rating's booking,
// count-up and skip, its buttons, and the pause dialog's time stop, settings
// and second press.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/msg_facade.h"
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/director/race_options.h"
#include "race/hud/game_ui.h"
#include "race/pause/pause_dlg.h"
#include "race/race_rig.h"
#include "race/results/race_exit.h"
#include "race/results/race_over_dlg.h"
#include "race/results/rating_dlg.h"
#include "race_test_data.h"

namespace {

// Where the dialogs send the player, without loading anything.
struct RecordingExit : RaceExit {
  // The exits in the order they were asked for, as "restart <scene>" or "garage".
  std::vector<std::string> went;
  void restartRace(sl::World&, const std::string& scene) override { went.push_back("restart " + scene); }
  void backToGarage(sl::World&) override { went.push_back("garage"); }
};

struct DialogRig {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  GameUI* hud = nullptr;
  RecordingExit exit;

  // Without the race-over list the rating opens directly on the rating message, which spares a
  // test the list's own button and slide.
  explicit DialogRig(bool raceOverList = true) {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    RaceExit::setCurrent(&exit);
    world = std::make_unique<sl::World>();
    // No device feeds the input system; the tests press buttons by calling onClick themselves.
    world->addSystem(std::make_unique<sl::Input>(*world, sl::Input::Source::None));
    world->addSystem(std::make_unique<sl::UISystem>(*world));
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    XGlobal::curBigLv = 0;
    XGlobal::curSubLv = 1;
    sl::SceneObject* o = world->createObject("GameUI");
    o->addComponent<sl::UICanvas>();
    hud = o->addComponent<GameUI>();
    std::vector<const char*> dialogs = {"RatingDlg", "PauseDlg"};
    if (raceOverList) dialogs.push_back("RaceOverDlg");
    for (const char* name : dialogs) {
      sl::SceneObject* d = world->createObject(name);
      d->addComponent<sl::UICanvas>();
      // The layout is loaded under a canvas object of the same name, which is why the paths below
      // start with the name twice: first the canvas, then the layout's root.
      sl::loadLayout(*world, name, &d->transform());
    }
    frames(2);
  }
  // The world goes first, while the exit recorder and the store are still registered, so dialogs
  // being destroyed can still reach both. The rest is static state that would leak into the next
  // test, such as a time scale left at 0 by an open pause dialog.
  ~DialogRig() {
    world.reset();
    RaceExit::setCurrent(nullptr);
    sl::Time::setTimeScale(1);
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  // The cast cuts off a part frame, so one more is added and at least s seconds pass.
  void seconds(float s) { frames(static_cast<int>(s / kFrame) + 1); }
  // A wrong path yields a text naming it instead of a null access, so a failed comparison prints
  // the path that was not found.
  std::string text(const char* path) const {
    sl::SceneObject* o = world->find(path);
    auto* t = o ? o->getComponent<sl::Text>() : nullptr;
    return t ? t->text : "<missing " + std::string(path) + ">";
  }
  RatingDlg& rating() const { return *RatingDlg::instance.get(); }
  // Game over: the HUD's counters of the worked example, then the rating message.
  void finishRace() {
    hud->totalFlyTime = 2.34f;
    hud->cityBreakCount = 2;
    // The message is handled before sendMsg returns: the tests check the booking and the open
    // dialog straight afterwards, with no frame between.
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowRatingDlg);
  }
  // Counts the rows switched on so far; empty references count as 0.
  int activeRows() const {
    int n = 0;
    for (const auto& r : rating().tipItems) n += r && r->activeSelf();
    return n;
  }
};

constexpr const char* kScore = "RatingDlg/RatingDlg/Panel/Score/Value";
constexpr const char* kScoreShadow = "RatingDlg/RatingDlg/Panel/Score/ValueShadow";
constexpr const char* kCoins = "RatingDlg/RatingDlg/Panel/Coins/Value";

}  // namespace

TEST(ResultsDialogs, TheListComesFirstThenTheRatingCountsUpWhileTheRowsAppear) {
  DialogRig rig;
  LocalDB::updateVipLevel(0);
  // Read before the race is finished, so that the booking shows as a difference.
  const int gold = LocalDB::plainGold();
  rig.finishRace();
  // Booked at once, whatever the player presses later.
  ASSERT_TRUE(rig.rating().booked());
  const int coins = rig.rating().totalCoinNum();
  EXPECT_EQ(LocalDB::plainGold(), gold + coins);
  EXPECT_GT(coins, rig.rating().totalScoreNum) << "the VIP reward";
  EXPECT_EQ(RatingDlg::curLevelStarNum, 3);
  ASSERT_TRUE(RaceOverDlg::instance->isShow);
  EXPECT_FALSE(rig.rating().isShow);

  RaceOverDlg::instance->onClick("BtnNext");
  RaceOverDlg::instance->onClick("BtnNext");  // a second press while it slides out does nothing
  // This runs just past the slide-out: the rating has opened but its count has not left 0, and
  // both rows exist but are still hidden.
  rig.seconds(RaceOverDlg::kOutTime);
  EXPECT_FALSE(RaceOverDlg::instance->isShow);
  ASSERT_TRUE(rig.rating().isShow);
  EXPECT_EQ(rig.text(kScore), "0");
  EXPECT_EQ(rig.rating().tipItems.size(), 2u);
  EXPECT_EQ(rig.activeRows(), 0);

  // The entrance, then part of the count-up: both totals are on their way.
  rig.seconds(1.3f);
  ASSERT_TRUE(rig.rating().tweening);
  // Strictly between 0 and the total proves that the count is under way, neither waiting nor
  // finished. The shadow label must carry the same number at each step or the two would drift
  // apart on screen.
  const int shown = std::stoi(rig.text(kScore));
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, rig.rating().totalScoreNum);
  EXPECT_EQ(rig.text(kScoreShadow), rig.text(kScore));
  EXPECT_GE(rig.activeRows(), 1);

  // Part of the count-up has already run, so a whole kCountTime more is sure to pass its end.
  rig.seconds(RatingDlg::kCountTime);
  EXPECT_FALSE(rig.rating().tweening);
  EXPECT_EQ(rig.text(kScore), std::to_string(rig.rating().totalScoreNum));
  EXPECT_EQ(rig.text(kCoins), std::to_string(coins));
  EXPECT_EQ(rig.activeRows(), 2);
  EXPECT_EQ(rig.text("RatingDlg/RatingDlg/Panel/Items/Item/Lab-ShowItems"), "Fly Time x") << "the template";
  EXPECT_EQ(LocalDB::plainGold(), gold + coins) << "booked once";
}

TEST(ResultsDialogs, AnyButtonDuringTheCountUpShowsBothTotalsAndEveryRow) {
  DialogRig rig(false);
  rig.finishRace();
  ASSERT_TRUE(rig.rating().isShow);
  rig.seconds(1.0f);
  ASSERT_TRUE(rig.rating().tweening);
  // The first press during the count-up only completes it: totals and rows are final at once,
  // without another frame. The dialog stays open, and it takes a second press to leave for the
  // garage.
  rig.rating().onClick("BtnNext");
  EXPECT_FALSE(rig.rating().tweening);
  EXPECT_EQ(rig.text(kScore), std::to_string(rig.rating().totalScoreNum));
  EXPECT_EQ(rig.text(kCoins), std::to_string(rig.rating().totalCoinNum()));
  EXPECT_EQ(rig.activeRows(), 2);
  EXPECT_TRUE(rig.exit.went.empty()) << "the press only skipped";
  rig.seconds(1.5f);
  EXPECT_EQ(rig.text(kScore), std::to_string(rig.rating().totalScoreNum)) << "no stale timer runs on";

  rig.rating().onClick("BtnNext");
  EXPECT_EQ(rig.exit.went, std::vector<std::string>{"garage"});
}

TEST(ResultsDialogs, TheLeaderboardButtonShowsOnlyWithALeaderboardInTheScene) {
  for (bool board : {false, true}) {
    DialogRig rig(false);
    // An object of that name is enough. It has to be there before the race is finished, since the
    // check follows without a frame between.
    if (board) rig.world->createObject("RankDlg");
    rig.finishRace();
    EXPECT_EQ(rig.world->find("RatingDlg/RatingDlg/Panel/BtnRank")->activeSelf(), board);
  }
}

TEST(ResultsDialogs, PauseStopsTimeAppliesItsSettingsAndASecondPressContinues) {
  DialogRig rig;
  // Set before the dialog opens, because the toggles are expected to show the profile's stored
  // quality.
  LocalDB::updateHighQuality(true);
  rig.hud->onClick("BtnPause");
  PauseDlg& pause = *PauseDlg::instance.get();
  ASSERT_TRUE(pause.isShow);
  EXPECT_EQ(sl::Time::timeScale(), 0);
  EXPECT_TRUE(GameUI::gamePause);
  EXPECT_TRUE(pause.highQualityToggle->isOn());
  EXPECT_FALSE(pause.mediumQualityToggle->isOn());

  // The changes take effect in LocalDB as the controls move, while the volume is checked in the
  // store only after the dialog has closed.
  pause.musicSlider->setValue(0.25f);
  pause.mediumQualityToggle->setIsOn(true);
  pause.blurToggle->setIsOn(false);
  EXPECT_FLOAT_EQ(LocalDB::musicVolume, 0.25f);
  EXPECT_FALSE(LocalDB::isHightQuality());
  EXPECT_FALSE(pause.highQualityToggle->isOn()) << "the quality choices are one group";
  EXPECT_FALSE(LocalDB::blurState);

  rig.frames(2);
  rig.hud->onClick("BtnPause");  // Escape, P or Start again
  rig.frames(1);
  EXPECT_FALSE(pause.isShow);
  EXPECT_EQ(sl::Time::timeScale(), 1);
  EXPECT_FALSE(GameUI::gamePause);
  // The fallback of 1 differs from 0.25, so a value that was not saved would fail here.
  EXPECT_FLOAT_EQ(LocalDB::store().getFloat(LocalDB::MUSIC_VOL, 1), 0.25f) << "saved on closing";

  rig.hud->onClick("BtnPause");
  pause.onClick("BtnRestart");
  // Leaving from the pause dialog must set time running again, or the next race would start
  // frozen.
  EXPECT_EQ(sl::Time::timeScale(), 1);
  EXPECT_EQ(rig.exit.went.size(), 1u);
  // Searching from position 0 only makes this a prefix test; the scene name after it is left open.
  EXPECT_EQ(rig.exit.went[0].rfind("restart", 0), 0u);
}

TEST(ResultsAutoplay, EachBookedRaceCountsDownAndAReportThatCannotBeWrittenEndsTheRunWithStatusOne) {
  // The options are static, so the destructor restores them however the test ends. Being declared
  // before the rig, it runs after the rig is gone.
  struct Restore {
    ~Restore() {
      RaceRunOptions::autoplay = false;
      RaceRunOptions::racesLeft = 1;
      RaceRunOptions::reportFile.clear();
    }
  } restore;
  const std::string report = testing::TempDir() + "results_autoplay.jsonl";
  // A report left by an earlier run is removed first, so the test starts from none.
  std::remove(report.c_str());
  racetest::RaceRig rig(racetest::makeMatch(MatchType::Classic, "LV1_City", 2, 0));
  rig.frames(0.1f);
  RaceRunOptions::autoplay = true;
  RaceRunOptions::racesLeft = 3;
  RaceBooking::Booked booked;
  // A written report: the career goes on.
  RaceRunOptions::reportFile = report;
  rig.race->onGameOver();
  rig.race->onResultsBooked(booked);
  EXPECT_TRUE(rig.race->autoplayRaceDone()) << "two races still to play";
  EXPECT_EQ(RaceRunOptions::racesLeft, 2);
  rig.frames(0.1f);
  EXPECT_FALSE(rig.world->quitRequested());
  // A report that cannot be written: the run stops at once, races left or not.
  RaceRunOptions::reportFile = "/nonexistent-dir/report.jsonl";
  // This second round starts with two races left, so the stop comes from the failed report and not
  // from the counter running out.
  rig.race->onGameOver();
  rig.race->onResultsBooked(booked);  // reported on stderr
  EXPECT_FALSE(rig.race->autoplayRaceDone());
  rig.frames(0.1f);
  EXPECT_TRUE(rig.world->quitRequested());
  EXPECT_EQ(rig.world->exitCode(), 1);
  std::remove(report.c_str());
}
