// The track items on their own: nitro pick-ups, breakable obstacles and the
// finish flag with the gantry's signs, hit by a player's and an AI car. The
// contacts are handed to the items directly; the cars stand still.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/hud/game_ui.h"
#include "race/items/item.h"
#include "race/items/item_tally.h"
#include "race/parked_cars_rig.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"

namespace {

// Calls the items' contact callbacks by hand, then steps the world to check what follows at once
// and what follows after a delay. ItemRig parks a player's and an AI car, builds items on request
// and passes contacts on through touch() for solid obstacles and enter() for triggers. SoundLog
// stands in for the race audio and keeps the names played. Results are read from the cars' nitro
// and laps, the HUD, the world's ItemTally and the objects' active flags.
struct SoundLog : RaceAudio {
  std::vector<std::string> played;
  void playSound(std::string_view name) override { played.emplace_back(name); }
  // Current for as long as it lives. The destructor leaves no audio set, rather than the one
  // before, so two logs must not overlap.
  SoundLog() { setCurrent(this); }
  ~SoundLog() override { setCurrent(nullptr); }
};

// The parked-cars base is built first and sounds next, both before the constructor body runs. On
// the way out sounds goes first, so the log is no longer current when the base is destroyed.
struct ItemRig : racetest::ParkedCarsRig {
  SoundLog sounds;
  XCarController* player = nullptr;
  XCarController* ai = nullptr;

