// XCarController: life cycle, the per-frame work, the physics step in its
// binding order, steering, driving and the drive states.
#include "vehicle/car_controller.h"

#include <cmath>

#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "race/road/road_system.h"
#include "vehicle/car_figures_check.h"
#include "vehicle/car_input.h"
#include "vehicle/wheel_suspension.h"

using sl::Vec3;
using RO = XReadOnly;

namespace {
constexpr float kFastFxSpeedKPH = 200;  // the player's high-speed effect shows above this
constexpr float kMapMarkerAIHeight = 100;
constexpr float kMapMarkerPlayerHeight = 150;
constexpr float kAIMassScale = 0.1f;
constexpr float kNitroStartShare = 0.3f;  // of MAX_NITRO at init
}  // namespace

XCarController::XCarController() = default;
XCarController::~XCarController() = default;

void XCarController::readFields(sl::FieldReader& r) {
  checkCarControllerFigures(r);
  r.field("bodyRenderer", bodyRenderer);
  r.field("glassRenderer", glassRenderer);
  r.field("frontRotateCenter", frontRotateCenter);
  r.field("backRotateCenter", backRotateCenter);
  r.field("COM", COM);
  r.field("wheelFL", wheelFL);
  r.field("wheelFR", wheelFR);
  r.field("wheelRL", wheelRL);
  r.field("wheelRR", wheelRR);
  r.field("suspensionFL", suspensionFL);
  r.field("suspensionFR", suspensionFR);
  r.field("suspensionRL", suspensionRL);
  r.field("suspensionRR", suspensionRR);
  r.field("inputSteerL", inputSteerL);
  r.field("inputSteerR", inputSteerR);
  r.field("inputGas", inputGas);
  r.field("inputBrake", inputBrake);
  r.field("inputNitro", inputNitro);
  r.field("nightLightL", nightLightL);
  r.field("nightLightR", nightLightR);
  r.field("brakeLightL", brakeLightL);
  r.field("brakeLightR", brakeLightR);
  r.field("frontLightL", frontLightL);
  r.field("frontLightR", frontLightR);
  r.field("fxRunNitro", fxRunNitro);
  r.field("fxAccNitro1", fxAccNitro1);
  r.field("fxAccNitro2", fxAccNitro2);
  r.field("fastSpeedFx", fastSpeedFx);

  r.field("autoGas", autoGas);
  r.field("maxAcceleration", maxAcceleration);
  r.field("emptyAcceleration", emptyAcceleration);
  r.field("topSpeedKPH", topSpeedKPH);
  r.field("torqueCurve", torqueCurve);
  r.field("maxSteerAngle", maxSteerAngle);
  r.field("steerRotateBodyCurve", steerRotateBodyCurve);
  r.field("steerLimitCurve", steerLimitCurve);
  r.field("brakeAcceleration", brakeAcceleration);
  r.field("driftAcceleration", driftAcceleration);
  r.field("driftCarAngleMax", driftCarAngleMax);
  r.field("driftMinSpeed", driftMinSpeed);
  r.field("driftAngularSpeedCurve", driftAngularSpeedCurve);
  r.field("driftAngularSpeed", driftAngularSpeed);
  r.field("driftOverAngularSpeed", driftOverAngularSpeed);
  r.field("driftOverAntiSpeed", driftOverAntiSpeed);
  r.field("redriftAnglePercent", redriftAnglePercent);
  r.field("nitroAddMaxSpeed", nitroAddMaxSpeed);
  r.field("driftDistanceToNitro", driftDistanceToNitro);
  r.field("nitro1Consume", nitro1Consume);
  r.field("nitro2Consume", nitro2Consume);
  r.field("nitro1Acceleration", nitro1Acceleration);
  r.field("nitro2Acceleration", nitro2Acceleration);
  r.field("maxFloatTime", maxFloatTime);
  r.field("maxUpAngle", maxUpAngle);
  r.field("isAI", isAI);
  r.field("nightLightOn", nightLightOn);
  r.field("roadSystem", roadSystem);
  r.field("playerName", playerName);
}

// ---- creation and set-up ---------------------------------------------------

