// The tutorial on the race HUD's shipped layout: each forced step stops the
// game with its panel and hands, is dismissed by the input it asks for (touches
// and tilt injected into the input module) and leaves the controls locked or
// free as the step says; GuideEnd ends the race; the guide volumes of the
// tutorial track fire once, for the player's car only.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "race/hud/handle_slide_set_active.h"
#include "race/hud/hud_guide.h"
#include "race/race_rig.h"
#include "race_test_data.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"

namespace {

using G = CarGuideLink;
using Mode = LocalDB::ControlMode;

// The HUD with a player's car in a forced tutorial, the control mode chosen.
struct GuideRig {
  // LocalDB keeps only the raw pointer to this store, so the destructor takes it back before the
  // member is freed.
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  sl::Input* input = nullptr;
  GameUI* hud = nullptr;
  HudGuideView* guide = nullptr;
  XCarController* car = nullptr;

  // Goes through the mode choice itself, so a test starts with the game running, forced guiding on
  // and the controls of the chosen set still locked.
  explicit GuideRig(Mode mode) {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    world = std::make_unique<sl::World>();
    // With no source of its own, the module sees just the touches and tilt the tests inject.
    input = world->addSystem(std::make_unique<sl::Input>(*world, sl::Input::Source::None));
    world->addSystem(std::make_unique<sl::UISystem>(*world));
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    // Set before the HUD exists; the click at the end then picks the same mode through the
    // SelectControl step, as a player would.
    LocalDB::controlMode = mode;
    sl::SceneObject* o = world->createObject("GameUI");
    o->addComponent<sl::UICanvas>();
    hud = o->addComponent<GameUI>();
    guide = o->getComponent<HudGuideView>();
    car = world->instantiate("Car00")->getComponent<XCarController>();
    hud->bindPlayerCar(*car);
    frames(2);
    GuideItem::forceGuiding = true;
    hud->resetGuideBtn(false);
    hud->showRaceUI();
    show(G::SelectControl);
    hud->onClick(mode == Mode::Tilt ? "Tilt" : "Touch");
    frames(1);
  }
  // The guide, pause and profile states are statics that outlive the rig, so each is put back for
  // the next test. The world goes first, while the store is still set, because destroying its
  // objects can write to the profile: a GuideItem clears the force-guide flag that way.
  ~GuideRig() {
    world.reset();
    sl::Time::setTimeScale(1);
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    GuideItem::forceGuiding = false;
    GuideItem::curGuideType = G::None;
    GuideItem::guideFinished = false;
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  // Frames still run while a step holds the time scale at 0; that is how injected input gets to
  // dismiss it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  // A volume fires: the step becomes current and shows.
  void show(int step) {
    // Set before the call, because a real volume also leaves its type in curGuideType as well as
    // telling the HUD.
    GuideItem::curGuideType = step;
    hud->showGuide(step);
  }
  sl::SceneObject* find(const std::string& path) const { return hud->object().find("GameUI/BaseUI/" + path); }
  // Both sets have buttons of the same name, BtnNitroL for one, so the mode decides which is
  // meant.
  sl::SceneObject* button(const char* name) const {
    return find(std::string(hud->tiltMode() ? "Control-Tilt/" : "Control-Touch/") + name);
  }
  sl::Vec2 at(const char* name) const {
    return sl::UISystem::of(*world).screenPointOf(*button(name)->getComponent<sl::RectTransform>());
  }
  // Each phase gets a frame of its own, so a tap is down in one frame and up in the next. For a
  // press that must last, send Began alone and Ended later.
  void touch(int finger, const char* name, sl::TouchPhase phase) {
    input->injectTouch(finger, at(name), phase);
    frames(1);
  }
  void tap(const char* name) {
    touch(0, name, sl::TouchPhase::Began);
    touch(0, name, sl::TouchPhase::Ended);
  }
  // Reads the input the button drives, which may belong to another button: touching BtnBrakeR
  // makes BtnBrakeL read as pressed.
  bool pressed(const char* name) const {
    return button(name)->getComponent<XCarButtonInput>()->target()->pressed;
  }
  // The buttons of the shown set that take touches.
  std::set<std::string> unlocked() const {
    // Looks at direct children with an XCarButtonInput and skips the rest of the set. Being a set,
    // the result compares equal whatever order the layout lists them in.
    std::set<std::string> out;
    sl::SceneObject* set = find(hud->tiltMode() ? "Control-Tilt" : "Control-Touch");
    for (sl::Transform* c : set->transform().children())
      if (c->object().getComponent<XCarButtonInput>() && HudGuideView::buttonInteractable(c->object()))
        out.insert(c->object().name());
    return out;
  }
  // Needs both the pause flag and a time scale of 0; lifting either one reads as running.
  bool stopped() const { return GameUI::gamePause && sl::Time::timeScale() == 0; }
  // The button a hand sits on ("" when hidden).
  std::string handOn(const char* hand) const {
    // A hand is placed by making it a child of its button, so the parent's name tells where it is.
    // A hand under an inactive parent counts as hidden.
    sl::SceneObject* h = (std::string(hand) == "GuideHandL" ? hud->guideHandL : hud->guideHandR).get();
    if (!h || !h->activeInHierarchy()) return "";
    return h->transform().parent()->object().name();
  }
};

TEST(TutorialGuide, TouchModeStepsAreDismissedByTheirButtonsAndTheBrakesStayLockedUntilTheDrift) {
  GuideRig rig(Mode::Touch);
  EXPECT_FALSE(rig.stopped()) << "choosing the mode resumes";
  EXPECT_TRUE(rig.find("Control-Touch")->activeSelf());
  EXPECT_TRUE(rig.unlocked().empty()) << "the chosen set starts locked";

  rig.show(G::Direction);
  EXPECT_TRUE(rig.stopped());
  EXPECT_TRUE(rig.find("GuideTips/Touch/Direction")->activeInHierarchy());
  EXPECT_FALSE(rig.find("GuideTips/Tilt")->activeSelf());
  EXPECT_EQ(rig.handOn("GuideHandL"), "BtnL");
  EXPECT_EQ(rig.handOn("GuideHandR"), "BtnR");
  rig.tap("BtnNitroL");
  EXPECT_TRUE(rig.stopped()) << "a locked button is ignored";
  EXPECT_FALSE(rig.pressed("BtnNitroL"));
  // Only Began is sent, so the button is still down when the checks below look at its steering
  // input.
  rig.touch(0, "BtnR", sl::TouchPhase::Began);
  EXPECT_FALSE(rig.stopped());
  EXPECT_TRUE(rig.pressed("BtnR")) << "the press that dismisses also steers";
  EXPECT_EQ(GuideItem::curGuideType, G::Null);
  EXPECT_FALSE(rig.find("GuideTips")->activeSelf());
  EXPECT_EQ(rig.handOn("GuideHandR"), "");
  rig.touch(0, "BtnR", sl::TouchPhase::Ended);
  EXPECT_EQ(rig.unlocked(), (std::set<std::string>{"BtnL", "BtnR"}));

  // The nitro steps are skipped here, yet the nitro buttons are free afterwards: what a step
  // unlocks depends on that step, not on which ones were shown before it.
  rig.show(G::Brake);
  EXPECT_EQ(rig.handOn("GuideHandL"), "BtnBrakeL");
  EXPECT_EQ(rig.handOn("GuideHandR"), "BtnBrakeR");
  // The brake takes this tap because its step is showing; dismissing the step locks it again.
  rig.tap("BtnBrakeR");
  EXPECT_FALSE(rig.stopped());
  EXPECT_EQ(rig.unlocked(), (std::set<std::string>{"BtnL", "BtnR", "BtnNitroL", "BtnNitroR"}));
  rig.tap("BtnBrakeL");
  EXPECT_FALSE(rig.pressed("BtnBrakeL")) << "the brakes stay locked after the brake step";
  rig.touch(0, "BtnL", sl::TouchPhase::Began);
  EXPECT_TRUE(rig.pressed("BtnL"));
  rig.touch(0, "BtnL", sl::TouchPhase::Ended);

  rig.show(G::Drift);
  rig.touch(0, "BtnBrakeR", sl::TouchPhase::Began);
  EXPECT_TRUE(rig.stopped()) << "brake alone does not dismiss the drift";
  EXPECT_TRUE(rig.pressed("BtnBrakeL")) << "the right brake drives the left one's input";
  // A second finger, so that finger 0 stays down on the brake and the two inputs overlap.
  rig.touch(1, "BtnL", sl::TouchPhase::Began);
  EXPECT_FALSE(rig.stopped()) << "brake and steering together do";
  rig.touch(0, "BtnBrakeR", sl::TouchPhase::Ended);
  rig.touch(1, "BtnL", sl::TouchPhase::Ended);
  EXPECT_EQ(rig.unlocked(),
            (std::set<std::string>{"BtnL", "BtnR", "BtnBrakeL", "BtnBrakeR", "BtnNitroL", "BtnNitroR"}));
}

TEST(TutorialGuide, TiltModeHoldsSteeringUntilTheFirstStepAndTiltDismissesItAndTheDrift) {
  GuideRig rig(Mode::Tilt);
  XCarInput* right = rig.find("Control-Tilt/BtnR")->getComponent<XCarInput>();
  // This tilt is held until it is set to 0 further down, so it is already there when the Direction
  // step appears and needs no new injection to dismiss it.
  rig.input->injectTilt(0.4f);
  rig.frames(2);
  EXPECT_EQ(right->inputValue, 0) << "no tilt steering before the first step";

  rig.show(G::Direction);
  EXPECT_TRUE(rig.find("GuideTips/Tilt/Direction")->activeInHierarchy());
  EXPECT_FALSE(rig.find("GuideTips/Touch")->activeSelf());
  EXPECT_EQ(rig.handOn("GuideHandL"), "");
  EXPECT_EQ(rig.handOn("GuideHandR"), "");
  rig.frames(1);
  EXPECT_FALSE(rig.stopped()) << "the tilt held dismisses the steering step";
  // The frame that dismissed the step began with time stopped; one more lets the steering value
  // follow the tilt.
  rig.frames(1);
  EXPECT_GT(right->inputValue, 0);

  rig.show(G::Nitro1);
  EXPECT_EQ(rig.handOn("GuideHandL"), "BtnNitroL");
  EXPECT_EQ(rig.handOn("GuideHandR"), "");
  rig.tap("BtnNitroL");
  EXPECT_FALSE(rig.stopped());

  // Levelled first, or the tilt still held from above would complete the drift as soon as the
  // brake went down.
  rig.input->injectTilt(0);
  rig.show(G::Drift);
  EXPECT_EQ(rig.handOn("GuideHandR"), "BtnBrakeR");
  rig.touch(0, "BtnBrakeR", sl::TouchPhase::Began);
  EXPECT_TRUE(rig.stopped()) << "no tilt yet";
  rig.input->injectTilt(0.4f);
  rig.frames(1);
  EXPECT_FALSE(rig.stopped()) << "brake held and a tilt";
  EXPECT_EQ(rig.unlocked(), (std::set<std::string>{"BtnBrakeR", "BtnNitroL"}));
}

// What stays free after each step, in each mode (the player learns one control at a time).
TEST(TutorialGuide, EachDismissedStepLeavesTheControlsItTaught) {
  // Nitro1 frees no nitro button in either mode; Nitro2 does. In tilt mode Direction leaves an
  // empty set, since steering there needs no button. Brake keeps the brakes locked, and Drift is
  // the step that opens them.
  const struct {
    Mode mode;
    int step;
    std::set<std::string> free;
  } cases[] = {
      {Mode::Touch, G::Direction, {"BtnL", "BtnR"}},
      {Mode::Touch, G::Nitro1, {"BtnL", "BtnR"}},
      {Mode::Touch, G::Nitro2, {"BtnL", "BtnR", "BtnNitroL", "BtnNitroR"}},
      {Mode::Touch, G::Brake, {"BtnL", "BtnR", "BtnNitroL", "BtnNitroR"}},
      {Mode::Touch, G::Drift, {"BtnL", "BtnR", "BtnBrakeL", "BtnBrakeR", "BtnNitroL", "BtnNitroR"}},
      {Mode::Tilt, G::Direction, {}},
      {Mode::Tilt, G::Nitro1, {}},
      {Mode::Tilt, G::Nitro2, {"BtnNitroL"}},
      {Mode::Tilt, G::Brake, {"BtnNitroL"}},
      {Mode::Tilt, G::Drift, {"BtnBrakeR", "BtnNitroL"}},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so no lock carries over from the case before.
    GuideRig rig(c.mode);
    rig.show(c.step);
    EXPECT_TRUE(rig.stopped());
    // Called directly in place of the input each step asks for, so one loop serves all the steps
    // and checks just the locks left behind.
    rig.hud->hideGuide();
    EXPECT_EQ(rig.unlocked(), c.free)
        << GuideItem::typeName(c.step) << (c.mode == Mode::Tilt ? " tilt" : " touch");
    EXPECT_EQ(GuideItem::curGuideType, G::Null);
  }
}

TEST(TutorialGuide, GuideEndFinishesTheTutorialAndTheRaceAndLeavingClearsTheProfileFlag) {
  GuideRig rig(Mode::Touch);
  LocalDB::updateForceGuide(true);
  sl::SceneObject* volume = rig.world->createObject("Guide");
  // Added for its destruction: when the volume goes, as it does on leaving the track, the profile
  // flag is cleared.
  volume->addComponent<GuideItem>();
  GuideItem::forceGuiding = true;
  rig.show(G::GuideEnd);
  EXPECT_FALSE(GuideItem::forceGuiding);
  EXPECT_FALSE(rig.stopped());
  EXPECT_TRUE(GameUI::levelComplete) << "the race is over";
  // All six touch buttons, the same set the Drift step leaves.
  EXPECT_EQ(rig.unlocked().size(), 6u);
  EXPECT_TRUE(LocalDB::hasForceGuide) << "the results still see the tutorial";
  rig.world->destroyImmediate(volume);
  EXPECT_FALSE(LocalDB::hasForceGuide);
  // The fallback is 1, so reading 0 proves the cleared flag was written to the store and is not
  // merely absent.
  EXPECT_EQ(LocalDB::store().getInt(LocalDB::FORCE_GUIDE, 1), 0);
}

// The tutorial track's volumes, built from its description, in the race director's race.
TEST(TutorialGuide, TheTrackTeachesInOrderAndAVolumeFiresOnceForThePlayersCarOnly) {
  racetest::RaceRig rig(racetest::makeMatch(MatchType::Classic, "LV1_01_City_Help", 2, 2, 1));
  // Records each step instead of showing it, so the race is not paused by a panel.
  struct Shown : racetest::RecordingRaceHud {
    std::vector<int> steps;
    void showGuide(int type) override { steps.push_back(type); }
  } hud;
  // Raised before the first frames, so that the race starts as a tutorial and forced guiding is on
  // below.
  LocalDB::hasForceGuide = true;
  rig.frames(0.1f);
  ASSERT_TRUE(GuideItem::forceGuiding);
  std::vector<std::string> names;
  for (sl::Transform* t : rig.world->find("Track/Guides")->transform().children())
    names.push_back(t->object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Guide 0 Direction", "Guide 1 Brake", "Guide 2 Drift",
                                             "Guide 3 Nitro1", "Guide 4 Nitro2", "Guide 5 GuideEnd"}));
  // Race order: each volume lies further along the lap from the grid than the one before.
  float last = -1;
  for (sl::Transform* t : rig.world->find("Track/Guides")->transform().children()) {
    const float along = rig.road->getPassedTimeOnSpline(t->position());
    EXPECT_GT(along, last) << t->object().name();
    last = along;
  }
  auto* brake = rig.world->find("Track/Guides/Guide 1 Brake")->getComponent<GuideItem>();
  ASSERT_NE(brake, nullptr);
  EXPECT_EQ(brake->guideType, G::Brake);
  XCarController* ai = rig.race->aiCtrlList.at(0).get();
  auto collider = [](XCarController& car) {
    std::vector<sl::Collider*> cs;
    car.object().getComponentsInChildren(cs);
    return cs.back();  // a child's collider: the volume looks at its root
  };
  // The trigger is called by hand, so neither car has to drive to the volume.
  brake->onTriggerEnter(*collider(*ai));
  EXPECT_TRUE(hud.steps.empty()) << "an AI car does not fire it";
  // An AI car that gets there first must not use the volume up, or the player would miss the step.
  EXPECT_FALSE(brake->hittedCar);
  brake->onTriggerEnter(*collider(rig.player()));
  // Repeats the entry, as a car with several colliders or a second lap would.
  brake->onTriggerEnter(*collider(rig.player()));
  EXPECT_EQ(hud.steps, std::vector<int>{G::Brake}) << "the player's car fires it once";
  EXPECT_EQ(GuideItem::curGuideType, G::Brake);
  // This test has no GuideRig to restore the statics, so it resets them itself.
  LocalDB::hasForceGuide = false;
  GuideItem::forceGuiding = false;
  GuideItem::curGuideType = G::None;
}

