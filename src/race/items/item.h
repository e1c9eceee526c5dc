// Item: what a car meets on the track. Nitro pick-ups grant nitro and come
// back 2 s later, obstacles fly off when hit (the city-break bonus) and come
// back, and the finish-line flag counts every car's laps and drives the lap
// sign on the finish gantry.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "vehicle/race_link.h"

namespace sl {
class Collider;
class RigidBody;
}  // namespace sl
class XCarController;

class Item : public sl::Component {
 public:
  using ItemType = ::ItemType;
  static constexpr float kPickupRespawn = 2;     // s
  static constexpr float kObstacleVanish = 2;    // s after the hit
  static constexpr float kObstacleRespawn = 10;  // s after vanishing
  static constexpr float kSignDelay = 15;        // s after a crossing: the gantry's next sign
  static constexpr float kSignHideDelay = 5;     // s after the last lap's crossing

  ItemType iType = ItemType::None;
  sl::Ref<sl::Collider> iCollider;
  float nitroVolume = 20;
  int destroyScore = 10;  // not read
  std::string hitCarSndName;
  bool beHit = false;

  void readFields(sl::FieldReader& r) override;
  void reset();
  void recycle();
  void onCollisionEnter(const sl::Collision& c) override;
  void onTriggerEnter(sl::Collider& other) override;

 protected:
  void start() override;

 private:
  void hitSound(const XCarController& car) const;
  void crossFinish(XCarController& car);
  void showSign(float delay, bool show, bool lap2);

  sl::Vec3 originPos_{0}, originAngle_{0}, originScale_{1};
  sl::Ref<sl::RigidBody> rigid_;
  bool useGravity_ = true;
};

void registerItemComponents();
