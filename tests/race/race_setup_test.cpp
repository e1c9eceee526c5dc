// The race director's set-up and start: grid slots and paint of the AI
// racers, the car's performance hand-over, the creation checks, the start-camera
// fly-bys and the count-down's timing up to "GO".
#include <gtest/gtest.h>

#include <set>

#include "platform/anim/tween.h"
#include "platform/core/random.h"
#include "race/ai/ai_car.h"
#include "race/director/grid_placement.h"
#include "race/hud/game_ui.h"
#include "race/race_rig.h"

using sl::Vec3;
using namespace racetest;

namespace {

TEST(RaceGrid, AOneAgainstOneOpponentTakesTheHighestFreeSlot) {
  // Twenty seeds stand in for chance: with a single opponent the slot must come out the same
  // whatever the generator yields.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    sl::Random rng(seed);
    // Six slots, the player on 2, one racer and four colours: slots 0, 1, 3, 4 and 5 are free, so
    // the racer gets 5. With the player on 5 the highest free slot drops to 4.
    auto placed = placeRacers(6, 2, 1, 4, rng);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].slot, 5);
    placed = placeRacers(6, 5, 1, 4, rng);
    EXPECT_EQ(placed[0].slot, 4) << "the player's own slot is never free";
  }
}

TEST(RaceGrid, RacersTakeDistinctFreeSlotsAndPaletteColoursWhileTheyLast) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    sl::Random rng(seed);
    const auto placed = placeRacers(6, 2, 5, 3, rng);
    ASSERT_EQ(placed.size(), 5u);
    std::set<int> slots, colours;
    // Five distinct slots, none of them 2, can only be 0, 1, 3, 4 and 5, so the grid is full
    // without a clash.
    for (const RacerPlacement& p : placed) {
      EXPECT_NE(p.slot, 2);
      slots.insert(p.slot);
    }
    EXPECT_EQ(slots.size(), 5u);
    // The palette has three colours for five racers. The first three placements use each colour
    // once, in an order left to the generator, hence the comparison as a set; the rest carry -1,
    // meaning no palette entry.
    for (int i = 0; i < 3; ++i) colours.insert(placed[i].palette);
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(placed[3].palette, -1);
    EXPECT_EQ(placed[4].palette, -1);
  }
}

TEST(RaceGrid, RacersBeyondTheFreeSlotsAreLeftOut) {
  sl::Random rng(3);
  // Six slots less the player's leave five, so two of the seven racers are dropped. A grid of one
  // slot leaves none, and the result is empty rather than an error.
  EXPECT_EQ(placeRacers(6, 0, 7, 0, rng).size(), 5u);
  EXPECT_TRUE(placeRacers(1, 0, 2, 3, rng).empty());
}

TEST(RaceSetup, AssignCarArgumentsTurnsTheAccelerationTimeIntoMetresPerSecondSquared) {
  sl::World w;
  XGameConfigs cfg;
  XGameConfigs::Car c;
  c.name = "Five";
  c.topSpeed = 210;
  // The time is in seconds from 0 to 100 km/h: 100 / 3.6 = 27.78 m/s, and divided by 5 s that is
  // the 5.556 expected below. The top speed of 210 plays no part in it.
  c.acc = 5;
  c.nosSpeed = 12;
  c.handle = 24;
  c.carRangeId = CarRange::B;
  cfg.cars.push_back(c);
  // The car's figures are looked up through the static instance, so it has to point at this
  // configuration before CarData is built. It is put back before the checks because cfg is a local
  // and dies with the test.
  XGameConfigs* before = XGameConfigs::instance;
  XGameConfigs::instance = &cfg;
  XGameConfigs::Racer racer;
  const XUser::CarData data(racer);
  auto* car = w.instantiate("Car00")->getComponent<XCarController>();
  RaceScene::AssignCarArguments(*car, data);
  XGameConfigs::instance = before;
  EXPECT_NEAR(car->drive.maxAcceleration, 5.556f, 0.001f);
  EXPECT_FLOAT_EQ(car->drive.topSpeedKPH, 210);
  EXPECT_FLOAT_EQ(car->drift.nitroAddMaxSpeed, 12);
  EXPECT_FLOAT_EQ(car->drive.maxSteerAngle, 24);
  EXPECT_EQ(car->race.carName, "Five");
  EXPECT_EQ(car->race.carRange, CarRange::B);
}

