// XCarController: the component that makes one car drive (the player's car,
// every AI racer and every traffic car). An arcade model: each physics step it
// integrates one speed along its own heading and writes the body's horizontal
// velocity; turning rotates the body about its rear axle. It also owns the
// drift and the two-stage nitro, contacts and recovery, the car's sounds,
// lights and effects, and the car's lap and rank bookkeeping.
//
// Sources: car_controller.cpp (life cycle, physics step, steering, driving),
// car_drift.cpp and car_nitro.cpp (drift and nitro), car_collisions.cpp
// (contacts, air time, recovery, flashing), car_effects.cpp (sound, lights,
// effects), car_race.cpp (laps and rank).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_enums.h"
#include "core/helpers/multicast_event.h"
#include "platform/anim/curve.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/physics/physics.h"
#include "vehicle/car_race_state.h"
#include "vehicle/race_link.h"

namespace sl {
class MeshRenderer;
class ParticleSystem;
class AudioSource;
class AudioClip;
}  // namespace sl
class XCarInput;
class XWheelSuspension;
class XRoadSystem;
class XAICar;

class XCarController : public sl::Component {
 public:
  // How acceleration is computed this step.
  enum class CarState : int32_t {
    Empty = 0,      // coasting: no gas (autoGas off and gas released) or airborne
    Run = 1,        // normal driving; the engine pulls along the heading
    Reverse = 2,    // integrated speed went below zero; the brake drives backwards
    Drift = 3,      // brake pressed while steering: the body swings out to the drift angle
    DriftOver = 4,  // steering released or reversed: the body swings back in line
  };
  enum class SteerDirection : int32_t { None = 0, Left = 1, Right = 2 };
  // Nitro stage: None, Step1 (first press), Step2 (second press, the perfect nitro).
  enum class NosState : int32_t { None = 0, Step1 = 1, Step2 = 2 };

  using StateChangeDelegate = MulticastEvent<CarState>;
  using NosStateChangeDelegate = MulticastEvent<NosState>;
  StateChangeDelegate OnStateChanged;        // listeners still see the old `state`
  NosStateChangeDelegate OnNosStateChanged;  // listeners still see the old `nitroState`

  // Physics step length (s); counts of steps below are in these.
  static constexpr float kStep = 0.02f;
  static constexpr int kSpeedRefreshSteps = 5;     // currentSpeedKPH refresh period, steps
  static constexpr int kStallResetSteps = 101;     // slow steps before a reset
  static constexpr float kStallSpeed = 0.5f;       // m/s
  static constexpr float kReverseSpeedCap = 20;    // m/s read back in Reverse
  static constexpr float kMaxFallSpeed = 15;       // m/s the velocity write allows downward
  static constexpr float kSettleTime = 2;          // s on the springs before freezing
  static constexpr float kPlayerSteerGain = 1.5f;  // the player's steer angle vs the AI's
  static constexpr float kPlayerDriftYaw = 0.65f;  // heading turn in a drift, player
  static constexpr float kAIDriftYaw = 1.1f;       // heading turn in a drift, AI
  static constexpr float kBodyRollDegrees = 2.5f;  // body roll at a curve value of 1
  static constexpr float kSteerDeadZone = 0.00001f;

  // ---- designer references ----------------------------------------------
  sl::Ref<sl::MeshRenderer> bodyRenderer, glassRenderer;
  sl::Ref<sl::SceneObject> frontRotateCenter, backRotateCenter, COM;
  sl::Ref<sl::SceneObject> wheelFL, wheelFR, wheelRL, wheelRR;
  sl::Ref<XWheelSuspension> suspensionFL, suspensionFR, suspensionRL, suspensionRR;
  sl::Ref<XCarInput> inputSteerL, inputSteerR, inputGas, inputBrake, inputNitro;
  // Sound, lights and effects.
  std::shared_ptr<sl::AudioClip> engineClip, skidClip, impactClip, jet1Clip, jet2Clip, touchGroundClip,
      jetStopClip;
  sl::Ref<sl::SceneObject> nightLightL, nightLightR, brakeLightL, brakeLightR, frontLightL, frontLightR;
  std::vector<sl::Ref<sl::SceneObject>> fxRunNitro, fxAccNitro1, fxAccNitro2;
  sl::Ref<sl::SceneObject> fastSpeedFx;

