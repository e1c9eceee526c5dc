// Contacts, air time, recovery and flashing of XCarController.
//
// For now this holds the flashing and render helpers the rest of the car
// uses, plain take-off and landing, and a reset that keeps the car where it is;
// the barrier and car contacts, the road-spline reset and the recovery checks
// (fallen through, too long in the air, turned over, pinned) come with the
// collisions work.
#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/wheel_suspension.h"

using State = XCarController::CarState;

void XCarController::CheckException() {
  bool touching = false;
  for (auto* s : {suspensionFL.get(), suspensionFR.get(), suspensionRL.get(), suspensionRR.get()})
    if (s && s->isTouchGround) touching = true;
  if (touching && floating) {
    floating = false;
    SetState(State::Run);
    CarHudLink::current().totalFlyTime += curFlyTime;
    curFlyTime = 0;
    if (rigid) rigid->setAngularVelocity(sl::Vec3(0));
  } else if (!touching && floating) {
    curFlyTime = sl::Time::time() - floatStartTime;
  } else if (!touching) {
    floating = true;
    floatStartTime = sl::Time::time();
  }
  if (floating) {
    if (state == State::Drift || state == State::DriftOver)
      trans->setRotation(sl::lookRotation(runningForward, trans->up()));
    if (state != State::Empty) SetState(State::Empty);
  }
}

void XCarController::resetCar() {
  floating = false;
  flashCar(true);
  setNitroState(NosState::None, true);
  if (rigid) {
    const int k = world().random().range(-15, 15);
    rigid->setVelocity(runningForward * (originTopSpeed_ * 0.5f + k * XReadOnly::Kph2Mps));
    rigid->setAngularVelocity(sl::Vec3(0));
  }
  if (inputBrake) {
    inputBrake->inputValue = 0;
    inputBrake->pressed = false;
  }
  braking = false;
}

void XCarController::resetRigidVelocityY() {
  if (!rigid) return;
  sl::Vec3 v = rigid->velocity();
  if (v.y >= 0) {
    v.y = -1;
    rigid->setVelocity(v);
  }
}

void XCarController::flashCar(bool flashState) {
  flashing = flashState;
  flashTime = XReadOnly::FLASH_TIME;
  flashInterval = XReadOnly::FLASH_INTERVAL;
  updateRenderState(!flashState);
  if (BodyMeshes) {
    const int flashLayer = sl::Layers::nameToLayer(XReadOnly::CAR_FLASH_LAYER);
    BodyMeshes->setLayer(flashState && flashLayer >= 0 ? flashLayer : carNormalLayer);
  }
}

void XCarController::flashStep() {
  flashTime -= kStep;
  if (flashTime < 0) {
    flashCar(false);
    return;
  }
  flashInterval -= kStep;
  if (flashInterval < 0) {
    flashInterval = XReadOnly::FLASH_INTERVAL;
    const bool on = !carAllRenders.empty() && carAllRenders.front() && carAllRenders.front()->enabled();
    updateRenderState(!on);
  }
}

void XCarController::updateRenderState(bool st) {
  for (size_t i = carAllRenders.size(); i-- > 0;)
    if (sl::MeshRenderer* r = carAllRenders[i].get()) r->setEnabled(st);
}

void XCarController::checkRenders(sl::SceneObject& o) {
  if (auto* r = o.getComponent<sl::MeshRenderer>()) carAllRenders.push_back(r->ref<sl::MeshRenderer>());
  const auto& children = o.transform().children();
  for (size_t i = children.size(); i-- > 0;) checkRenders(children[i]->object());
}

void XCarController::safeDriveStep() {}

void XCarController::onCollisionEnter(const sl::Collision&) {}
void XCarController::onCollisionStay(const sl::Collision&) {}
void XCarController::onCollisionExit(const sl::Collision&) {}
