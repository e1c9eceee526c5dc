// A car of the catalogue on a flat road, released as at a race start, with
// plain virtual inputs the test writes: the fixture of the vehicle tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/race_context.h"
#include "vehicle/wheel_suspension.h"

namespace vehicletest {

using State = XCarController::CarState;
using Nos = XCarController::NosState;
using Dir = XCarController::SteerDirection;

// The race HUD as the car sees it: switches the test sets, and a record of
// what the car tells it.
struct RecordingHud : ManualHud {
  int perfectNitroTips = 0, driftTipShows = 0, flyTipShows = 0, flyTipHides = 0, safeTips = 0;
  float lastNitroBar = -1;
  void resetTip(TipType t, bool show) override {
    if (t == TipType::PerfectNitro && show) ++perfectNitroTips;
    if (t == TipType::DriftDis && show) ++driftTipShows;
    if (t == TipType::FlyTime) ++(show ? flyTipShows : flyTipHides);
    if (t == TipType::SafeDrive && show) ++safeTips;
  }
  void updateNitroBar(float v, bool) override { lastNitroBar = v; }
};

// A flat road at y = 0 (a triangle mesh: ray casts stay exact over its whole size).
inline sl::SceneObject* makeGround(sl::World& w, float size = 4000) {
  sl::SceneObject* g = w.createObject("Ground");
  g->setLayer(sl::Layers::nameToLayer("Road"));
  const float h = size / 2;
  g->addComponent<sl::MeshCollider>()->setMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                                               {0, 1, 2, 0, 2, 3});
  return g;
}

class CarRig {
 public:
  sl::World world;
  RecordingHud hud;
  XCarController* car = nullptr;
  XCarInput *steerL = nullptr, *steerR = nullptr, *brake = nullptr, *nitro = nullptr;

  explicit CarRig(bool ai = false, bool release = true, const char* templateName = "Car00") {
    race().setHud(&hud);
    makeGround(world);
    sl::SceneObject* o = world.instantiate(templateName);
    o->transform().setPosition({0, 0.05f, 0});
    car = o->getComponent<XCarController>();
    car->isAI = ai;
    car->drive.autoGas = false;  // as the race director builds a car
    sl::SceneObject* inputs = world.createObject("Inputs");
    auto make = [&](const char* name) {
      sl::SceneObject* c = world.createObject(name, &inputs->transform());
      return static_cast<XCarInput*>(c->addComponent<XAICarInput>());
    };
    steerL = make("SteerL");
    steerR = make("SteerR");
    brake = make("Brake");
    nitro = make("Nitro");
    if (!ai) car->inputSteerL = steerL->ref<XCarInput>();
    car->inputSteerR = steerR->ref<XCarInput>();
    car->inputBrake = brake->ref<XCarInput>();
    car->inputNitro = nitro->ref<XCarInput>();
    car->resetInputNitro();
    if (release) settleAndRelease();
  }

  // The 2 s on the springs, then the start.
  void settleAndRelease() {
    frames(110);
    hud.raceSwitches.isReady = true;  // the count-down is over
    car->readyGo();
  }
  ~CarRig() { race().setHud(nullptr); }
  RaceContext& race() { return RaceContext::of(world); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(sl::Clock::kFixedStep);
  }
  // Steer value as the car reads it: right positive.
  void steer(float v) {
    steerR->inputValue = v > 0 ? v : 0;
    steerL->inputValue = v < 0 ? -v : 0;
    if (car->isAI) steerR->inputValue = v;
  }
  void setBrake(bool down) {
    brake->pressed = down;
    brake->inputValue = down ? 1.f : 0.f;
  }
  void pressNitro() { nitro->FirePressDown(); }
  // Puts the car at `speed` m/s along its nose.
  void setSpeed(float speed) { car->rigid->setVelocity(car->trans->forward() * speed); }
  float yaw() const { return car->trans->eulerAngles().y; }
  float horizontalSpeed() const {
    sl::Vec3 v = car->rigid->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  // Drives up to `kph` with no steering.
  void driveUpTo(float kph, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && car->drive.currentSpeedKPH < kph; ++i) frames(1);
  }
};

}  // namespace vehicletest