  explicit ItemRig(MatchType type = MatchType::Classic, int laps = 3) {
    XGameConfigs::Match m;
    m.type = type;
    m.lap = laps;
    // Set before the cars are parked, so that anything they read from the match while being set up
    // is already this test's.
    XGlobal::instance->curCfgMatch = m;
    player = parkedCar({0, 0, -40});
    ai = parkedCar({6, 0, -40});
    // Only the AI car keeps its driver (every car template carries one).
    player->aiCar->setEnabled(false);
    player->isAI = false;
  }
  Item* item(ItemType type, const sl::Vec3& at, bool loose) {
    sl::SceneObject* o = world->createObject(std::string("Item ") + std::to_string(static_cast<int>(type)));
    o->transform().setPosition(at);
    auto* box = o->addComponent<sl::BoxCollider>();
    // Only obstacles are solid and report collisions; the other types are triggers that cars drive
    // through.
    box->setTrigger(type != ItemType::Obstacle);
    if (loose) o->addComponent<sl::RigidBody>()->setMass(20);
    Item* it = o->addComponent<Item>();
    it->iType = type;
    it->hitCarSndName = "sfx_hit";
    frames(kFrame);  // captures the placement
    return it;
  }
  // Fills in just the object hit and the relative velocity. The other fields keep their defaults,
  // so an item that starts to read more of the contact needs it supplied here.
  static void touch(Item& item, XCarController& car, const sl::Vec3& relativeVelocity) {
    sl::Collision c;
    c.object = &car.object();
    c.relativeVelocity = relativeVelocity;
    item.onCollisionEnter(c);
  }
  static void enter(Item& item, XCarController& car) {
    item.onTriggerEnter(*car.object().getComponent<sl::Collider>());
  }
};

TEST(TrackItems, APickupReachedByTwoCarsInOneStepGoesToTheFirstAndIsBackTwoSecondsLater) {
  ItemRig rig;
  Item* pickup = rig.item(ItemType::NitroBlue, {0, 1, 0}, false);
  const float playerNitro = rig.player->drift.totalNitro, aiNitro = rig.ai->drift.totalNitro;
  ItemRig::enter(*pickup, *rig.player);
  // No frame runs between the two contacts, as when physics reports both in one step; the item
  // must refuse the second by itself.
  ItemRig::enter(*pickup, *rig.ai);
  EXPECT_FLOAT_EQ(rig.player->drift.totalNitro, playerNitro + 20);
  EXPECT_FLOAT_EQ(rig.ai->drift.totalNitro, aiNitro) << "taken already";
  EXPECT_FALSE(pickup->object().activeSelf());
  EXPECT_EQ(ItemTally::of(*rig.world).playerPickups, 1);
  EXPECT_EQ(ItemTally::of(*rig.world).aiPickups, 0);
  // The hit sound is the player's alone.
  EXPECT_EQ(rig.sounds.played, std::vector<std::string>{"sfx_hit"});
  rig.frames(1.9f);
  EXPECT_FALSE(pickup->object().activeSelf());
  rig.frames(0.2f);
  EXPECT_TRUE(pickup->object().activeSelf());
  EXPECT_FALSE(pickup->beHit);
  ItemRig::enter(*pickup, *rig.ai);
  EXPECT_FLOAT_EQ(rig.ai->drift.totalNitro, aiNitro + 20) << "back for the next car";
}

TEST(TrackItems, AnAICarSmashesAnObstacleWithoutTipOrCountAndItIsBackTwelveSecondsLater) {
  ItemRig rig;
  Item* crate = rig.item(ItemType::Obstacle, {2, 0.5f, 3}, true);
  auto* body = crate->object().getComponent<sl::RigidBody>();
  ItemRig::touch(*crate, *rig.ai, {0, 2, 30});
  EXPECT_TRUE(crate->beHit);
  EXPECT_TRUE(rig.hud.tips.empty());
  EXPECT_EQ(rig.hud.cityBreakCount, 0);
  EXPECT_EQ(ItemTally::of(*rig.world).aiSmashes, 1);
  EXPECT_TRUE(rig.sounds.played.empty());
  // It flies off with half the relative velocity.
  EXPECT_NEAR(body->velocity().z, 15, 1e-3f);
  EXPECT_NEAR(body->velocity().y, 1, 0.5f);
  // At about 15 m/s forward, 1.5 s carries it some 22 m, well past the 5 m asked for.
  rig.frames(1.5f);
  EXPECT_TRUE(crate->object().activeSelf()) << "stays for 2 s after the hit";
  EXPECT_GT(glm::length(crate->transform().position() - sl::Vec3(2, 0.5f, 3)), 5.f) << "flew off";
  rig.frames(0.6f);
  EXPECT_FALSE(crate->object().activeSelf());
  // 1.5 + 0.6 + 9.8 makes 11.9 s since the hit, and the next 0.2 s passes the twelve-second mark.
  rig.frames(9.8f);
  EXPECT_FALSE(crate->object().activeSelf());
  rig.frames(0.2f);
  ASSERT_TRUE(crate->object().activeSelf()) << "12 s after the hit";
  EXPECT_FALSE(crate->beHit);
  // Back where it stood, at rest (no ground here: it has begun to fall again).
  EXPECT_LT(glm::length(crate->transform().position() - sl::Vec3(2, 0.5f, 3)), 0.1f);
  // About 0.1 s of falling since the return gives roughly 1 m/s, so this limit lets a fresh fall
  // through but not the 15 m/s left over from the hit.
  EXPECT_LT(glm::length(body->velocity()), 2.f);
}

TEST(TrackItems, ThePlayerHittingAnObstacleAgainHearsItButCountsOnce) {
  ItemRig rig;
  Item* bin = rig.item(ItemType::Obstacle, {0, 0.5f, 0}, true);
  ItemRig::touch(*bin, *rig.player, {0, 0, 20});
  ItemRig::touch(*bin, *rig.player, {0, 0, 20});
  EXPECT_EQ(rig.hud.cityBreakCount, 1);
  EXPECT_EQ(rig.hud.tips, std::vector<TipType>{TipType::CityBreak});
  EXPECT_EQ(rig.sounds.played.size(), 2u);
  EXPECT_EQ(ItemTally::of(*rig.world).playerSmashes, 1);
}

// The finish flag of the track builder: a trigger with the gantry's two signs.
Item* flag(ItemRig& rig) {
  sl::SceneObject* o = rig.world->createObject("EndFlag");
  o->addComponent<sl::BoxCollider>()->setTrigger(true);
  sl::SceneObject* display = rig.world->createObject("display", &o->transform());
  rig.world->createObject("LAP2", &display->transform())->setActive(false);
  rig.world->createObject("FINISH", &display->transform());
  // The signs keep their own flags while the parent is off, FINISH on and LAP2 off, and
  // activeSelf() reports those flags regardless of the parent.
  display->setActive(false);
  Item* it = o->addComponent<Item>();
  it->iType = ItemType::EndFlag;
  rig.frames(kFrame);
  return it;
}

TEST(TrackItems, TheFlagShowsFinishFifteenSecondsAfterTheFirstOfThreeLapsAndHidesItAfterTheSecond) {
  ItemRig rig(MatchType::Classic, 3);
  Item* f = flag(rig);
  sl::SceneObject* display = f->object().find("display");
  ItemRig::enter(*f, *rig.player);  // without a road every crossing counts
  EXPECT_EQ(rig.player->getCurLap(), 1);
  EXPECT_FALSE(f->beHit) << "the flag counts every crossing";
  rig.frames(14.9f);
  EXPECT_FALSE(display->activeSelf());
  rig.frames(0.2f);
  ASSERT_TRUE(display->activeSelf());
  EXPECT_TRUE(display->find("FINISH")->activeSelf());
  EXPECT_FALSE(display->find("LAP2")->activeSelf());
  ItemRig::enter(*f, *rig.player);
  EXPECT_EQ(rig.player->getCurLap(), 2);
  rig.frames(5.1f);
  EXPECT_FALSE(display->activeSelf());
  EXPECT_EQ(ItemTally::of(*rig.world).playerFlagLaps, 2);
  // AI crossings count their laps and leave the gantry alone.
  ItemRig::enter(*f, *rig.ai);
  // Longer than the 15 s delay, so a sign set off by the AI car's first lap would have had time to
  // appear.
  rig.frames(16);
  EXPECT_EQ(rig.ai->getCurLap(), 1);
  EXPECT_FALSE(display->activeSelf());
  EXPECT_EQ(ItemTally::of(*rig.world).playerFlagLaps, 2);
}

TEST(TrackItems, InAnEliminationTheFlagCountsThePlayersLapsAndTheGantryStaysDark) {
  ItemRig rig(MatchType::Elimination, 3);
  Item* f = flag(rig);
  ItemRig::enter(*f, *rig.player);
  rig.frames(0.2f);  // past the crossing debounce
  ItemRig::enter(*f, *rig.player);
  EXPECT_EQ(rig.player->getCurLap(), 2);
  // Also outlasts the 15 s after which the first lap of a classic race lights the sign.
  rig.frames(20);
  EXPECT_FALSE(f->object().find("display")->activeSelf());
  EXPECT_EQ(ItemTally::of(*rig.world).playerFlagLaps, 2);
}

}  // namespace
