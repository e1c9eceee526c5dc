// DragRotate: the showroom turntable the shown car stands on. The player spins
// it by dragging (mouse or finger); released, it keeps the release speed,
// slows by its body's angular drag and settles at a slow idle spin; the garage
// turns it to a set angle for its upgrade and sale views.
#pragma once

#include <string>

#include "core/helpers/circle_queue.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class EventTrigger;
class RigidBody;
class SceneObject;
struct PointerEventData;
}  // namespace sl

class DragRotate : public sl::Component {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  static constexpr int kSpeedSamples = 5;
  static constexpr float kTurnSeconds = 0.5f;  // RotateToEulerAngle's turn

  Axis axis = Axis::Y;
  std::string dragRegionPath;    // field "dragRegion": scene path of the UI area that takes drags
  float minAngularSpeed = 10;    // rad/s: the slowest idle spin
  float dragSensitivity = 0.3f;  // degrees per pixel
  // Held or turning to a set angle: the idle spin is suspended.
  bool manualRot = false;
  sl::Ref<sl::RigidBody> rigid;
  float lastDragTime = 0;
  CircleQueue<float> lastAngularSpeeds{kSpeedSamples};  // degrees per second

  float AngularSpeed() const;
  void AngularSpeed(float radPerSecond);
  void RotateToEulerAngle(float angle);
  void DragBegin(sl::PointerEventData& eventData);
  void Drag(sl::PointerEventData& eventData);
  void DragEnd(sl::PointerEventData& eventData);
  // Switches the drag area's object (the garage does while the car is turned away).
  void setDragEnabled(bool on);
  sl::SceneObject* dragRegion() const { return region_.get(); }
  // For code that builds its own drag area.
  void bindDragRegion(sl::EventTrigger& trigger);

  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
  void physicsStep() override;

 private:
  sl::Vec3 axisVector() const;
  sl::Ref<sl::SceneObject> region_;
};
