/*
 * Turns physics contacts into race effects. A contact finds its car, plays the hit sound and sets
 * beHit, which blocks further effects until reset(). Pick-ups and obstacles then go through
 * recycle(), and a delayed tween calls reset(), which puts back the pose and gravity that start()
 * saved. The end flag clears beHit at once and hands the crossing to the car's lap count, which
 * decides the tally and the gantry sign. Counts go to the world's ItemTally.
 */
#include "race/items/item.h"

#include <memory>

#include "core/global/xglobal.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "race/items/item_spin.h"
#include "race/items/item_tally.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"

namespace {
// Looks on the object and its direct parent only; a collider nested deeper finds no car and the
// collision is ignored.
XCarController* carOn(sl::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* c = o->getComponent<XCarController>()) return c;
  sl::Transform* parent = o->transform().parent();
  return parent ? parent->object().getComponent<XCarController>() : nullptr;
}

// Without a race scene, a car that isn't driven by AI counts as the player's.
bool isPlayersCar(const XCarController& car) {
  const RaceScene* rs = RaceScene::instance.get();
  return rs ? rs->playerCar.get() == &car : !car.isAI;
}

const XGameConfigs::Match* currentMatch() {
  return XGlobal::instance ? &XGlobal::instance->curCfgMatch : nullptr;
}
}  // namespace

void Item::readFields(sl::FieldReader& r) {
  int type = static_cast<int>(iType);
  r.field("iType", type);
  // An out-of-range number, such as -1, becomes None, which has no effect on contact beyond the
  // sound and beHit.
  if (type < 0 || type > static_cast<int>(ItemType::None)) type = static_cast<int>(ItemType::None);
  iType = static_cast<ItemType>(type);
  r.field("iCollider", iCollider);
  r.field("nitroVolume", nitroVolume);
  r.field("destroyScore", destroyScore);
  r.field("hitCarSndName", hitCarSndName);
}

void Item::start() {
  // The pose must be saved before reset() below, which writes these values back to the transform.
  originPos_ = transform().localPosition();
  originAngle_ = transform().localEulerAngles();
  originScale_ = transform().localScale();
  if (auto* rb = object().getComponent<sl::RigidBody>()) {
    rigid_ = rb->ref<sl::RigidBody>();
    useGravity_ = rb->useGravity();
  }
  // A collider set in the scene data wins; the item's own is the fallback.
  if (!iCollider)
    if (auto* c = object().getComponent<sl::Collider>()) iCollider = c->ref<sl::Collider>();
  reset();
}

// Used for the first setup and for each respawn, so whatever a hit changes has to be restored
// here.
void Item::reset() {
  beHit = false;
  transform().setLocalScale(originScale_);
  transform().setLocalEulerAngles(originAngle_);
  transform().setLocalPosition(originPos_);
  if (sl::RigidBody* rb = rigid_.get()) {
    rb->setUseGravity(useGravity_);
    if (!rb->isKinematic()) {
      rb->setVelocity(sl::Vec3(0));
      rb->setAngularVelocity(sl::Vec3(0));
    }
  }
  if (iCollider) iCollider->setEnabled(true);
  object().setActive(true);
}

void Item::recycle() { object().setActive(false); }

void Item::hitSound(const XCarController& car) const {
  if (!hitCarSndName.empty() && isPlayersCar(car)) RaceAudio::current().playSound(hitCarSndName);
}