  // ---- tuning (designer defaults; the race director overwrites some) -----
  bool autoGas = true;
  float maxAcceleration = 15;                 // m/s²
  float emptyAcceleration = -3;               // m/s², coasting or airborne
  float topSpeedKPH = 300;                    // km/h
  sl::AnimationCurve torqueCurve;             // at speed / top speed: factor of peak acceleration
  float maxSteerAngle = 17;                   // degrees
  sl::AnimationCurve steerRotateBodyCurve;    // at the signed steer value: body roll factor
  sl::AnimationCurve steerLimitCurve;         // at speed / top speed: share of maxSteerAngle
  float brakeAcceleration = -18;              // m/s² per unit of brake
  float driftAcceleration = -7;               // m/s² with the body at the drift angle
  float driftCarAngleMax = 30;                // degrees
  float driftMinSpeed = 35;                   // km/h
  sl::AnimationCurve driftAngularSpeedCurve;  // at |car angle| / driftCarAngleMax: rate factor
  float driftAngularSpeed = 120;              // degrees per second
  float driftOverAngularSpeed = 40;           // degrees per second
  float driftOverAntiSpeed = 40;              // degrees per second
  float redriftAnglePercent = 0.5f;
  float nitroAddMaxSpeed = 20;                            // km/h
  float driftDistanceToNitro = 0.1f;                      // tank units per metre drifted
  float nitro1Consume = 10, nitro2Consume = 20;           // tank units per second
  float nitro1Acceleration = 5, nitro2Acceleration = 10;  // ceilings of nitroAcc
  float maxFloatTime = 15;                                // s
  float maxUpAngle = 80;                                  // degrees
  bool isAI = false;
  bool nightLightOn = false;
  sl::Ref<XRoadSystem> roadSystem;

  // ---- run-time state ---------------------------------------------------
  CarState state = CarState::Empty;
  sl::Ref<sl::RigidBody> rigid;
  sl::Transform* trans = nullptr;
  sl::Ref<sl::SceneObject> BodyMeshes;
  sl::Vec3 runningForward{0, 0, 1};
  sl::Vec3 steerRotCenter{0};
  float wheelBase = 0;
  float wheelRadius = 0, wheelPerimeter = 0;
  float originTopSpeed_ = 0;  // m/s
  float currentSpeed = 0;     // m/s, negative in Reverse
  float currentSpeedKPH = 0;
  int framecount = 0;
  float currentAcceleration = 0;
  float accExtend = 0;
  float curMaxAcceleration = 15;
  float currentNitroSpeed = 0;  // m/s
  float nitroAcc = 0;
  float steerValue = 0;
  float steerAngle = 0;
  float steerAngleMaxLimit = 0;
  float steerAngleSpeed = 0;
  SteerDirection steerDirection = SteerDirection::None;
  bool steering = false, braking = false, gearing = false;
  float brakeValue = 0;
  float carAngle = 0, carAngleABS = 0;
  bool floating = false;
  float lastFloatingEulerX = 0;
  int stayHitObstacleCount = 0;
  float safeDriveTime = 0;
  float firstStartSmokeTime = -1;
  sl::Ref<XAICar> aiCar;

  // Drift.
  SteerDirection driftDirection = SteerDirection::None;
  float driftCarAngleEnd = 0;
  bool driftInMaxAngle = false;
  float driftOverAngle = 0;
  float curDriftDis = 0;
  sl::Vec3 lastDriftPos{0};
  // Nitro.
  float totalNitro = 0;
  NosState nitroState = NosState::None;
  bool nitroAccelerating = false;
  float originNitroAddMaxSpeed = 10;  // m/s
  sl::Ref<sl::SceneObject> blueNitroEf, yellowNitroEf;
  // Flashing, air time and contacts.
  bool flashing = false;
  float flashTime = 0, flashInterval = 0;
  std::vector<sl::Ref<sl::MeshRenderer>> carAllRenders;
  int carNormalLayer = 0;
  float curFlyTime = 0, floatStartTime = 0;
  int stayHitRoadSideCount = 0;
  bool collisionSoundPlaying = false;
  // Lights, sounds and smoke.
  bool flFlashing = false;
  float flashFLInterval = 0;
  sl::Ref<sl::ParticleSystem> fxDriftFL, fxDriftFR, fxDriftRL, fxDriftRR;
  sl::Ref<sl::AudioSource> engineSound, skidSound, impactSound, jet1Sound, jet2Sound, touchGroundSound,
      nitroStopSound;
  // Laps and rank.
  int rankIdx = 6;
  std::vector<int> curLapDetectList, totalLapDetectList;
  int curTargetIdx = 0;
  float totalRunTime = 0;
  int curLap = 0;
  bool lapUpdating = false;
  bool eliminated = false;
  float showRankDelay = 3;
  std::string carName;
  int carIdx = 0;
  CarRange carRange = CarRange::A;
  std::string playerName = "You";
  CarRaceState race;  // finish and knock-out record

  XCarController();
  ~XCarController() override;
  void readFields(sl::FieldReader& r) override;

