/*
 * Turns an object by hand and keeps it spinning through a rigid body. While manualRot is set, the
 * transform is moved directly, by Drag or by a timed turn, and physicsStep stays out; once it is
 * cleared, the body's angular velocity drives the motion. Drag collects speeds in degrees per
 * second and DragEnd hands their average, in radians, to AngularSpeed.
 */
#include "garage/showroom/drag_rotate.h"

#include <cmath>

#include "platform/anim/tween.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_events.h"

namespace {
constexpr float kDegToRad = 6.2831853f / 360.f;
constexpr float kRadToDeg = 360.f / 6.2831853f;
}  // namespace

void DragRotate::readFields(sl::FieldReader& r) {
  int a = static_cast<int>(axis);
  r.field("axis", a);
  if (a < 0 || a > 2) r.fail("axis", "expected 0 (X), 1 (Y) or 2 (Z)");
  axis = static_cast<Axis>(a);
  r.field("dragRegion", dragRegionPath);
  r.field("minAngularSpeed", minAngularSpeed, {0, 100});
  r.field("dragSensitivity", dragSensitivity, {0, 100});
}

void DragRotate::start() {
  // An existing body is reused, so its own angular drag is kept. Gravity would pull the table
  // down, and the centre of mass is put at the origin so that it spins about its pivot.
  sl::RigidBody* body = object().getComponent<sl::RigidBody>();
  if (!body) body = object().addComponent<sl::RigidBody>();
  body->setUseGravity(false);
  body->setCenterOfMass(sl::Vec3(0));
  body->setSleepingAllowed(false);
  rigid = body->ref<sl::RigidBody>();
  // An empty path is accepted without a warning, as the drag area can also be given through
  // bindDragRegion.
  if (dragRegionPath.empty()) return;
  sl::SceneObject* region = world().find(dragRegionPath);
  auto* trigger = region ? region->getComponent<sl::EventTrigger>() : nullptr;
  if (!trigger) {
    sl::log::warn("DragRotate on {}: no drag area with an EventTrigger at '{}'", object().path(),
                  dragRegionPath);
    return;
  }
  bindDragRegion(*trigger);
}

void DragRotate::bindDragRegion(sl::EventTrigger& trigger) {
  region_ = trigger.object().ref();
  // The handlers live in the trigger and may outlast this component, so they hold a Ref and test
  // it. Each call adds another set; binding one trigger twice would apply every drag twice.
  sl::Ref<DragRotate> self = ref<DragRotate>();
  trigger.onBeginDragEvent.add([self](sl::PointerEventData& e) {
    if (DragRotate* d = self.get()) d->DragBegin(e);
  });
  trigger.onDragEvent.add([self](sl::PointerEventData& e) {
    if (DragRotate* d = self.get()) d->Drag(e);
  });
  trigger.onEndDragEvent.add([self](sl::PointerEventData& e) {
    if (DragRotate* d = self.get()) d->DragEnd(e);
  });
}

void DragRotate::setDragEnabled(bool on) {
  if (sl::SceneObject* r = region_.get()) r->setActive(on);
}

sl::Vec3 DragRotate::axisVector() const {
  switch (axis) {
    case Axis::X:
      return {1, 0, 0};
    case Axis::Z:
      return {0, 0, 1};
    case Axis::Y:
      break;
  }
  return {0, 1, 0};
}

float DragRotate::AngularSpeed() const {
  const sl::RigidBody* body = rigid.get();
  if (!body) return 0;
  const sl::Vec3 w = body->angularVelocity();
  return axis == Axis::X ? w.x : axis == Axis::Y ? w.y : w.z;
}

void DragRotate::AngularSpeed(float radPerSecond) {
  // Ends any hold, so the next physicsStep may apply the idle spin again.
  manualRot = false;
  if (sl::RigidBody* body = rigid.get()) body->setAngularVelocity(axisVector() * radPerSecond);
}

// The idle spin: a turntable slower than the idle speed is brought up to it,
// in the direction it turns (a table at rest turns the positive way); faster
// spins are left to the body's angular drag.
void DragRotate::physicsStep() {
  sl::RigidBody* body = rigid.get();
  if (manualRot || !body) return;
  const float w = AngularSpeed();
  if (w >= 0 && w < minAngularSpeed)
    body->setAngularVelocity(axisVector() * minAngularSpeed);
  else if (w > -minAngularSpeed && w <= 0)
    body->setAngularVelocity(axisVector() * -minAngularSpeed);
}

void DragRotate::DragBegin(sl::PointerEventData&) {
  manualRot = true;
  if (sl::RigidBody* body = rigid.get()) body->setAngularVelocity(sl::Vec3(0));
  // Stops a turn still running from RotateToEulerAngle, which would otherwise pull against the
  // hand.
  sl::TweenSystem::of(world()).killAll(transform());
  lastDragTime = sl::Time::time();
}

// With the default sensitivity, 20 pixels to the right turn the table by -6 degrees; if 0.02 s
// have passed since the last event, -300 degrees per second is queued.
void DragRotate::Drag(sl::PointerEventData& e) {
  const sl::Vec2 d = e.delta;
  sl::Transform& t = transform();
  // The angle about the axis from the rotation itself: Euler angles read back
  // from a rotation past 90 degrees come out in another decomposition.
  const sl::Vec3 f = t.localRotation() * sl::Vec3(0, 0, 1);
  float moved = 0;
  switch (axis) {
    case Axis::Y:
      moved = d.x;
      t.setLocalEulerAngles({0, std::atan2(f.x, f.z) * kRadToDeg - d.x * dragSensitivity, 0});
      break;
    case Axis::X:
      moved = d.y;
      t.setLocalEulerAngles({std::atan2(-f.y, f.z) * kRadToDeg - d.y * dragSensitivity, 0, 0});
      break;
    case Axis::Z:
      throw sl::DataError("DragRotate: dragging about the Z axis is not supported (" + object().path() + ")");
  }
  const float now = sl::Time::time();
  lastAngularSpeeds.Push(-(moved * dragSensitivity) / (now - lastDragTime));
  lastDragTime = now;
}

// Released: the average of the finite recent drag speeds (two events at one
// time stamp give an infinite one, skipped); the queue spans drags.
void DragRotate::DragEnd(sl::PointerEventData&) {
  manualRot = false;
  float sum = 0;
  int n = 0;
  for (int i = 0; i < lastAngularSpeeds.Count(); ++i)
    if (std::isfinite(lastAngularSpeeds[i])) {
      sum += lastAngularSpeeds[i];
      ++n;
    }
  // An average of -300 degrees per second becomes about -5.24 rad/s, which physicsStep then brings
  // to -10 at the default idle speed. Without a usable sample the table is released at rest.
  AngularSpeed(n > 0 ? sum / static_cast<float>(n) * kDegToRad : 0);
}

void DragRotate::RotateToEulerAngle(float angle) {
  // Stays set after the turn has finished, so the table holds its angle until a drag ends or
  // AngularSpeed is given a speed.
  manualRot = true;
  if (sl::RigidBody* body = rigid.get()) body->setAngularVelocity(sl::Vec3(0));
  sl::TweenSystem& tweens = sl::TweenSystem::of(world());
  tweens.killAll(transform());
  tweens.rotateLocal(transform(), axisVector() * angle, kTurnSeconds);
}
