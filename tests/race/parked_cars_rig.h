// A test world for race components that act on cars standing still: the
// configuration and global objects on an in-memory profile, a HUD that records
// the tips it is asked to show, and cars of the Car00 template placed where a
// test wants them, kinematic so they neither fall nor drive. The test moves
// them and hands over contacts itself.
#pragma once

#include <memory>
#include <vector>

#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "support/frame_step.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"
#include "vehicle/race_link.h"

namespace racetest {

struct TipHud : ManualHud {
  std::vector<TipType> tips;
  void resetTip(TipType type, bool show) override {
    if (show) tips.push_back(type);
  }
};

struct ParkedCarsRig {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  TipHud hud;

  ParkedCarsRig() {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    world = std::make_unique<sl::World>();
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    world->createObject("XGlobal")->addComponent<XGlobal>();
    RaceContext::of(*world).setHud(&hud);
  }
  ~ParkedCarsRig() {
    RaceContext::of(*world).setHud(nullptr);
    world.reset();
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
  }
  ParkedCarsRig(const ParkedCarsRig&) = delete;
  ParkedCarsRig& operator=(const ParkedCarsRig&) = delete;

  XCarController* parkedCar(const sl::Vec3& at) {
    sl::SceneObject* o = world->instantiate("Car00");
    o->transform().setPosition(at);
    o->getComponent<sl::RigidBody>()->setKinematic(true);
    return o->getComponent<XCarController>();
  }
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world->frame(kFrame);
  }
};

}  // namespace racetest
