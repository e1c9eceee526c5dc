// XAICar: the AI driver. It steers a car from path node to path node by
// writing the car's virtual steering input; the throttle is the controller's
// autoGas. One component serves AI racers, traffic cars (obstacleAI: their own
// speed, a fixed node direction, parked until the race leader comes near) and
// the player's car after the finish (activeAI) or under --autoplay.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "vehicle/car_controller.h"

class XCarInput;
class XRoadSystem;

// One frame of the bang-bang steering: what to write to the steer input.
struct SteerCommand {
  float value = 0;       // -1 full left, 0 straight, +1 full right
  bool pressed = false;  // the input's pressed flag afterwards
};
// s: the lateral ratio of the aim point this frame; lastS: the previous frame's.
SteerCommand steerDecision(float s, float lastS, bool wasPressed, XCarController::CarState state,
                           XCarController::SteerDirection driftDirection);

class XAICar : public sl::Component {
 public:
  static constexpr float kReverseAngle = 130;       // degrees away from the target counting as wrong way
  static constexpr float kReverseResetTime = 2;     // s facing away before a reset
  static constexpr float kPassbyHornSqrDis = 1200;  // m², about 34.6 m to the player

  sl::Ref<XCarInput> steerInput, brakeInput, nosInput;
  float pathNodeDetectDistance = 35;  // m
  bool obstacleAI = false;            // traffic car
  bool clockwise = true;              // traffic: true drives in increasing node index
  bool detectable = true;             // not read
  float topSpeedKPH = 200;            // traffic: applied when re-armed
  float maxAcc = 5;                   // m/s², traffic
  float maxSteerAngle = 30;           // degrees, traffic
  float activeDis = 100;              // m, traffic: wake-up distance to the race leader
  sl::Ref<XRoadSystem> roadSystem;

  sl::Ref<XCarController> carCtrl;
  sl::Transform* trans = nullptr;
  float lastCosA = 0;
  int curOffsetLocalX = 0;
  sl::Vec3 originPos{0};
  bool actived = true;
  float sqrActiveDis = 10000;
  bool passbySndPlayed = false;
  float sqrPathNodeDetectDis = 35 * 35;
  float reverseTime = 0;

  void readFields(sl::FieldReader& r) override;

  void resetPos();
  void UpdateTargetNode();
  void autoSteering();
  void checkActived();
  void checkPassbySnd();
  void resetObstacleCar(bool show);
  // Puts the car, the player's included, under this driver for good.
  void activeAI();
  // --autoplay: steers the player's car from "GO" without making it an AI car
  // (it keeps the player's rank, counters and handling).
  void drivePlayer();
  XCarController* getCarCtrl() const { return carCtrl.get(); }

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  XRoadSystem* road();
  void bindInputs();
  bool behind(int node) const;
  int nextRaceNode(int node);
  int nextTrafficNode(int node);
  void newOffset();
  bool started_ = false;
};

void registerAIComponents();