// The slider's end markers; the HUD's nitro bar carries the switch on its handle.
TEST(TutorialGuide, TheSliderSwitchShowsOneMarkerForEachRangeOfValues) {
  GuideRig rig(Mode::Touch);
  sl::SceneObject* bar = rig.find("Speedo/NitroBar");
  auto* sw = bar->getComponent<HandleSlideSetActive>();
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE(sw->sli && sw->tipObj && sw->MaxObj && sw->MinObj);
  // The limits themselves belong to the middle range: 0.96 and 0.03 show the tip, while 0.97 shows
  // the max marker and 0.02 the min marker.
  const struct {
    float value;
    bool tip, max, min;
  } cases[] = {{0.97f, false, true, false},
               {0.02f, false, false, true},
               {0.5f, true, false, false},
               {0.96f, true, false, false},
               {0.03f, true, false, false}};
  for (const auto& c : cases) {
    sw->sli->setValue(c.value, false);
    // The switch follows the slider when a frame runs, not inside setValue.
    rig.frames(1);
    EXPECT_EQ(sw->tipObj->activeSelf(), c.tip) << c.value;
    EXPECT_EQ(sw->MaxObj->activeSelf(), c.max) << c.value;
    EXPECT_EQ(sw->MinObj->activeSelf(), c.min) << c.value;
  }
}

}  // namespace
