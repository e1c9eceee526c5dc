// XCarController: the component that makes one car drive (the player's car,
// every AI racer and every traffic car). An arcade model: each physics step it
// integrates one speed along its own heading and writes the body's horizontal
// velocity; turning rotates the body about its rear axle. It also owns the
// drift and the two-stage nitro, contacts and recovery, the car's sounds,
// lights and effects, and the car's lap and rank bookkeeping.
//
// Its state is grouped by those concerns: `drive`, `drift`, `contact`, `fx`
// and `race`, each in its own source: car_controller.cpp (life cycle, physics
// step, steering, driving), car_drift.cpp and car_nitro.cpp (drift and nitro),
// car_collisions.cpp (contacts, air time, recovery, flashing), car_effects.cpp
// (sound, lights, effects), car_race.cpp (laps and rank). Everything it needs
// from the race around it comes through the race's context (race_context.h).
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
#include "vehicle/race_context.h"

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
  // How acceleration is computed this step, and who moves the car into each state.
  enum class CarState : int32_t {
    // Coasting: no gas or airborne. Entered when the gas input is released
    // with autoGas off (Driving) and on take-off (CheckException).
    Empty = 0,
    // Normal driving; the engine pulls along the heading. Entered at the race
    // start (readyGo), on landing (CheckException), with gas from Empty
    // (Driving), when the speed comes back through zero from Reverse
    // (integrateSpeed), when the body is back in line after a drift
    // (swingBackStep), when nitro starts in a drift (inputNitroPressed), when
    // a contact ends (onCollisionExit), and by the AI driver.
    Run = 1,
    // Backwards: the integrated speed went below zero (integrateSpeed).
    Reverse = 2,
    // The body swings out to the drift angle: the brake goes down while
    // steering in Run (CheckDrift), or a flick the other way in DriftOver
    // (swingBackStep).
    Drift = 3,
    // The body swings back in line: steering released or reversed, or too
    // slow (driftStep); a barrier or car contact begins (onCollisionEnter).
    DriftOver = 4,
  };
  enum class SteerDirection : int32_t { None = 0, Left = 1, Right = 2 };
  // The nitro stage, and who moves the car into it.
  enum class NosState : int32_t {
    // No boost: the tank ran dry (checkNitroAcc), the brake went down
    // (DriveStep), Reverse began (SetState), a reset (resetCar), pinned
    // against a barrier (onCollisionStay), and at init.
    None = 0,
    // Stage one: the nitro button with fuel in the tank (inputNitroPressed),
    // or the AI's own timer after the start or a pickup (readyGo, addNitro).
    Step1 = 1,
    // Stage two, the perfect nitro: the button again during stage one
    // (inputNitroPressed).
    Step2 = 2,
  };

  using StateChangeDelegate = MulticastEvent<CarState>;
  using NosStateChangeDelegate = MulticastEvent<NosState>;
  StateChangeDelegate OnStateChanged;        // listeners still see the old `drive.state`
  NosStateChangeDelegate OnNosStateChanged;  // listeners still see the old `drift.nitroState`

  // Counts of physics steps (the clock's fixed step).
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
  std::shared_ptr<sl::AudioClip> engineClip, skidClip, impactClip, jet1Clip, jet2Clip, touchGroundClip,
      jetStopClip;
  sl::Ref<sl::SceneObject> nightLightL, nightLightR, brakeLightL, brakeLightR, frontLightL, frontLightR;
  std::vector<sl::Ref<sl::SceneObject>> fxRunNitro, fxAccNitro1, fxAccNitro2;
  sl::Ref<sl::SceneObject> fastSpeedFx;
  // The track's road network; when empty before the first frame, the race's.
  sl::Ref<XRoadSystem> roadSystem;

  // ---- who drives, and the car's own parts (found when it is created) -----
  bool isAI = false;      // set by the race director for AI racers and traffic cars
  sl::Ref<XAICar> aiCar;  // its AI driver, which sets this when it takes the car
  sl::Ref<sl::RigidBody> rigid;
  sl::Transform* trans = nullptr;
  sl::Ref<sl::SceneObject> BodyMeshes;  // the child "Meshes", rolled while steering

  // Driving: tuning (designer defaults; the race director overwrites some),
  // the drive state, speed and steering.
  struct DriveData {
    bool autoGas = true;
    float maxAcceleration = 15;               // m/s²
    float emptyAcceleration = -3;             // m/s², coasting or airborne
    float topSpeedKPH = 300;                  // km/h
    sl::AnimationCurve torqueCurve;           // at speed / top speed: factor of peak acceleration
    float maxSteerAngle = 17;                 // degrees
    sl::AnimationCurve steerRotateBodyCurve;  // at the signed steer value: body roll factor
    sl::AnimationCurve steerLimitCurve;       // at speed / top speed: share of maxSteerAngle
    float brakeAcceleration = -18;            // m/s² per unit of brake

    CarState state = CarState::Empty;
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
    float steerValue = 0;
    float steerAngle = 0;
    float steerAngleMaxLimit = 0;
    float steerAngleSpeed = 0;
    SteerDirection steerDirection = SteerDirection::None;
    bool steering = false, braking = false, gearing = false;
    float brakeValue = 0;
    float carAngle = 0, carAngleABS = 0;
    float lastFloatingEulerX = 0;
  } drive;

  // Drift and nitro: tuning and state.
  struct DriftData {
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

    SteerDirection driftDirection = SteerDirection::None;
    float driftCarAngleEnd = 0;
    bool driftInMaxAngle = false;
    float driftOverAngle = 0;
    float curDriftDis = 0;
    sl::Vec3 lastDriftPos{0};
    float totalNitro = 0;
    NosState nitroState = NosState::None;
    bool nitroAccelerating = false;
    float originNitroAddMaxSpeed = 10;  // m/s
    float currentNitroSpeed = 0;        // m/s
    float nitroAcc = 0;
  } drift;

  // Contacts, air time, recovery and the blink.
  struct ContactData {
    float maxFloatTime = 15;  // s
    float maxUpAngle = 80;    // degrees

    bool floating = false;
    float curFlyTime = 0, floatStartTime = 0;
    int stayHitObstacleCount = 0;  // stalled drive steps
    int stayHitRoadSideCount = 0;  // slow barrier-contact steps
    float safeDriveTime = 0;
    bool collisionSoundPlaying = false;
    bool flashing = false;
    float flashTime = 0, flashInterval = 0;
    // Every renderer of the car (meshes, light sprites, particles): they blink.
    std::vector<sl::Ref<sl::Component>> carAllRenders;
    // The objects that carry the car's colliders: on "Flash" while blinking.
    std::vector<sl::Ref<sl::SceneObject>> carColliders;
    int carNormalLayer = 0;
  } contact;

  // Sound, lights and effects.
  struct FxData {
    bool nightLightOn = false;  // set by the race director on night tracks
    bool flFlashing = false;
    float flashFLInterval = 0;
    float firstStartSmokeTime = -1;
    sl::Ref<sl::SceneObject> blueNitroEf, yellowNitroEf;
    sl::Ref<sl::ParticleSystem> fxDriftFL, fxDriftFR, fxDriftRL, fxDriftRR;
    sl::Ref<sl::AudioSource> engineSound, skidSound, impactSound, jet1Sound, jet2Sound, touchGroundSound,
        nitroStopSound;
  } fx;

  // Laps, rank and race bookkeeping.
  struct RaceData {
    bool obstacleCar = false;  // a traffic car: its AI driver sets this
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
    bool finished = false;     // completed the match's laps (or survived an elimination)
    float finishTime = -1;     // race clock when it finished, seconds; -1 while racing
    int eliminatedOrder = -1;  // 0 for the first car knocked out; -1 while in the race
  } race;

  XCarController();
  ~XCarController() override;
  void readFields(sl::FieldReader& r) override;

  // ---- what the race, the HUD, the AI driver and the track items call ----
  float topSpeed() const { return drive.originTopSpeed_ + drift.currentNitroSpeed; }  // m/s
  void SetState(CarState st);
  void resetProperty(float maxSpeedKPH, float maxAcc, float maxSteerAngle);
  float CalcCarAngle() const;  // signed body-to-heading angle, degrees
  float getSteerValue() const { return drive.steerValue; }
  float getSteerAngle() const { return drive.steerAngle; }
  float getSteerAngleSpeed() const { return drive.steerAngleSpeed; }
  SteerDirection getsSteerDirection() const { return drive.steerDirection; }
  float getSteerAngleMaxLimit() const { return drive.steerAngleMaxLimit; }
  void setNitroState(NosState st, bool force);
  void addNitro(float num, ItemType nitroType);
  // (Re)subscribes to the nitro input's presses, after the inputs are bound.
  void resetInputNitro();
  void resetCar();
  void flashCar(bool flashState);
  bool isFlashing() const { return contact.flashing; }
  void resetFLFlashState(bool flash);
  // A traffic car (as its AI driver said).
  bool isObstacleCar() const { return race.obstacleCar; }
  void addDetectedPoint(int idx);
  void removeDetectedPoint(int idx);
  int getCurLap() const { return race.curLap; }
  void updateLap(int addLap);
  void readyGo();
  void updateRankIdx(int idx);
  void elimination();
  void goDie();

  // ---- steps of the drive, public so that tests and tools can run one alone
  // The whole physics step in its binding order.
  void DriveStep();
  // Air time, landing and the recovery checks: the last part of the step.
  void CheckException();
  void updateDriftDis();
  // The flash timers, at the start of each drive step while flashing.
  void flashStep();
  // The player's safe-drive timer, at the end of each drive step.
  void safeDriveStep();
  void onCollisionEnter(const sl::Collision& c) override;
  void onCollisionStay(const sl::Collision& c) override;
  void onCollisionExit(const sl::Collision& c) override;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void physicsStep() override;
  void onDestroy() override;

 private:
  bool isPlayer() const { return !isAI; }
  RaceContext& context() const { return *context_; }

  // Set-up and driving (car_controller.cpp).
  void init();
  void initState();
  void CalcWheelData();
  void settleThenFreeze();
  void addShadowProjector();
  void UpdateRotCenter();
  float CalcSteerRadius() const;
  void Steering();
  void Driving();
  void CoGear(int i);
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
  void updateWheels(float frameTime);
  void updateFrontWheelYaw();
  sl::Routine gearRoutine();

  // Drift and nitro (car_drift.cpp, car_nitro.cpp).
  void CheckDrift();
  void InitialDrift(CarState lastSt);
  void driftStep();
  void swingBackStep();
  void SetCarAngular(float angular);
  void OffsetCarAngular(float deltaAngle);
  void checkNitroAcc();
  void inputNitroPressed(XCarInput* input);
  void OpenNitrolShow(bool show);
  void closenitrol();
  void setAccNitro1Active(bool show);
  void setAccNitro2Active(bool show);
  sl::Routine highlightRoutine();
  sl::Routine pickupFlashRoutine(sl::Ref<sl::SceneObject> flash);
  sl::Routine aiNitroRoutine(float delay);

  // Contacts, recovery and the blink (car_collisions.cpp).
  void resetRigidVelocityY();
  void updateRenderState(bool st);
  void checkRenders(sl::SceneObject& object);
  void findColliders(sl::SceneObject& object);  // the objects carrying the car's colliders
  void turnAlongWall(const sl::Vec3& wallNormal);
  void limitPlayerPitch();
  void playCrashVoice();

  // Sound, lights and effects (car_effects.cpp).
  void Sound();
  void Lighting();
  void Fx();
  void showSmokeFx();
  void showStartSmoke();
  void drawRunFire(bool show);
  void flashFrontLight();
  void setSkidVolume();
  void startSkidSound();
  void stopSkidSound();
  void playOnce(const sl::Ref<sl::AudioSource>& source);
  void stopSound(const sl::Ref<sl::AudioSource>& source);
  void createSounds();
  void createDriftSmoke();
  sl::Routine startSmokeRoutine();
  sl::Routine runFireRoutine();

  // Laps and rank (car_race.cpp).
  bool raceClockRunning() const;

  MulticastEvent<XCarInput*>::Id nitroListener_ = 0;
  sl::Ref<XCarInput> nitroListenedInput_;
  sl::RoutineHandle aiNitroTimer_ = 0;
  sl::RoutineHandle highlightTimer_ = 0;
  sl::RoutineHandle runFireTimer_ = 0;
  RaceContext* context_ = nullptr;  // the race this car drives in (set when created)
  bool started_ = false;
  float integratedSpeed_ = 0;  // this step's new speed, for the velocity write
};

// Registers the car's components (controller, inputs, suspension, model,
// sandbox helpers) under the names designer data uses.
void registerVehicleComponents();