void XCarController::awake() {
  trans = &transform();
  carAllRenders.clear();
  checkRenders(object());
  carNormalLayer = sl::Layers::nameToLayer(RO::CAR_NORMAL_LAYER);
  if (carNormalLayer < 0) carNormalLayer = 0;
  if (sl::SceneObject* meshes = object().find("Meshes")) BodyMeshes = meshes->ref();

  // The nitro pickup flashes ride on the front axle.
  if (!frontRotateCenter) return;
  try {
    sl::SceneObject* fx = world().instantiate("CarEffect", &frontRotateCenter->transform());
    fx->transform().setLocalPosition(Vec3(0));
    if (sl::SceneObject* b = fx->find("NitroBlue")) blueNitroEf = b->ref();
    if (sl::SceneObject* y = fx->find("NitroYellow")) yellowNitroEf = y->ref();
    for (sl::Transform* c : fx->transform().children()) c->object().setActive(false);
  } catch (const sl::DataError& e) {
    if (sl::Assets::exists("templates/CarEffect.json")) throw;  // there but broken: bad data like any other
    sl::log::warn("car '{}' has no nitro flashes: {}", object().name(), e.what());
  }
}

void XCarController::start() {
  if (started_) return;
  started_ = true;
  if (!roadSystem) roadSystem = XRoadSystem::instance;
  // The sky reflection is the player's car's alone.
  if (!isPlayer()) {
    if (bodyRenderer && bodyRenderer->material) bodyRenderer->material->reflectivity = 0;
    if (glassRenderer && glassRenderer->material) glassRenderer->material->reflectivity = 0;
  }
  addShadowProjector();
  if (sl::RigidBody* rb = object().getComponent<sl::RigidBody>()) {
    rigid = rb->ref<sl::RigidBody>();
    if (COM) rb->setCenterOfMass(COM->transform().localPosition());
    rb->setSleepingAllowed(false);
  }
  if (frontRotateCenter && backRotateCenter)
    wheelBase =
        glm::distance(frontRotateCenter->transform().position(), backRotateCenter->transform().position());
  steerAngleMaxLimit = maxSteerAngle;
  originTopSpeed_ = topSpeedKPH * RO::Kph2Mps;
  runningForward = trans->forward();
  CalcWheelData();
  createSounds();
  createDriftSmoke();
  init();
}

void XCarController::addShadowProjector() {
  const XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  if (!prefabs || prefabs->projector.empty()) return;
  try {
    sl::SceneObject* p = world().instantiate(prefabs->projector, trans);
    const Vec3 com = COM ? COM->transform().localPosition() : Vec3(0);
    p->transform().setLocalPosition(com + Vec3(0, 3.5f, -0.2f));
    p->transform().setLocalEulerAngles(Vec3(90, 0, 0));  // looking straight down
  } catch (const sl::DataError& e) {
    sl::log::warn("car shadow: {}", e.what());
  }
}

void XCarController::init() {
  originNitroAddMaxSpeed = nitroAddMaxSpeed * RO::Kph2Mps;
  setNitroState(NosState::None, true);
  totalNitro = kNitroStartShare * RO::MAX_NITRO;
  if (isPlayer()) CarHudLink::current().updateNitroBar(totalNitro, false);
  initState();
  settleThenFreeze();
  if (nightLightL) nightLightL->setActive(nightLightOn);
  if (nightLightR) nightLightR->setActive(nightLightOn);
  if (frontLightL) frontLightL->setActive(false);
  if (frontLightR) frontLightR->setActive(false);

  if (sl::SceneObject* marker = object().find("MapCarPoint")) {
    if (isObstacleCar()) {
      marker->setActive(false);
    } else {
      marker->setActive(true);
      auto* mr = marker->getComponent<sl::MeshRenderer>();
      if (mr && mr->material) mr->material->color = isAI ? RO::RACER_MAP_COLOR : RO::PLAYER_MAP_COLOR;
      Vec3 p = marker->transform().localPosition();
      p.y = isAI ? kMapMarkerAIHeight : kMapMarkerPlayerHeight;
      marker->transform().setLocalPosition(p);
    }
  }
  if (isAI && rigid) rigid->setMass(rigid->mass() * kAIMassScale);
  for (auto* s : {suspensionFL.get(), suspensionFR.get(), suspensionRL.get(), suspensionRR.get()})
    if (s) s->init(isAI);
  if (fastSpeedFx) fastSpeedFx->setActive(false);
}