TEST(RaceSetup, WithoutTheGlobalObjectNothingIsBuilt) {
  sl::World w;
  // The director switches itself off when it finds no XGlobal and does not register as the
  // instance. The StartCam fixture below relies on this to get a director without cars.
  auto* rs = w.createObject("RaceScene")->addComponent<RaceScene>();
  EXPECT_FALSE(rs->enabled());
  EXPECT_FALSE(RaceScene::instance);
  EXPECT_FALSE(rs->playerCar);
}

TEST(RaceSetup, AFullGridGetsEveryCarOnItsOwnSlotAndASecondDirectorIsRefused) {
  RaceRig rig(makeMatch(MatchType::Elimination, "LV1_City", 5, 2));
  RaceScene& rs = *rig.race;
  ASSERT_EQ(rs.rankedCars.size(), 6u);
  std::set<int> slots;
  for (const auto& car : rs.rankedCars) {
    ASSERT_TRUE(car);
    // No frame has run yet, so the cars still stand exactly where they were placed and 1 cm is
    // tolerance enough. The set drops repeats: six entries from six cars mean that no two share a
    // starting point.
    for (int i = 0; i < 6; ++i)
      if (glm::distance(car->trans->position(), rig.road->startingPoints[i]->transform().position()) < 0.01f)
        slots.insert(i);
  }
  EXPECT_EQ(slots.size(), 6u);
  EXPECT_FALSE(rs.playerCar->isAI);
  EXPECT_FALSE(rs.playerCar->aiCar->enabled()) << "the player's driver waits for the finish";
  // aiCtrlList and aiCarList run in parallel, in the order of the match's racers: entry 0 is
  // "Racer 1".
  for (size_t i = 0; i < rs.aiCtrlList.size(); ++i) {
    EXPECT_TRUE(rs.aiCtrlList[i]->isAI);
    EXPECT_FALSE(rs.aiCarList[i]->enabled()) << "racers' drivers wait for GO";
    EXPECT_EQ(rs.aiCtrlList[i]->race.playerName, "Racer " + std::to_string(i + 1));
  }
  auto* second = rig.world->createObject("Second")->addComponent<RaceScene>();
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(RaceScene::instance.get(), &rs);
}

// The fly-bys on a camera of the test's own.
struct TestCamera : RaceCamera {
  sl::Transform* t = nullptr;
  sl::Transform* flyTransform() override { return t; }
  TestCamera() { setCurrent(this); }
  ~TestCamera() override { setCurrent(nullptr); }
};

// The camera is declared after the world, so it is destroyed first and stops being the current
// camera while the world still exists.
struct StartCam : testing::Test {
  sl::World w;
  TestCamera cam;
  RaceScene* rs = nullptr;
  sl::SceneObject* focus = nullptr;
  StartCam() {
    cam.t = &w.createObject("Camera")->transform();
    rs = w.createObject("RaceScene")->addComponent<RaceScene>();  // no global object: a bare director
    focus = w.createObject("Focus");
    focus->transform().setPosition({0, 0, -100});
    for (int k = 0; k < 3; ++k) {
      CameraPathSet set;
      // Each path is 20 m long and starts 10 m further along x: set 0 ends at x = 20 and set 1 at
      // x = 30, so the end position tells which one was flown.
      set.path = {Vec3(10 * k, 5, 0), Vec3(10 * k + 20, 5, 0)};
      rs->startCamPath.pathSet.push_back(set);
      rs->startCamPath.lookAtType.push_back(2);
    }
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 60) w.frame(1.f / 60);
  }
};

TEST_F(StartCam, AFlyByBeyondThePathSetsDoesNothing) {
  cam.t->setPosition({1, 2, 3});
  // Three sets have the indices 0 to 2, so 3 is the first one out of range. The zero from killAll
  // shows that no tween was even started on the camera.
  rs->showStartCam(3);
  EXPECT_EQ(sl::tween::killAll(*cam.t), 0);
  EXPECT_EQ(cam.t->position(), Vec3(1, 2, 3));
}

