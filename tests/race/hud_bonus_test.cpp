// The race HUD's bonus tips, flashes and game over: the tip stack on the
// shipped layout with its timers and texts, the white and black flash on the
// real mask, and the game-over sequence of a built race (once, its result
// sound, the rating dialog's message, the player's car to its AI driver).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/ai/ai_car.h"
#include "race/hud/game_ui.h"
#include "race/race_rig.h"
#include "race_test_data.h"

namespace {

// The HUD alone on its layout, on a classic match.
struct TipsRig {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  GameUI* hud = nullptr;

  TipsRig() {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    world = std::make_unique<sl::World>();
    world->addSystem(std::make_unique<sl::Input>(*world, sl::Input::Source::None));
    world->addSystem(std::make_unique<sl::UISystem>(*world));
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    XGlobal::instance->curCfgMatch.lap = 2;
    sl::SceneObject* o = world->createObject("GameUI");
    o->addComponent<sl::UICanvas>();
    hud = o->addComponent<GameUI>();
    run(kFrame);
    hud->showRaceUI();
  }
  ~TipsRig() {
    world.reset();
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  void run(float seconds) {
    // The margin of 1e-4 absorbs rounding in the summed float, so 0.3 s gives 18 frames and not a
    // nineteenth when the sum ends just below the target.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->frame(kFrame);
  }
  static float y(const sl::Ref<sl::SceneObject>& tip) {
    return tip->getComponent<sl::RectTransform>()->anchoredPosition.y;
  }
};

TEST(HudBonusTips, ThreeNoticesStackDownwardsAndMoveUpWhenTheFirstExpires) {
  TipsRig rig;
  GameUI& h = *rig.hud;
  const float top = h.firstTipY;
  h.resetTip(TipType::CityBreak, true);
  rig.run(0.3f);
  h.resetTip(TipType::SafeDrive, true);
  rig.run(0.3f);
  h.resetTip(TipType::PerfectNitro, true);
  // The tips were shown at 0, 0.3 and 0.6 s and each lasts a second, so they go at 1.0, 1.3 and
  // 1.6 s. Their places are set within resetTip, as no frame runs between the third call and these
  // checks.
  ASSERT_EQ(h.bonusTips().tipsList().size(), 3u);
  EXPECT_FLOAT_EQ(TipsRig::y(h.cityBreakTip), top);
  EXPECT_FLOAT_EQ(TipsRig::y(h.safeDriveTip), top - 50);
  EXPECT_FLOAT_EQ(TipsRig::y(h.perfectNitroTip), top - 100);
  rig.run(0.45f);  // 1.05 s after the first
  EXPECT_FALSE(h.cityBreakTip->activeSelf());
  EXPECT_TRUE(h.safeDriveTip->activeSelf());
  EXPECT_FLOAT_EQ(TipsRig::y(h.safeDriveTip), top);
  EXPECT_FLOAT_EQ(TipsRig::y(h.perfectNitroTip), top - 50);
  rig.run(0.6f);
  EXPECT_TRUE(h.bonusTips().tipsList().empty());
  EXPECT_FALSE(h.perfectNitroTip->activeSelf());
}

TEST(HudBonusTips, AirAndDriftTipsStayWhileCountingAndLingerASecond) {
  TipsRig rig;
  GameUI& h = *rig.hud;
  h.resetTip(TipType::FlyTime, true);
  h.resetTip(TipType::DriftDis, true);
  // 3 s is three times the life of a notice: these two have no expiry of their own and stay until
  // they are told to hide.
  rig.run(3);
  EXPECT_TRUE(h.flyTimeTip->activeSelf());
  EXPECT_FLOAT_EQ(TipsRig::y(h.driftTip), h.firstTipY - 50);
  // A pending hide is cancelled by showing the tip again.
  h.resetTip(TipType::FlyTime, false);
  rig.run(0.5f);
  // Shown again 0.5 s into the one-second linger. Had the old timer survived, the tip would vanish
  // 0.5 s from now, well within the next 1.5 s.
  h.resetTip(TipType::FlyTime, true);
  rig.run(1.5f);
  EXPECT_TRUE(h.flyTimeTip->activeSelf());
  h.resetTip(TipType::DriftDis, false);
  // 0.9 s falls inside the linger, and the further 0.2 s takes it to 1.1 s, past the end.
  rig.run(0.9f);
  EXPECT_TRUE(h.driftTip->activeSelf());
  rig.run(0.2f);
  EXPECT_FALSE(h.driftTip->activeSelf());
  // A notice hidden at once leaves no timer behind.
  h.resetTip(TipType::BrushPast, true);
  h.resetTip(TipType::BrushPast, false);
  EXPECT_FALSE(h.brushPastTip->activeSelf());
  EXPECT_EQ(h.bonusTips().tipsList().size(), 1u);
}

TEST(HudBonusTips, FlyTimeRoundsToATenthHalfToEvenInItsShortestFormAndDriftTruncates) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The string is reused from case to case, so flyTimeText has to replace what is in it and not
  // append.
  std::string out;
  for (Case c : {Case{1.25f, "1.2s"}, Case{1.96f, "2s"}, Case{1.5f, "1.5s"}, Case{0.25f, "0.2s"},
                 Case{0.04f, "0s"}, Case{12.35f, "12.4s"}}) {
    // Worked in tenths: 12.5 and 2.5 lie halfway and go to the even 12 and 2, about 123.5 goes to
    // 124, and 19.6 goes to 20, written as 2s without a decimal.
    HudBonusTips::flyTimeText(c.seconds, out);
    EXPECT_EQ(out, c.text) << c.seconds;
  }
  TipsRig rig;
  rig.hud->updateFlyTime(1.25f);
  EXPECT_EQ(rig.hud->flyTimeNum->text, "1.2s");
  rig.hud->updateDriftDis(41.97f);
  EXPECT_EQ(rig.hud->driftTipNum->text, "41");
}

TEST(HudFlash, WhiteFadesInAndOutAndHidesBlackStaysShownTransparent) {
  TipsRig rig;
  sl::Image& mask = *rig.hud->bgMask;
  std::vector<std::string> calls;
  // The times are the wait, the fade in, the hold and the fade out: the mask comes on at 0.5 s, is
  // full at 0.8, starts to fade at 1.0 and is gone at 1.3. The checks fall at 0.45, 0.65, 0.85 and
  // 1.45 s.
  rig.hud->showWhiteBgMask(
      0.5f, 0.3f, [&] { calls.push_back("shown"); }, 0.2f, 0.3f, [&] { calls.push_back("hidden"); });
  rig.run(0.45f);
  EXPECT_FALSE(mask.object().activeSelf());
  rig.run(0.2f);
  EXPECT_TRUE(mask.object().activeSelf());
  EXPECT_GT(mask.color.a, 0.f);
  EXPECT_EQ(mask.color.r, 1);
  rig.run(0.2f);
  EXPECT_EQ(calls, std::vector<std::string>{"shown"});
  EXPECT_FLOAT_EQ(mask.color.a, 1);
  rig.run(0.6f);
  EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
  EXPECT_FALSE(mask.object().activeSelf());

  calls.clear();
  // An empty callback is accepted for the moment the mask is full. With no wait and no hold the
  // flash is over after 0.4 s, but unlike the white one it keeps its object active at alpha 0.
  rig.hud->showBlackBgMask(0, 0.2f, {}, 0, 0.2f, [&] { calls.push_back("hidden"); });
  rig.run(0.6f);
  EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
  EXPECT_TRUE(mask.object().activeSelf());
  EXPECT_EQ(mask.color.r, 0);
  EXPECT_FLOAT_EQ(mask.color.a, 0);
}

TEST(HudGameOver, FinishEffectsBurstOnEveryPointInFrontOfTheCamera) {
  TipsRig rig;
  rig.hud->showCompleteFx({"FxImpact"});  // no camera yet: nothing happens
  sl::SceneObject* cam = rig.world->createObject("Camera");
  cam->setTag("MainCamera");
  cam->addComponent<sl::Camera>();
  sl::SceneObject* fxPos = rig.world->createObject("FxPos", &cam->transform());
  fxPos->setActive(false);
  for (const char* n : {"L", "C", "R"}) rig.world->createObject(n, &fxPos->transform());
  rig.hud->showCompleteFx({"FxImpact"});
  EXPECT_TRUE(fxPos->activeSelf());
  for (sl::Transform* point : fxPos->transform().children()) {
    // This stops the test on failure, because the next line reads the first child. The burst is a
    // child at the point's origin, so it moves with the camera.
    ASSERT_EQ(point->children().size(), 1u) << point->object().name();
    EXPECT_EQ(point->children()[0]->localPosition(), sl::Vec3(0));
  }
}

TEST(HudFlash, TheCountDownFlashesOnTheRealMask) {
  TipsRig rig;
  bool go = false;
  rig.hud->startCountDown([&] { go = true; });
  rig.run(1.15f);
  EXPECT_TRUE(rig.hud->bgMask->object().activeSelf()) << "the first flash";
  rig.run(4.2f);  // three flashes of 1.6 s, the last held 0.4 s
  EXPECT_TRUE(go);
  EXPECT_TRUE(GameUI::isReady);
  EXPECT_FALSE(rig.hud->bgMask->object().activeSelf());
}

// ---- game over on a built race ------------------------------------------------

struct SoundLog : RaceAudio {
  std::vector<std::string> played;
  void playSound(std::string_view name) override { played.emplace_back(name); }
  // Takes over as the current audio for as long as it lives. The tests build it after the rig, so
  // it is in place when gameOver plays its sound and leaves before the race is torn down.
  SoundLog() { setCurrent(this); }
  ~SoundLog() override { setCurrent(nullptr); }
};

struct MsgLog : MsgMediator {
  std::vector<MsgFacade::MsgType> got;
  MsgLog() { MsgFacade::registorMediator(this); }
  void handleMsg(MsgFacade::MsgType id, const MsgFacade::Body&, const MsgFacade::Action&) override {
    got.push_back(id);
  }
};

int finishSounds(const SoundLog& s, const char* name) {
  int n = 0;
  for (const std::string& p : s.played) n += p == name;
  return n;
}

TEST(HudGameOver, RunsOnceThenOpensTheRatingAndHandsThePlayersCarToItsDriver) {
  racetest::RaceRig rig(racetest::makeMatch(MatchType::Classic, "LV1_City", 1, 0));
  SoundLog sounds;
  MsgLog msgs;
  // Second place still counts as a win, as the sound below shows.
  rig.player().race.rankIdx = 2;
  rig.hud.gameOver();
  rig.hud.gameOver();  // e.g. the final elimination after the player was out
  EXPECT_TRUE(GameUI::levelComplete);
  rig.frames(1.3f);
  // The sum over both names shows that two calls of gameOver gave one result sound; the next line
  // tells which.
  EXPECT_EQ(finishSounds(sounds, "sfx_finish_win") + finishSounds(sounds, "sfx_finish_lose"), 1);
  EXPECT_EQ(finishSounds(sounds, "sfx_finish_win"), 1);
  EXPECT_EQ(std::count(msgs.got.begin(), msgs.got.end(), MsgFacade::MsgType::ShowRatingDlg), 1);
  ASSERT_TRUE(rig.player().aiCar);
  EXPECT_TRUE(rig.player().aiCar->actived) << "drives on behind the results";
  EXPECT_TRUE(rig.player().isAI);
}

TEST(HudGameOver, TheResultSoundFollowsTheTimeTargetsInATimeTrial) {
  struct Case {
    float time;
    const char* sound;
  };
  for (Case c : {Case{100, "sfx_finish_lose"}, Case{85, "sfx_finish_win"}}) {
    SCOPED_TRACE(c.time);
    XGameConfigs::Match m = racetest::makeMatch(MatchType::TimeTrail, "LV1_City", 0, 0);
    m.timeStar = {90, 80, 70};
    racetest::RaceRig rig(m);
    SoundLog sounds;
    rig.player().race.rankIdx = 1;  // alone on the track: first, and still too slow
    // With the targets at 90, 80 and 70 s, 100 s misses even the slowest and loses, while 85 s
    // beats the 90 s one and wins. The rank is 1 in both cases, so it cannot decide.
    rig.player().race.totalRunTime = c.time;
    rig.hud.gameOver();
    EXPECT_EQ(finishSounds(sounds, c.sound), 1);
    EXPECT_EQ(sounds.played.size(), 1u);
  }
}

TEST(HudGameOver, TheHudHidesItsRootOnce) {
  TipsRig rig;
  rig.hud->gameOver();
  EXPECT_TRUE(GameUI::levelComplete);
  EXPECT_FALSE(rig.hud->baseUI->activeSelf());
  rig.hud->showRaceUI();
  // showRaceUI brings the root back without clearing levelComplete, so a second run of gameOver
  // would show up as a hidden root.
  rig.hud->gameOver();
  EXPECT_TRUE(rig.hud->baseUI->activeSelf()) << "the second call does nothing";
}

}  // namespace