void XCarController::settleThenFreeze() {
  sl::Ref<XCarController> self = ref<XCarController>();
  DelayInvoke::delayDo(
      [self] {
        XCarController* car = self.get();
        if (!car) return;
        if (car->rigid) {
          car->rigid->setVelocity(Vec3(0));
          car->rigid->setAngularVelocity(Vec3(0));
          car->rigid->setKinematic(true);
        }
        car->autoGas = false;
        car->setEnabled(false);
      },
      kSettleTime);
}

void XCarController::initState() {
  flashing = false;
  curDriftDis = 0;
  flashTime = 0;
  safeDriveTime = 0;
  eliminated = false;
  Fx();
  Lighting();
  flashCar(false);
}

void XCarController::resetProperty(float maxSpeedKPH, float maxAcc, float maxSteer) {
  maxAcceleration = maxAcc;
  steerAngleMaxLimit = maxSteer;
  originTopSpeed_ = maxSpeedKPH * RO::Kph2Mps;
}

void XCarController::CalcWheelData() {
  wheelRadius = meshHalfHeight(wheelRL.get());
  wheelPerimeter = 2 * sl::kPi * wheelRadius;
}

void XCarController::onDestroy() {
  if (nitroListener_ && nitroListenedInput_) nitroListenedInput_->OnPressDown.remove(nitroListener_);
  nitroListener_ = 0;
}

// ---- every frame -----------------------------------------------------------

void XCarController::update() {
  if (RaceSwitches::gamePause) return;
  const float dt = sl::Time::deltaTime();
  updateWheels(dt);
  updateFrontWheelYaw();
  if (raceClockRunning()) totalRunTime += dt;
  if (flFlashing) flashFrontLight();
  if (isPlayer() && fastSpeedFx) {
    bool fast = currentSpeedKPH > kFastFxSpeedKPH;
    if (fastSpeedFx->activeSelf() != fast) fastSpeedFx->setActive(fast);
  }
}

void XCarController::updateWheels(float frameTime) {
  if (wheelPerimeter <= 0) return;
  const float angle = currentSpeed * frameTime / wheelPerimeter * 360.f;
  for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()})
    if (w) w->transform().rotate(sl::kRight, angle, sl::Space::Self);
}

void XCarController::updateFrontWheelYaw() {
  float a = steerAngle;
  if (state == CarState::Drift || state == CarState::DriftOver) {
    // The wheels point along the direction of travel.
    const float travelYaw = std::atan2(runningForward.x, runningForward.z) * sl::kRad2Deg;
    a = sl::deltaAngle(trans->eulerAngles().y, travelYaw);
  }
  for (auto* w : {wheelFL.get(), wheelFR.get()}) {
    if (!w) continue;
    Vec3 e = w->transform().localEulerAngles();
    w->transform().setLocalEulerAngles(Vec3(e.x, a - e.z, e.z));
  }
}

// ---- the physics step ------------------------------------------------------

void XCarController::physicsStep() {
  if (RaceSwitches::gamePause || !RaceSwitches::isReady) return;
  DriveStep();
}

void XCarController::DriveStep() {
  if (!rigid) return;
  accExtend = 0;
  const float speed = glm::length(rigid->velocity());
  currentSpeed = speed;
  if (state == CarState::Reverse) currentSpeed = speed > kReverseSpeedCap ? -kReverseSpeedCap : -speed;
  if (framecount >= kSpeedRefreshSteps) {
    framecount = 0;
    currentSpeedKPH = currentSpeed * RO::Mps2Kph;
  }
  framecount += 1;
  if (state == CarState::Empty || state == CarState::Run) runningForward = trans->forward();
  UpdateRotCenter();
  carAngle = CalcCarAngle();
  carAngleABS = std::fabs(carAngle);
  Steering();
  CheckDrift();  // sees `braking` as the previous step left it
  if (inputBrake) {
    brakeValue = inputBrake->inputValue;
    braking = inputBrake->pressed;
    if (braking) setNitroState(NosState::None, false);
  } else {
    braking = false;
  }
  Driving();
  Sound();
  Lighting();
  Fx();
  CheckException();
}

void XCarController::UpdateRotCenter() {
  if (!backRotateCenter) {
    steerRotCenter = trans->position();
    return;
  }
  const Vec3 back = backRotateCenter->transform().position();
  if ((state == CarState::Drift || state == CarState::DriftOver) && frontRotateCenter)
    steerRotCenter = (back + frontRotateCenter->transform().position()) * 0.5f;
  else
    steerRotCenter = back;
}