TEST_F(StartCam, TheLookTargetIsUsedOnlyWhenTheListHasAnEntryForTheFlyBy) {
  rs->startCamPath.lookAtTarget = {focus->ref()};  // entry 0 only
  rs->showStartCam(0);
  // The fly-by is over after 2.1 s, so the camera must rest at the path's end.
  run(2.1f);
  EXPECT_NEAR(glm::distance(cam.t->position(), Vec3(20, 5, 0)), 0, 0.01f);
  const Vec3 toFocus = glm::normalize(focus->transform().position() - cam.t->position());
  EXPECT_GT(glm::dot(cam.t->forward(), toFocus), 0.99f);

  // The identity rotation faces +z while the focus lies at z = -100. A camera that turned to the
  // focus would give a dot product of about -0.96 below, so the check on 0.999 clearly tells the
  // two apart.
  cam.t->setRotation(sl::Quat(1, 0, 0, 0));
  rs->showStartCam(1);  // look at a target, but the list is too short: keep the rotation
  run(2.1f);
  EXPECT_NEAR(glm::distance(cam.t->position(), Vec3(30, 5, 0)), 0, 0.01f);
  EXPECT_GT(glm::dot(cam.t->forward(), Vec3(0, 0, 1)), 0.999f);
}

// The count-down with the HUD's silent default: each step at its time.
TEST(RaceStart, TheCountDownReleasesEveryCarAtGo) {
  RaceRig rig(makeMatch(MatchType::Classic, "LV1_City", 3, 1));
  rig.frames(2.2f);  // settled and frozen on the grid
  rig.race->StartRacing();
  rig.frames(4.4f);
  // The checks bracket each step: isReady flips between 4.4 and 4.6 s, and the cars are released
  // between 4.6 and 5.3 s. The two events are separate, so isReady alone does not mean that the
  // cars can move.
  EXPECT_FALSE(GameUI::isReady);
  rig.frames(0.2f);  // 4.6 s: the third flash is fully white
  EXPECT_TRUE(GameUI::isReady);
  EXPECT_FALSE(rig.player().enabled()) << "still frozen until GO";
  rig.frames(0.7f);  // 5.3 s
  EXPECT_TRUE(rig.player().enabled());
  EXPECT_TRUE(rig.player().drive.autoGas);
  for (size_t i = 0; i < rig.race->aiCtrlList.size(); ++i) {
    EXPECT_TRUE(rig.race->aiCtrlList[i]->enabled());
    EXPECT_TRUE(rig.race->aiCarList[i]->enabled());
  }
  rig.frames(3);
  EXPECT_GT(rig.player().drive.currentSpeedKPH, 20);
}

}  // namespace

namespace {

// The match's traffic sets on the track's traffic points, parked until the
// leader nears, and sent back to their points by each lap of the player.
TEST(RaceTraffic, SetsTakeTheTrafficPointsAndThePlayersLapRearmsThem) {
  XGameConfigs::Match m = makeMatch(MatchType::Classic, "LV1_City", 1, 0, 3);
  // The first flag is the direction: the four sets that get a car read true, false, true, false,
  // which makes the two cars against the race counted below.
  m.obstacleAiCars = {{true, true}, {false, true}, {true, true}, {false, true}, {true, true}};
  RaceRig rig(m);
  RaceScene& rs = *rig.race;
  ASSERT_EQ(rs.obstacleAiCars.size(), 4u) << "one car per traffic point, the fifth set has none";
  std::set<int> points;
  int againstTheRace = 0;
  for (const auto& t : rs.obstacleAiCars) {
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->obstacleAI);
    EXPECT_TRUE(t->getCarCtrl()->isAI);
    againstTheRace += !t->clockwise;
    int i = 0;
    for (sl::SceneObject* p : RaceScene::GetChildren(*rs.obstacleAiCarPoints)) {
      if (glm::distance(p->transform().position(), t->transform().position()) < 0.01f) points.insert(i);
      ++i;
    }
  }
  EXPECT_EQ(points.size(), 4u);
  EXPECT_EQ(againstTheRace, 2);
  rig.frames(0.1f);  // their first frame: origin taken, turned along the road, parked
  for (const auto& t : rs.obstacleAiCars) {
    EXPECT_FALSE(t->actived);
    // Moved 50 m off its origin, each car can pass the later distance check only if the lap really
    // sends it back.
    t->transform().setPosition(t->originPos + Vec3(50, 0, 0));
  }
  XCarController& p = rig.player();
  // The player's node list is filled with the whole track first, as a driven lap would do, before
  // the lap is reported.
  for (int i = 0; i < rig.road->nodeCount(); ++i) p.addDetectedPoint(i);
  p.updateLap(1);
  for (const auto& t : rs.obstacleAiCars) {
    EXPECT_TRUE(t->actived);
    EXPECT_LT(glm::distance(t->transform().position(), t->originPos), 0.01f);
    EXPECT_TRUE(t->getCarCtrl()->drive.autoGas);
  }
}

}  // namespace
