// One wheel's spring: every physics step it casts a ray down from its point
// against the road and pushes the car's body up there with a spring and a
// damper. It also says whether the wheel touches the ground; on the player's
// car the point jitters by up to 16 mm for a lively ride.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics.h"

class RaceContext;

class XWheelSuspension : public sl::Component {
 public:
  static constexpr float kJitter = 0.016f;          // metres either side of the designed height
  static constexpr float kJitterInterval = 0.015f;  // seconds between jitter moves

  sl::Ref<sl::SceneObject> wheelEntity;  // the visual wheel (its mesh gives the radius)
  float dampForce = 10000;               // newtons per m/s along the ground normal
  float dampTravel = 0.05f;              // metres of spring travel
  float wheelRadius = 0;                 // half the height of the wheel's mesh bounds
  float rayDis = 0;                      // dampTravel + wheelRadius
  float fullCompressionSpringForce = 0;  // newtons at full compression
  unsigned roadLayer = 0;                // "Road" and "Item"
  sl::RaycastHit hitGround;
  bool isTouchGround = false;
  bool onGround = true;
  sl::Transform* trans = nullptr;
  sl::Ref<sl::RigidBody> rigid;
  sl::Vec3 originPos{0};
  sl::Vec3 randPos{0};
  float randY = 0, randMinY = 0, randMaxY = 0, randInterval = 0;
  bool enableRandY = false;

  void readFields(sl::FieldReader& r) override;
  // Once per race build, after the car's mass is final.
  void init(bool isAI);
  // One spring step (run every physics step).
  void WheelSuspension();
  // The force the spring would apply for a hit at `hitDistance` with a
  // velocity `normalSpeed` along the ground normal (newtons, along the
  // suspension's up axis).
  float springForce(float hitDistance, float normalSpeed) const;

 protected:
  void awake() override;
  void physicsStep() override;
  void lateUpdate() override;

 private:
  RaceContext* context_ = nullptr;  // the race's switches gate the jitter
};

// Half the height of the local mesh bounds of the object's mesh renderer,
// times its scale (0 without one).
float meshHalfHeight(const sl::SceneObject* object);
