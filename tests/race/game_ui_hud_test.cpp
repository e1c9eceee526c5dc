// The race HUD on its shipped layout: race information, the nitro bar, pause,
// the elimination notice, and the keyboard, game controller, touches and
// focus on its virtual buttons (events injected into the input module).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "race_test_data.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/race_context.h"

namespace {

// A world with input, UI, the configuration and the HUD on a match, and a
// player's car bound to the HUD's controls.
struct HudRig {
  // LocalDB is handed a raw pointer to this store, so the rig owns it and keeps it alive until the
  // destructor has detached it.
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  sl::Input* input = nullptr;
  GameUI* hud = nullptr;
  XCarController* car = nullptr;

  // A bestTime of 0 writes no record. The record and the control mode are set before GameUI is
  // created, so the HUD finds them from its first frame.
  explicit HudRig(MatchType type = MatchType::Classic, int laps = 3, float bestTime = 0,
                  LocalDB::ControlMode mode = LocalDB::ControlMode::Touch) {
    // The profile and these flags are static and outlive a world, so they are put back to a known
    // state before anything can read them.
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    GameUI::gamePause = false;
    GuideItem::forceGuiding = false;
    world = std::make_unique<sl::World>();
    input = world->addSystem(std::make_unique<sl::Input>(*world, sl::Input::Source::None));
    world->addSystem(std::make_unique<sl::UISystem>(*world));
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    XGameConfigs::Match m;
    m.type = type;
    m.lap = laps;
    m.timeStar = {90, 80, 70};
    XGlobal::instance->curCfgMatch = m;
    if (bestTime > 0) LocalDB::updateLevelBestTime(XGlobal::curBigLv, XGlobal::curSubLv, bestTime);
    LocalDB::controlMode = mode;
    sl::SceneObject* o = world->createObject("GameUI");
    o->addComponent<sl::UICanvas>();
    hud = o->addComponent<GameUI>();
    car = world->instantiate("Car00")->getComponent<XCarController>();
    hud->bindPlayerCar(*car);
    frames(2);
    hud->showRaceUI();
    frames(1);
  }
  ~HudRig() {
    // The order matters: the world goes first, while LocalDB still has a store behind it, and the
    // store is detached last, just before the member is freed. The time scale is shared between
    // worlds; left at 0 by a pausing test it would freeze the next one.
    world.reset();
    sl::Time::setTimeScale(1);
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    GuideItem::forceGuiding = false;
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  sl::SceneObject* find(const char* path) const { return hud->object().find(std::string("GameUI/") + path); }
  // A missing object or one without a Text gives a marker, so the comparison fails with the path
  // in its message instead of crashing.
  std::string text(const char* path) const {
    sl::SceneObject* o = find(path);
    auto* t = o ? o->getComponent<sl::Text>() : nullptr;
    return t ? t->text : "<missing " + std::string(path) + ">";
  }
  // Screen pixels of an element's centre.
  sl::Vec2 screenCentre(const char* path) const {
    // The layout is brought up to date first, because the element's bounds come from it; the
    // centre then goes from canvas units to the pixels that injectTouch takes. The path has to
    // name an existing element.
    sl::UISystem::of(*world).layoutNow();
    auto* rt = find(path)->getComponent<sl::RectTransform>();
    return hud->object().getComponent<sl::UICanvas>()->toScreen(rt->canvasBounds().center());
  }
};

TEST(GameUIHud, BestTimeFollowsTheRaceTimeOnAFirstRaceAndTheTimeTurnsRedPastARecord) {
  {
    // The braces end this rig before the next one is built: both use the same static profile, and
    // a second live rig would replace the store under the first.
    HudRig rig;
    rig.car->race.totalRunTime = 12.34f;
    rig.hud->updateState();
    EXPECT_EQ(rig.text("BaseUI/TitleRight/TotalTime"), "00:12:34");
    EXPECT_EQ(rig.text("BaseUI/TitleRight/Best/BestTime"), "00:12:34");
  }
  HudRig rig(MatchType::Classic, 3, 60);
  EXPECT_EQ(rig.text("BaseUI/TitleRight/Best/BestTime"), "01:00:00");
  sl::Text* total = rig.find("BaseUI/TitleRight/TotalTime")->getComponent<sl::Text>();
  rig.car->race.totalRunTime = 60;
  rig.hud->updateState();
  EXPECT_EQ(total->color.g, 1) << "not past the record yet";
  // The comparison is strict: 60 s equals the record and keeps its colour, one hundredth more
  // turns it red, which shows as a green channel below 0.5.
  rig.car->race.totalRunTime = 60.01f;
  rig.hud->updateState();
  EXPECT_LT(total->color.g, 0.5f);
  EXPECT_EQ(rig.text("BaseUI/TitleRight/Best/BestTime"), "01:00:00") << "the record stays";
  rig.car->race.totalRunTime = 75;
  rig.hud->updateState();
  EXPECT_LT(total->color.g, 0.5f) << "stays red";
}

TEST(GameUIHud, AnEliminationRaceNeverTurnsTheTimeRedAndHidesTheLap) {
  HudRig rig(MatchType::Elimination, 1, 30);
  // 45 s is well past the 30 s record, which would turn the time red in a classic race.
  rig.car->race.totalRunTime = 45;
  rig.hud->updateState();
  EXPECT_EQ(rig.find("BaseUI/TitleRight/TotalTime")->getComponent<sl::Text>()->color.g, 1);
  EXPECT_FALSE(rig.find("BaseUI/TitleCenter/Lap")->activeSelf());
}

TEST(GameUIHud, LapAndRankUseTheOrangeMarkup) {
  HudRig rig(MatchType::Classic, 3);
  EXPECT_EQ(rig.text("BaseUI/TitleCenter/Lap/Value"), "<color=#ffaf00>1</color>/3");
  // The HUD takes the number of finished laps and shows the lap being driven, so 1 reads as lap 2.
  // The rank below already counts from 1.
  rig.hud->updateLap(1);
  EXPECT_EQ(rig.text("BaseUI/TitleCenter/Lap/Value"), "<color=#ffaf00>2</color>/3");
  rig.hud->updateRankIdx(2, true);
  EXPECT_EQ(rig.text("BaseUI/TitleLeft/Rank/Value"), "<color=#ffaf00>2</color>/6");
  EXPECT_TRUE(rig.find("BaseUI/RankTip")->activeSelf());
  EXPECT_EQ(rig.text("BaseUI/RankTip/Lab"), "2");
}

TEST(GameUIHud, ASecondNitroTweenCancelsTheFirstAndTheBarEndsOnItsValue) {
  HudRig rig;
  auto* bar = rig.find("BaseUI/Speedo/NitroBar")->getComponent<sl::Slider>();
  rig.hud->updateNitroBar(45, true);
  // The handle is copied because the next call puts a new tween into nitroTween; the copy still
  // refers to the first one and can tell that it was stopped.
  const sl::TweenHandle first = rig.hud->nitroTween;
  rig.frames(6);  // 0.1 s
  rig.hud->updateNitroBar(45, true);
  EXPECT_FALSE(first.isActive());
  EXPECT_TRUE(rig.hud->nitroTween.isActive());
  // 30 frames are 0.5 s, enough for the second tween to finish. Nitro is counted to 100 and the
  // slider to 1, so 45 ends at 0.45.
  rig.frames(30);
  EXPECT_FLOAT_EQ(bar->value(), 0.45f);
  rig.hud->updateNitroBar(100, false);
  EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST(GameUIHud, NitroStageBackgroundsSwapWithThePlainOne) {
  HudRig rig;
  rig.hud->showNitro1Bg(true);
  EXPECT_TRUE(rig.find("BaseUI/Speedo/NitroBar/Nos1_BG")->activeSelf());
  EXPECT_FALSE(rig.find("BaseUI/Speedo/NitroBar/BG")->activeSelf());
  rig.hud->showNitro1Bg(false);
  rig.hud->showNitro2Bg(true);
  EXPECT_TRUE(rig.find("BaseUI/Speedo/NitroBar/Nos2_BG")->activeSelf());
  rig.hud->showNitro2Bg(false);
  EXPECT_TRUE(rig.find("BaseUI/Speedo/NitroBar/BG")->activeSelf());
}

TEST(GameUIHud, PauseIsIgnoredInAForcedTutorialStepAndToggledOtherwise) {
  HudRig rig;
  GuideItem::forceGuiding = true;
  rig.hud->onClick("BtnPause");
  EXPECT_FALSE(GameUI::gamePause);
  EXPECT_EQ(sl::Time::timeScale(), 1);
  GuideItem::forceGuiding = false;
  rig.hud->onClick("BtnPause");
  EXPECT_TRUE(GameUI::gamePause);
  EXPECT_EQ(sl::Time::timeScale(), 0);
  EXPECT_TRUE(rig.find("PauseMask")->activeSelf());
  rig.hud->onClick("BtnPause");
  EXPECT_FALSE(GameUI::gamePause);
  EXPECT_EQ(sl::Time::timeScale(), 1);
}

TEST(GameUIHud, ADelayedPauseStopsTheClockLaterAndResumeCancelsIt) {
  HudRig rig;
  // The flag is raised at once while the clock keeps running for the delay, so the game already
  // counts as paused at a time scale of 1.
  rig.hud->pauseGame(0.5f);
  EXPECT_TRUE(GameUI::gamePause);
  EXPECT_EQ(sl::Time::timeScale(), 1);
  rig.hud->resumeGame();
  // 40 frames are about 0.67 s, beyond the 0.5 s delay; a stop that was still pending would have
  // set the scale to 0 by now.
  rig.frames(40);
  EXPECT_EQ(sl::Time::timeScale(), 1) << "the pending pause was cancelled";
}

TEST(GameUIHud, EliminationNoticeNamesThePlaceAndGoesAfterASecond) {
  EXPECT_EQ(GameUI::eliminationText(3), "3rd  Eliminated");
  EXPECT_EQ(GameUI::eliminationText(2), "2nd  Eliminated");
  EXPECT_EQ(GameUI::eliminationText(6), "6th  Eliminated");
  HudRig rig(MatchType::Elimination);
  rig.hud->showEliminationTip(5);
  EXPECT_EQ(rig.text("BaseUI/EliminationTip/Tip/Lab"), "5th  Eliminated");
  EXPECT_TRUE(rig.find("BaseUI/EliminationTip")->activeSelf());
  rig.frames(70);
  EXPECT_FALSE(rig.find("BaseUI/EliminationTip")->activeSelf());
  rig.hud->updateEliminationTimer(7);
  EXPECT_TRUE(rig.find("BaseUI/EliminationTimer")->activeSelf());
  EXPECT_EQ(rig.text("BaseUI/EliminationTimer/Time"), "7");
}

TEST(GameUIHud, TimeTrialTargetsShowTheFirstPlaceTargetFirst) {
  HudRig rig(MatchType::TimeTrail);
  EXPECT_TRUE(rig.find("BaseUI/TimeTrial")->activeSelf());
  // The targets are stored slowest first, so the first place label takes the last entry, 70 s, and
  // the third place label the first, 90 s.
  EXPECT_EQ(rig.text("BaseUI/TimeTrial/Lab-1st"), "01:10:00");
  EXPECT_EQ(rig.text("BaseUI/TimeTrial/Lab-3rd"), "01:30:00");
}

// ---- devices on the virtual buttons -------------------------------------------------

enum class Btn { SteerL, SteerR, Brake, Nitro };

// Reads the input the car is bound to at this moment, so a check covers the whole way from the
// device to the car. Fetch it again after a change of control mode, which binds other buttons.
XCarInput* carInput(XCarController& car, Btn b) {
  switch (b) {
    case Btn::SteerL:
      return car.inputSteerL.get();
    case Btn::SteerR:
      return car.inputSteerR.get();
    case Btn::Brake:
      return car.inputBrake.get();
    case Btn::Nitro:
      return car.inputNitro.get();
  }
  return nullptr;
}

TEST(GameUIHud, EachKeyPressesTheButtonItNames) {
  const struct {
    const char* key;
    Btn button;
  } cases[] = {{"Left", Btn::SteerL}, {"A", Btn::SteerL},         {"Right", Btn::SteerR}, {"D", Btn::SteerR},
               {"Space", Btn::Brake}, {"Left Shift", Btn::Nitro}, {"N", Btn::Nitro}};
  HudRig rig;
  for (const auto& c : cases) {
    XCarInput* in = carInput(*rig.car, c.button);
    ASSERT_NE(in, nullptr);
    rig.input->injectKey(c.key, true);
    rig.frames(1);
    EXPECT_TRUE(in->pressed) << c.key;
    // The key is let go before the next case. Left and A drive the same button, so a key still
    // held would make the next one pass without doing anything.
    rig.input->injectKey(c.key, false);
    rig.frames(1);
    EXPECT_FALSE(in->pressed) << c.key;
  }
}

TEST(GameUIHud, EachControllerButtonAndAxisPressesTheButtonItNames) {
  using B = sl::GamepadButton;
  using A = sl::GamepadAxis;
  HudRig rig;
  const struct {
    B button;
    Btn hud;
  } buttons[] = {
      {B::DpadLeft, Btn::SteerL}, {B::DpadRight, Btn::SteerR}, {B::B, Btn::Brake}, {B::A, Btn::Nitro}};
  for (const auto& c : buttons) {
    rig.input->injectGamepadButton(c.button, true);
    rig.frames(1);
    EXPECT_TRUE(carInput(*rig.car, c.hud)->pressed) << static_cast<int>(c.button);
    rig.input->injectGamepadButton(c.button, false);
    rig.frames(1);
    EXPECT_FALSE(carInput(*rig.car, c.hud)->pressed) << static_cast<int>(c.button);
  }
  // Both steering cases use one stick axis, and its sign picks the side. Going back to 0 is the
  // release, so the next case starts from rest.
  const struct {
    A axis;
    float value;
    Btn hud;
  } axes[] = {{A::LeftX, -0.9f, Btn::SteerL},
              {A::LeftX, 0.9f, Btn::SteerR},
              {A::TriggerLeft, 1, Btn::Brake},
              {A::TriggerRight, 1, Btn::Nitro}};
  for (const auto& c : axes) {
    rig.input->injectGamepadAxis(c.axis, c.value);
    rig.frames(1);
    EXPECT_TRUE(carInput(*rig.car, c.hud)->pressed) << static_cast<int>(c.axis);
    rig.input->injectGamepadAxis(c.axis, 0);
    rig.frames(1);
    EXPECT_FALSE(carInput(*rig.car, c.hud)->pressed) << static_cast<int>(c.axis);
  }
}

TEST(GameUIHud, PauseAndCameraKeysAndControllerButtons) {
  HudRig rig;
  for (const char* key : {"Escape", "P"}) {
    rig.input->injectKey(key, true);
    rig.frames(1);
    EXPECT_TRUE(GameUI::gamePause) << key;
    // Release and press are handled in one frame; without the release the key would still be down
    // and the press would not be a new one. The clock is stopped here, yet input still gets
    // through.
    rig.input->injectKey(key, false);
    rig.input->injectKey(key, true);  // a second press resumes
    rig.frames(1);
    EXPECT_FALSE(GameUI::gamePause) << key;
    rig.input->injectKey(key, false);
    rig.frames(1);
  }
  rig.input->injectGamepadButton(sl::GamepadButton::Start, true);
  rig.frames(1);
  EXPECT_TRUE(GameUI::gamePause);
  rig.hud->resumeGame();
  // The camera key and button each ask the chase camera for its next mode.
  struct CountingCamera : RaceCamera {
    int changes = 0;
    void changeMode() override { ++changes; }
  } camera;
  // setCurrent is given a pointer to this local object, which is destroyed before the rig, so it
  // has to be cleared at the end of the test.
  RaceCamera::setCurrent(&camera);
  rig.input->injectKey("V", true);
  rig.frames(1);
  EXPECT_EQ(camera.changes, 1);
  // V is still held during this frame, so a count of 2 also shows that a held key asks once and
  // not on each frame.
  rig.input->injectGamepadButton(sl::GamepadButton::Y, true);
  rig.frames(1);
  EXPECT_EQ(camera.changes, 2);
  RaceCamera::setCurrent(nullptr);
}

TEST(GameUIHud, TouchesOnTheTouchSetSteerBrakeAndFireNitro) {
  HudRig rig;
  const struct {
    const char* path;
    Btn button;
  } cases[] = {{"BaseUI/Control-Touch/BtnL", Btn::SteerL},
               {"BaseUI/Control-Touch/BtnR", Btn::SteerR},
               {"BaseUI/Control-Touch/BtnBrakeL", Btn::Brake},
               {"BaseUI/Control-Touch/BtnBrakeR", Btn::Brake},
               {"BaseUI/Control-Touch/BtnNitroL", Btn::Nitro}};
  for (const auto& c : cases) {
    const sl::Vec2 at = rig.screenCentre(c.path);
    rig.input->injectTouch(0, at, sl::TouchPhase::Began);
    rig.frames(1);
    EXPECT_TRUE(carInput(*rig.car, c.button)->pressed) << c.path;
    rig.input->injectTouch(0, at, sl::TouchPhase::Ended);
    rig.frames(2);
    EXPECT_FALSE(carInput(*rig.car, c.button)->pressed) << c.path;
  }
}

TEST(GameUIHud, TiltModeSteersFromTheTiltAndSwitchingModesRebindsTheCar) {
  HudRig rig(MatchType::Classic, 3, 0, LocalDB::ControlMode::Tilt);
  EXPECT_TRUE(rig.find("BaseUI/Control-Tilt")->activeSelf());
  EXPECT_FALSE(rig.find("BaseUI/Control-Touch")->activeSelf());
  rig.input->injectTilt(0.3f);
  rig.frames(2);
  EXPECT_GT(rig.car->inputSteerR->inputValue, 0);
  EXPECT_EQ(rig.car->inputSteerL->inputValue, 0);
  // The arrow of the side tilted to lights up.
  EXPECT_GT(rig.find("BaseUI/Control-Tilt/BtnR")->getComponent<sl::Image>()->color.a, 0.6f);
  EXPECT_LT(rig.find("BaseUI/Control-Tilt/BtnL")->getComponent<sl::Image>()->color.a, 0.3f);
  rig.hud->onClick("BtnControl");
  EXPECT_EQ(LocalDB::controlMode, LocalDB::ControlMode::Touch);
  EXPECT_TRUE(rig.find("BaseUI/Control-Touch")->activeSelf());
  // Comparing the pointers shows that the car now reads the button of the touch set; a visible set
  // alone would not prove the rebinding.
  EXPECT_EQ(rig.car->inputSteerL.get(), rig.find("BaseUI/Control-Touch/BtnL")->getComponent<XCarInput>());
}

TEST(GameUIHud, LosingFocusOrGoingToTheBackgroundPauses) {
  for (sl::AppEvent e : {sl::AppEvent::FocusLost, sl::AppEvent::Paused}) {
    // A new rig for each event starts unpaused, so the second event cannot pass on the pause left
    // by the first.
    HudRig rig;
    rig.input->injectAppEvent(e);
    rig.frames(1);
    EXPECT_TRUE(GameUI::gamePause);
    EXPECT_EQ(sl::Time::timeScale(), 0);
  }
}

TEST(GameUIHud, RegistersForTheRaceAndLeavesWhenDestroyed) {
  auto rig = std::make_unique<HudRig>();
  // The context belongs to the world and not to the HUD, so the reference is still good after the
  // HUD is destroyed.
  RaceContext& context = RaceContext::of(*rig->world);
  EXPECT_EQ(&context.hud(), static_cast<CarHudLink*>(rig->hud));
  EXPECT_EQ(&RaceHud::current(), static_cast<RaceHud*>(rig->hud));
  EXPECT_TRUE(MsgFacade::isRegistered(rig->hud));
  rig->world->destroyImmediate(&rig->hud->object());
  EXPECT_FALSE(context.hasHud());
  EXPECT_NE(&RaceHud::current(), static_cast<RaceHud*>(nullptr));
  EXPECT_EQ(MsgFacade::mediatorCount(), 0);
}

}  // namespace