float XCarController::CalcCarAngle() const {
  const Vec3 fwd = trans->forward();
  const float angle = sl::angleBetween(runningForward, fwd);
  const Vec3 axis = glm::cross(runningForward, fwd);
  return axis.y > 0 ? angle : -angle;
}

float XCarController::CalcSteerRadius() const { return wheelBase / std::sin(steerAngle * sl::kDeg2Rad); }

void XCarController::rotateBody(float degrees) {
  if (degrees == 0) return;
  trans->rotateAround(steerRotCenter, trans->up(), degrees);
}

void XCarController::turnHeading(float degrees) {
  if (degrees == 0) return;
  runningForward = sl::angleAxis(degrees, trans->up()) * runningForward;
}

// ---- steering --------------------------------------------------------------

void XCarController::Steering() {
  if (inputSteerR) steerValue = inputSteerR->inputValue - (inputSteerL ? inputSteerL->inputValue : 0.f);
  if (steerValue > -kSteerDeadZone && steerValue < kSteerDeadZone) {
    steering = false;
    steerDirection = SteerDirection::None;
    if (BodyMeshes) BodyMeshes->transform().setLocalRotation(sl::Quat(1, 0, 0, 0));
    return;
  }
  if (isPlayer() && BodyMeshes) {
    const float roll =
        steerRotateBodyCurve.evaluate(steerValue) * (steerValue > 0 ? kBodyRollDegrees : -kBodyRollDegrees);
    BodyMeshes->transform().setLocalEulerAngles(Vec3(0, 0, roll));
  }
  steering = true;
  steerDirection = steerValue > 0 ? SteerDirection::Right : SteerDirection::Left;

  const float lim = steerLimitCurve.evaluate(currentSpeed / topSpeed());
  steerAngleMaxLimit = maxSteerAngle * lim;
  steerAngle = maxSteerAngle * lim * steerValue * (isPlayer() ? kPlayerSteerGain : 1.f);
  const float s = std::sin(steerAngle * sl::kDeg2Rad);
  // Yaw rate of a car moving at currentSpeed on a circle of the steer radius.
  steerAngleSpeed = s == 0 ? 0.f : currentSpeed * 360.f / (2 * sl::kPi * CalcSteerRadius());

  const float dt = kStep;
  switch (state) {
    case CarState::Empty:
    case CarState::Run:
    case CarState::Reverse:
      rotateBody(steerAngleSpeed * dt);
      runningForward = trans->forward();
      break;
    case CarState::Drift:
    case CarState::DriftOver:
      turnHeading(steerAngleSpeed * dt * (isPlayer() ? kPlayerDriftYaw : kAIDriftYaw));
      break;
  }
  accExtend -= currentAcceleration * 0.5f * std::cos(steerAngle * sl::kDeg2Rad) + curMaxAcceleration * 0.1f;
}

// ---- driving ---------------------------------------------------------------

float XCarController::gasValue() const { return inputGas ? inputGas->inputValue : 0.f; }

float XCarController::torque(float speed) const {
  const float T = topSpeed();
  return curMaxAcceleration * torqueCurve.evaluate(T > 0 ? speed / T : 0.f);
}

float XCarController::brakeAccel() const { return -std::fabs(brakeValue * brakeAcceleration); }

void XCarController::Driving() {
  if (gearing) return;
  if (flashing) flashStep();
  if (!autoGas) {
    if (!inputGas || inputGas->inputValue == 0)
      SetState(CarState::Empty);
    else if (inputGas->inputValue > 0.0001f && state == CarState::Empty)
      SetState(CarState::Run);
  }
  const float T = topSpeed();
  if (state == CarState::Empty || floating) {
    if (braking) {
      currentAcceleration = brakeAccel();
    } else {
      currentAcceleration = emptyAcceleration;
      if (currentSpeed > -1 && currentSpeed < 1) currentSpeed = currentAcceleration = 0;
    }
    stabilisePitch();
  } else {
    switch (state) {
      case CarState::Run:
        driveRun(T);
        break;
      case CarState::Reverse:
        driveReverse(T);
        break;
      case CarState::Drift:
        driveDrift(T);
        break;
      case CarState::DriftOver:
        driveDriftOver(T);
        break;
      case CarState::Empty:
        break;
    }
  }
  checkNitroAcc();
  integrateSpeed();
  writeVelocity();
  if (isPlayer()) safeDriveStep();
}