void Item::onCollisionEnter(const sl::Collision& c) {
  XCarController* car = carOn(c.object);
  if (!car) return;
  // Played before the beHit test: repeated bumps are heard, but only the first one counts.
  hitSound(*car);
  if (beHit) return;
  beHit = true;
  if (iType != ItemType::Obstacle) return;
  ItemTally& tally = ItemTally::of(world());
  if (isPlayersCar(*car)) {
    CarHudLink& hud = RaceContext::of(world()).hud();
    hud.resetTip(TipType::CityBreak, true);
    hud.cityBreakCount += 1;
    tally.playerSmashes += 1;
  } else {
    tally.aiSmashes += 1;
  }
  if (sl::RigidBody* rb = rigid_.get(); rb && !rb->isKinematic()) rb->setVelocity(c.relativeVelocity * 0.5f);
  // The waits are tweens on the item: they run on while its object is off
  // and end with it.
  sl::Ref<Item> self = ref<Item>();
  // The obstacle is back 12 s after the hit: 2 s until it vanishes, then 10 s switched off.
  sl::tween::delay(*this, kObstacleVanish).onComplete([self] {
    Item* item = self.get();
    if (!item) return;
    item->recycle();
    sl::tween::delay(*item, kObstacleRespawn).onComplete([self] {
      if (Item* again = self.get()) again->reset();
    });
  });
}

void Item::onTriggerEnter(sl::Collider& other) {
  // The car is sought at the root of the hierarchy, so the touching collider may sit at any depth
  // below it.
  XCarController* car = other.object().transform().root()->object().getComponent<XCarController>();
  if (!car) return;
  hitSound(*car);
  if (beHit) return;
  beHit = true;
  sl::Ref<Item> self = ref<Item>();
  switch (iType) {
    case ItemType::NitroBlue:
    case ItemType::NitroYellow: {
      car->addNitro(nitroVolume, iType);
      ItemTally& tally = ItemTally::of(world());
      (isPlayersCar(*car) ? tally.playerPickups : tally.aiPickups) += 1;
      recycle();
      sl::tween::delay(*this, kPickupRespawn).onComplete([self] {
        if (Item* again = self.get()) again->reset();
      });
      break;
    }
    case ItemType::EndFlag:
      beHit = false;  // the flag counts every crossing
      crossFinish(*car);
      break;
    default:
      break;
  }
}

void Item::crossFinish(XCarController& car) {
  const XGameConfigs::Match* m = currentMatch();
  const bool elimination = m && m->type == MatchType::Elimination;
  const bool player = !car.isAI && isPlayersCar(car);
  // Counted ahead and taken back when the race refused the crossing: the lap
  // that ends the race writes the report before updateLap returns.
  int& flagLaps = ItemTally::of(world()).playerFlagLaps;
  // A crossing that takes the lap from 0 to 1 keeps this count; one that leaves it at 0 loses it
  // again below.
  if (player) flagLaps += 1;
  const int before = car.getCurLap();
  car.updateLap(1);
  const int after = car.getCurLap();
  if (player && after <= before) flagLaps -= 1;
  // The gantry's signs follow the player's laps; an elimination has no lap count to show.
  if (!player || elimination) return;
  const bool twoLaps = m && m->lap == 2;
  // Reaching lap 0 shows LAP2 in a two-lap match and FINISH otherwise, going from 0 to 1 shows
  // FINISH, and lap 2 or later hides the display.
  if (after == 0)
    showSign(kSignDelay, true, twoLaps);
  else if (after == 1 && before == 0)
    showSign(kSignDelay, true, false);
  else if (after >= 2)
    showSign(kSignHideDelay, false, false);
}

void Item::showSign(float delay, bool show, bool lap2) {
  sl::SceneObject* display = object().find("display");
  if (!display) return;
  // Held as a Ref because the display may be gone when the delay ends, up to 15 s later.
  sl::Ref<sl::SceneObject> d = display->ref();
  sl::tween::delay(*this, delay).onComplete([d, show, lap2] {
    sl::SceneObject* o = d.get();
    if (!o) return;
    o->setActive(show);
    if (!show) return;
    if (sl::SceneObject* l = o->find("LAP2")) l->setActive(lap2);
    if (sl::SceneObject* f = o->find("FINISH")) f->setActive(!lap2);
  });
}

void registerItemComponents() {
  sl::ComponentRegistry::instance().add<Item>("Item");
  registerItemSpin();
}

// Creates the tally on first use, so callers need no setup step.
ItemTally& ItemTally::of(sl::World& world) {
  if (auto* t = world.system<ItemTally>()) return *t;
  return *world.addSystem(std::make_unique<ItemTally>());
}