  // ---- drive model ------------------------------------------------------
  float topSpeed() const { return originTopSpeed_ + currentNitroSpeed; }  // m/s
  void SetState(CarState st);
  void resetProperty(float maxSpeedKPH, float maxAcc, float maxSteerAngle);
  void init();
  void initState();
  void CalcWheelData();
  void UpdateRotCenter();
  float CalcCarAngle() const;
  float CalcSteerRadius() const;
  void Steering();
  void Driving();
  void CoGear(int i);
  float getSteerValue() const { return steerValue; }
  float getSteerAngle() const { return steerAngle; }
  float getSteerAngleSpeed() const { return steerAngleSpeed; }
  SteerDirection getsSteerDirection() const { return steerDirection; }
  float getSteerAngleMaxLimit() const { return steerAngleMaxLimit; }
  // The whole physics step in its binding order (public for tests and tools
  // that drive a car without the frame loop).
  void DriveStep();

  // ---- drift and nitro --------------------------------------------------
  void CheckDrift();
  void InitialDrift(CarState lastSt);
  void SetCarAngular(float angular);
  void OffsetCarAngular(float deltaAngle);
  void updateDriftDis();
  void setNitroState(NosState st, bool force);
  void checkNitroAcc();
  void addNitro(float num, ItemType nitroType);
  void inputNitroPressed(XCarInput* input);
  void resetInputNitro();
  void OpenNitrolShow(bool show);
  void closenitrol();
  void setAccNitro1Active(bool show);
  void setAccNitro2Active(bool show);

  // ---- contacts, air time, recovery and flashing ------------------------
  void CheckException();
  void resetCar();
  void resetRigidVelocityY();
  void flashCar(bool flashState);
  void updateRenderState(bool st);
  void checkRenders(sl::SceneObject& object);
  bool isFlashing() const { return flashing; }
  void onCollisionEnter(const sl::Collision& c) override;
  void onCollisionStay(const sl::Collision& c) override;
  void onCollisionExit(const sl::Collision& c) override;
  // The flash timers, at the start of each drive step while flashing.
  void flashStep();
  // The player's safe-drive timer, at the end of each drive step.
  void safeDriveStep();

  // ---- sound, lights and effects ----------------------------------------
  void Sound();
  void Lighting();
  void Fx();
  void showSmokeFx();
  void showStartSmoke();
  void drawRunFire(bool show);
  void flashFrontLight();
  void resetFLFlashState(bool flash);

  // ---- laps and rank ----------------------------------------------------
  void addDetectedPoint(int idx);
  void removeDetectedPoint(int idx);
  int getCurLap() const { return curLap; }
  void updateLap(int addLap);
  void readyGo();
  void updateRankIdx(int idx);
  void elimination();
  void goDie();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void physicsStep() override;
  void onDestroy() override;

 private:
  friend struct XCarControllerTestAccess;
  bool isPlayer() const { return !isAI; }
  void rotateBody(float degrees);   // about the pivot along the car's up axis
  void turnHeading(float degrees);  // runningForward about the car's up axis
  void stabilisePitch();
  float gasValue() const;
  float torque(float speed) const;
  void driveRun(float T);
  void driveReverse(float T);
  void driveDrift(float T);
  void driveDriftOver(float T);
  float brakeAccel() const;
  void integrateSpeed();
  void writeVelocity();
  void driftStep();
  void swingBackStep();
  void setSkidVolume();
  void updateWheels(float frameTime);
  void updateFrontWheelYaw();
  bool raceClockRunning() const;  // car_race.cpp
  void settleThenFreeze();
  void addShadowProjector();
  sl::Routine gearRoutine();
  sl::Routine highlightRoutine();
  sl::Routine pickupFlashRoutine(sl::Ref<sl::SceneObject> flash);
  sl::Routine aiNitroRoutine(float delay);
  sl::Routine startSmokeRoutine();
  sl::Routine runFireRoutine();
  // Sounds the player's car starts (car_effects.cpp).
  void startSkidSound();
  void stopSkidSound();
  void playOnce(const sl::Ref<sl::AudioSource>& source);
  void stopSound(const sl::Ref<sl::AudioSource>& source);
  void createSounds();
  void createDriftSmoke();
  // Contact helpers (car_collisions.cpp).
  void turnAlongWall(const sl::Vec3& wallNormal);
  void limitPlayerPitch();
  void playCrashVoice();
  bool isObstacleCar() const;  // car_race.cpp

  MulticastEvent<XCarInput*>::Id nitroListener_ = 0;
  sl::Ref<XCarInput> nitroListenedInput_;
  sl::RoutineHandle aiNitroTimer_ = 0;
  sl::RoutineHandle highlightTimer_ = 0;
  sl::RoutineHandle runFireTimer_ = 0;
  bool started_ = false;
  float integratedSpeed_ = 0;  // this step's new speed, for the velocity write
};

// Registers the car's components (controller, inputs, suspension, model,
// sandbox helpers) under the names designer data uses.
void registerVehicleComponents();