void XCarController::stabilisePitch() {
  const bool level = sl::angleBetween(trans->up(), sl::kUp) <= 15.f;
  const Vec3 e = trans->localEulerAngles();
  if (level) lastFloatingEulerX = e.x;
  trans->setLocalEulerAngles(Vec3(lastFloatingEulerX, e.y, 0));
}

void XCarController::driveRun(float T) {
  if (braking) {
    currentAcceleration = brakeAccel();
    return;
  }
  float a;
  if (currentSpeed >= T) {
    currentSpeed = T;
    a = 0;
  } else {
    a = torque(currentSpeed);
  }
  currentAcceleration = a + accExtend;
  if (!autoGas) currentAcceleration *= gasValue();
}

void XCarController::driveReverse(float T) {
  const float limit = T / 5;
  float a;
  if (currentSpeed >= limit) {
    currentSpeed = limit;
    a = 0;
  } else {
    a = std::fabs(torque(currentSpeed));
    if (braking) a = -a;  // the brake drives the car backwards
  }
  currentAcceleration = a + accExtend;
  if (!autoGas) currentAcceleration *= gasValue();
}

void XCarController::driveDrift(float T) {
  if (braking) {
    currentAcceleration = brakeAccel();
  } else if (driftInMaxAngle) {
    currentAcceleration = driftAcceleration + nitroAcc;
  } else {
    const float a = currentSpeed < T ? nitroAcc + torque(currentSpeed) : currentAcceleration;
    currentAcceleration = a + accExtend;
    if (!autoGas) currentAcceleration *= gasValue();
  }
  if (currentSpeed >= T) {
    currentAcceleration = 0;
    currentSpeed = T;
  }
}

void XCarController::driveDriftOver(float /*T*/) {
  if (braking) {
    currentAcceleration = brakeAccel();
    return;
  }
  currentAcceleration = torque(currentSpeed) + accExtend;
  if (currentAcceleration > 0) currentAcceleration *= std::cos(carAngleABS * sl::kDeg2Rad);
}

void XCarController::integrateSpeed() {
  const float v = currentSpeed + currentAcceleration * kStep;
  if (v < 0) {
    SetState(CarState::Reverse);
    stayHitObstacleCount = 0;
  } else {
    if (v < kStallSpeed) {
      if (++stayHitObstacleCount >= kStallResetSteps) {
        stayHitObstacleCount = 0;
        resetCar();
      }
    } else {
      stayHitObstacleCount = 0;
    }
    if (state == CarState::Reverse) SetState(CarState::Run);
  }
  integratedSpeed_ = v;
}

void XCarController::writeVelocity() {
  Vec3 d = runningForward;
  float v = integratedSpeed_;
  const Vec3 vel = rigid->velocity();
  if (state == CarState::Empty) {
    d.y = 0;
    const float len = glm::length(d);
    d = len > 0 ? d / len : trans->forward();
    if (floating) currentAcceleration *= 3;
    v = std::sqrt(vel.x * vel.x + vel.z * vel.z) + currentAcceleration * kStep;
  }
  rigid->setVelocity(Vec3(d.x * v, std::max(vel.y, -kMaxFallSpeed), d.z * v));
}

// ---- states ------------------------------------------------------------------

void XCarController::SetState(CarState st) {
  if (st == state) return;
  OnStateChanged.raise(st);
  const CarState previous = state;
  state = st;
  switch (st) {
    case CarState::Empty:
      stopSkidSound();
      break;
    case CarState::Run:
      stopSkidSound();
      if (isPlayer()) CarHudLink::current().resetTip(TipType::DriftDis, false);
      drawRunFire(true);
      break;
    case CarState::Reverse:
      stopSkidSound();
      setNitroState(NosState::None, false);
      break;
    case CarState::Drift:
      InitialDrift(previous);
      break;
    case CarState::DriftOver:
      break;
  }
}

void XCarController::CoGear(int /*i*/) { startRoutine(gearRoutine()); }

sl::Routine XCarController::gearRoutine() {
  gearing = true;
  currentAcceleration = 0;
  co_await sl::WaitSeconds{0.5f};
  gearing = false;
}
