// XCarController: life cycle, the per-frame work, the physics step in its
// binding order, steering, driving and the drive states.
#include "vehicle/car_controller.h"

#include <cmath>

#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "platform/audio/audio.h"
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
// Applied to the mass the body already has, in init. A body of 1000 becomes 100 for an AI car.
constexpr float kAIMassScale = 0.1f;
constexpr float kNitroStartShare = 0.3f;  // of MAX_NITRO at init
}  // namespace

XCarController::XCarController() = default;
XCarController::~XCarController() = default;

// The keys are flat while the members sit in groups, so "autoGas" fills drive.autoGas and
// "maxFloatTime" fills contact.maxFloatTime. Renaming a member is harmless, but renaming a key
// breaks the link to existing data.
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
  r.field("engineClip", engineClip);
  r.field("skidClip", skidClip);
  r.field("impactClip", impactClip);
  r.field("jet1Clip", jet1Clip);
  r.field("jet2Clip", jet2Clip);
  r.field("touchGroundClip", touchGroundClip);
  r.field("jetStopClip", jetStopClip);

  r.field("autoGas", drive.autoGas);
  r.field("maxAcceleration", drive.maxAcceleration);
  r.field("emptyAcceleration", drive.emptyAcceleration);
  r.field("topSpeedKPH", drive.topSpeedKPH);
  r.field("torqueCurve", drive.torqueCurve);
  r.field("maxSteerAngle", drive.maxSteerAngle);
  r.field("steerRotateBodyCurve", drive.steerRotateBodyCurve);
  r.field("steerLimitCurve", drive.steerLimitCurve);
  r.field("brakeAcceleration", drive.brakeAcceleration);
  r.field("driftAcceleration", drift.driftAcceleration);
  r.field("driftCarAngleMax", drift.driftCarAngleMax);
  r.field("driftMinSpeed", drift.driftMinSpeed);
  r.field("driftAngularSpeedCurve", drift.driftAngularSpeedCurve);
  r.field("driftAngularSpeed", drift.driftAngularSpeed);
  r.field("driftOverAngularSpeed", drift.driftOverAngularSpeed);
  r.field("driftOverAntiSpeed", drift.driftOverAntiSpeed);
  r.field("redriftAnglePercent", drift.redriftAnglePercent);
  r.field("nitroAddMaxSpeed", drift.nitroAddMaxSpeed);
  r.field("driftDistanceToNitro", drift.driftDistanceToNitro);
  r.field("nitro1Consume", drift.nitro1Consume);
  r.field("nitro2Consume", drift.nitro2Consume);
  r.field("nitro1Acceleration", drift.nitro1Acceleration);
  r.field("nitro2Acceleration", drift.nitro2Acceleration);
  r.field("maxFloatTime", contact.maxFloatTime);
  r.field("maxUpAngle", contact.maxUpAngle);
  r.field("isAI", isAI);
  r.field("nightLightOn", fx.nightLightOn);
  r.field("roadSystem", roadSystem);
  r.field("playerName", race.playerName);
}

// ---- creation and set-up ---------------------------------------------------

void XCarController::awake() {
  // trans and context_ are cached first because the later steps and the per-frame code use them
  // without a null check.
  trans = &transform();
  context_ = &RaceContext::of(world());
  contact.carAllRenders.clear();
  checkRenders(object());
  // An unknown layer name gives a negative index, which is replaced by layer 0 so that the stored
  // layer is usable.
  contact.carNormalLayer = sl::Layers::nameToLayer(RO::CAR_NORMAL_LAYER);
  if (contact.carNormalLayer < 0) contact.carNormalLayer = 0;
  contact.carColliders.clear();
  findColliders(object());
  if (sl::SceneObject* meshes = object().find("Meshes")) BodyMeshes = meshes->ref();

  // The nitro pickup flashes ride on the front axle.
  if (!frontRotateCenter) return;
  try {
    sl::SceneObject* effect = world().instantiate("CarEffect", &frontRotateCenter->transform());
    effect->transform().setLocalPosition(Vec3(0));
    if (sl::SceneObject* b = effect->find("NitroBlue")) fx.blueNitroEf = b->ref();
    if (sl::SceneObject* y = effect->find("NitroYellow")) fx.yellowNitroEf = y->ref();
    // The flashes start hidden. Only the direct children are switched off, and the effect object
    // itself stays active.
    for (sl::Transform* c : effect->transform().children()) c->object().setActive(false);
  } catch (const sl::DataError& e) {
    // The two failures are told apart by whether the template exists. With no template the car
    // simply runs without flashes and a warning is logged, while a template that is present but
    // fails to load rethrows.
    if (sl::Assets::exists("templates/CarEffect.json")) throw;  // there but broken: bad data like any other
    sl::log::warn("car '{}' has no nitro flashes: {}", object().name(), e.what());
  }
}

// The started_ flag makes a second call do nothing. That matters because init, called at the end,
// multiplies the body's mass and so must not be repeated.
void XCarController::start() {
  if (started_) return;
  started_ = true;
  if (!roadSystem) {
    if (XRoadSystem* road = context().road()) roadSystem = road->ref<XRoadSystem>();
  }
  // The sky reflection is the player's car's alone.
  if (!isPlayer()) {
    if (bodyRenderer && bodyRenderer->material) bodyRenderer->material->reflectivity = 0;
    if (glassRenderer && glassRenderer->material) glassRenderer->material->reflectivity = 0;
  }
  addShadowProjector();
  // The body is optional here. Without one, rigid stays unset and DriveStep returns at once, so
  // the car never drives.
  if (sl::RigidBody* rb = object().getComponent<sl::RigidBody>()) {
    rigid = rb->ref<sl::RigidBody>();
    if (COM) rb->setCenterOfMass(COM->transform().localPosition());
    rb->setSleepingAllowed(false);
  }
  // The wheel base is the distance between the two axle centres, and CalcSteerRadius divides it by
  // the sine of the steer angle. If either centre is absent, the value it already had is kept.
  if (frontRotateCenter && backRotateCenter)
    drive.wheelBase =
        glm::distance(frontRotateCenter->transform().position(), backRotateCenter->transform().position());
  drive.steerAngleMaxLimit = drive.maxSteerAngle;
  // Speeds are loaded in km/h but the physics works in metres per second: 180 km/h is stored as
  // 50.
  drive.originTopSpeed_ = drive.topSpeedKPH * RO::Kph2Mps;
  // runningForward is the direction of travel, kept apart from the direction of the nose so that
  // the two can differ in a drift. At the start they are equal.
  drive.runningForward = trans->forward();
  CalcWheelData();
  createSounds();
  createDriftSmoke();
  // The shadow and the smoke built since creation blink with the rest.
  contact.carAllRenders.clear();
  checkRenders(object());
  // Has to follow the binding of rigid, because init skips the AI mass change when rigid is unset.
  init();
}

void XCarController::addShadowProjector() {
  const XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  if (!prefabs || prefabs->projector.empty()) return;
  try {
    sl::SceneObject* p = world().instantiate(prefabs->projector, trans);
    const Vec3 com = COM ? COM->transform().localPosition() : Vec3(0);
    // The projector sits 3.5 above the centre of mass and 0.2 behind it, or is measured from the
    // car's origin when COM is not set.
    p->transform().setLocalPosition(com + Vec3(0, 3.5f, -0.2f));
    p->transform().setLocalEulerAngles(Vec3(90, 0, 0));  // looking straight down
  } catch (const sl::DataError& e) {
    sl::log::warn("car shadow: {}", e.what());
  }
}

void XCarController::init() {
  drift.originNitroAddMaxSpeed = drift.nitroAddMaxSpeed * RO::Kph2Mps;
  setNitroState(NosState::None, true);
  drift.totalNitro = kNitroStartShare * RO::MAX_NITRO;
  if (isPlayer()) context().hud().updateNitroBar(drift.totalNitro, false);
  initState();
  // Only schedules the freeze. The rest of init runs straight away, while the body is still free
  // to settle.
  settleThenFreeze();
  if (nightLightL) nightLightL->setActive(fx.nightLightOn);
  if (nightLightR) nightLightR->setActive(fx.nightLightOn);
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
  // Scales the current mass rather than a stored original, so it relies on init running once per
  // car. A second run would leave a hundredth of the starting mass.
  if (isAI && rigid) rigid->setMass(rigid->mass() * kAIMassScale);
  for (auto* s : {suspensionFL.get(), suspensionFR.get(), suspensionRL.get(), suspensionRR.get()})
    if (s) s->init(isAI);
  if (fastSpeedFx) fastSpeedFx->setActive(false);
}

void XCarController::settleThenFreeze() {
  // The callback runs later, when the car may already be destroyed, so it holds a reference and
  // checks it instead of capturing this.
  sl::Ref<XCarController> self = ref<XCarController>();
  DelayInvoke::delayDo(
      [self] {
        XCarController* car = self.get();
        if (!car) return;
        if (car->rigid) {
          // Both velocities are cleared and the body made kinematic, so the car rests where it
          // settled. Since the component is disabled too, driving needs both the component enabled
          // and the body made dynamic again.
          car->rigid->setVelocity(Vec3(0));
          car->rigid->setAngularVelocity(Vec3(0));
          car->rigid->setKinematic(true);
        }
        car->drive.autoGas = false;
        car->setEnabled(false);
      },
      kSettleTime);
}

// Resets the counters and flags first, then runs Fx, Lighting and flashCar once so that what is
// seen agrees with the cleared state.
void XCarController::initState() {
  contact.flashing = false;
  drift.curDriftDis = 0;
  contact.flashTime = 0;
  contact.safeDriveTime = 0;
  race.eliminated = false;
  Fx();
  Lighting();
  flashCar(false);
}

// Takes the speed in km/h and stores it in metres per second. The loaded drive.topSpeedKPH and
// drive.maxSteerAngle are left as they were.
void XCarController::resetProperty(float maxSpeedKPH, float maxAcc, float maxSteer) {
  drive.maxAcceleration = maxAcc;
  drive.steerAngleMaxLimit = maxSteer;
  drive.originTopSpeed_ = maxSpeedKPH * RO::Kph2Mps;
}

// The rear left wheel stands for all four. A radius of 0.35 gives a perimeter of about 2.2, the
// distance covered in one turn. With a perimeter of zero, updateWheels leaves the wheels still.
void XCarController::CalcWheelData() {
  drive.wheelRadius = meshHalfHeight(wheelRL.get());
  drive.wheelPerimeter = 2 * sl::kPi * drive.wheelRadius;
}

void XCarController::onDestroy() {
  // The input can outlive the car, so the listener is taken off here or a later press would call
  // into a destroyed object. A handle of 0 means that nothing is registered.
  if (nitroListener_ && nitroListenedInput_) nitroListenedInput_->OnPressDown.remove(nitroListener_);
  nitroListener_ = 0;
}

// ---- every frame -----------------------------------------------------------

void XCarController::update() {
  if (context().hud().switches().gamePause) return;
  const float dt = sl::Time::deltaTime();
  // The spin comes before the yaw, because updateFrontWheelYaw reads back the angles the spin has
  // just produced and rewrites only the yaw.
  updateWheels(dt);
  updateFrontWheelYaw();
  if (raceClockRunning()) race.totalRunTime += dt;
  if (fx.flFlashing) flashFrontLight();
  if (isPlayer() && fastSpeedFx) {
    bool fast = drive.currentSpeedKPH > kFastFxSpeedKPH;
    if (fastSpeedFx->activeSelf() != fast) fastSpeedFx->setActive(fast);
  }
}

void XCarController::updateWheels(float frameTime) {
  if (drive.wheelPerimeter <= 0) return;
  // Distance covered divided by the perimeter gives turns. At 22 m/s, a frame of 0.02 s covers
  // 0.44, which on a perimeter of 2.2 is a fifth of a turn, or 72 degrees. In reverse the speed is
  // negative and the wheels spin backwards.
  const float angle = drive.currentSpeed * frameTime / drive.wheelPerimeter * 360.f;
  for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()})
    if (w) w->transform().rotate(sl::kRight, angle, sl::Space::Self);
}

void XCarController::updateFrontWheelYaw() {
  float a = drive.steerAngle;
  if (drive.state == CarState::Drift || drive.state == CarState::DriftOver) {
    // The wheels point along the direction of travel.
    const float travelYaw = std::atan2(drive.runningForward.x, drive.runningForward.z) * sl::kRad2Deg;
    // Takes the shortest difference between the two yaws, so that headings of 350 and 10 degrees
    // count as 20 apart and not 340.
    a = sl::deltaAngle(trans->eulerAngles().y, travelYaw);
  }
  for (auto* w : {wheelFL.get(), wheelFR.get()}) {
    if (!w) continue;
    Vec3 e = w->transform().localEulerAngles();
    // The spin about x is kept. Once it passes a quarter turn, the same rotation can read back
    // with z at 180 and the yaw half a turn round, and subtracting z from the wanted yaw makes up
    // for that.
    w->transform().setLocalEulerAngles(Vec3(e.x, a - e.z, e.z));
  }
}

// ---- the physics step ------------------------------------------------------

void XCarController::physicsStep() {
  if (context().hud().switches().gamePause || !context().hud().switches().isReady) return;
  DriveStep();
}

void XCarController::DriveStep() {
  if (!rigid) return;
  // Steering subtracts from accExtend, so it is cleared each step. Otherwise the loss from turning
  // would pile up from step to step.
  drive.accExtend = 0;
  const float speed = glm::length(rigid->velocity());
  // The length of a velocity has no sign, so the Reverse state supplies it below, capped at
  // kReverseSpeedCap. Later steps rely on a negative speed meaning backwards.
  drive.currentSpeed = speed;
  if (drive.state == CarState::Reverse)
    drive.currentSpeed = speed > kReverseSpeedCap ? -kReverseSpeedCap : -speed;
  // The km/h figure is refreshed only once every kSpeedRefreshSteps steps, so it can lag behind
  // currentSpeed. Code that needs the exact speed must read currentSpeed.
  if (drive.framecount >= kSpeedRefreshSteps) {
    drive.framecount = 0;
    drive.currentSpeedKPH = drive.currentSpeed * RO::Mps2Kph;
  }
  drive.framecount += 1;
  // While the car grips, travel follows the nose. In the drift states the heading is left alone
  // here and is turned by turnHeading, which is what lets the car slide at an angle.
  if (drive.state == CarState::Empty || drive.state == CarState::Run) drive.runningForward = trans->forward();
  // Must precede Steering, which turns the body about the point chosen here.
  UpdateRotCenter();
  drive.carAngle = CalcCarAngle();
  drive.carAngleABS = std::fabs(drive.carAngle);
  Steering();
  CheckDrift();  // sees `drive.braking` as the previous step left it
  if (inputBrake) {
    drive.brakeValue = inputBrake->inputValue;
    drive.braking = inputBrake->pressed;
    // Holding the brake cancels nitro on each step, and this happens before Driving works out the
    // acceleration.
    if (drive.braking) setNitroState(NosState::None, false);
  } else {
    drive.braking = false;
  }
  Driving();
  Sound();
  Lighting();
  Fx();
  CheckException();
}

// The pivot is the rear axle centre in normal driving and the midpoint of both axles in a drift,
// or the car's own origin when there is no rear centre.
void XCarController::UpdateRotCenter() {
  if (!backRotateCenter) {
    drive.steerRotCenter = trans->position();
    return;
  }
  const Vec3 back = backRotateCenter->transform().position();
  if ((drive.state == CarState::Drift || drive.state == CarState::DriftOver) && frontRotateCenter)
    drive.steerRotCenter = (back + frontRotateCenter->transform().position()) * 0.5f;
  else
    drive.steerRotCenter = back;
}

float XCarController::CalcCarAngle() const {
  const Vec3 fwd = trans->forward();
  const float angle = sl::angleBetween(drive.runningForward, fwd);
  const Vec3 axis = glm::cross(drive.runningForward, fwd);
  // The cross product points up when the nose is to the right of the direction of travel, so the
  // angle is positive to the right and negative to the left.
  return axis.y > 0 ? angle : -angle;
}

// A wheel base of 2.5 at 30 degrees gives a radius of 5, negative when steering left. The angle
// must not be zero, and Steering tests the sine before calling.
float XCarController::CalcSteerRadius() const {
  return drive.wheelBase / std::sin(drive.steerAngle * sl::kDeg2Rad);
}

void XCarController::rotateBody(float degrees) {
  if (degrees == 0) return;
  // This moves the car as well as turning it whenever the pivot is not the car's origin.
  trans->rotateAround(drive.steerRotCenter, trans->up(), degrees);
}

// Turns only the direction of travel. The body keeps its rotation, so the angle between the two
// changes.
void XCarController::turnHeading(float degrees) {
  if (degrees == 0) return;
  drive.runningForward = sl::angleAxis(degrees, trans->up()) * drive.runningForward;
}

// ---- steering --------------------------------------------------------------

void XCarController::Steering() {
  // Left and right at full press cancel out to 0. Without a right input, steerValue keeps the
  // value it already had.
  if (inputSteerR) drive.steerValue = inputSteerR->inputValue - (inputSteerL ? inputSteerL->inputValue : 0.f);
  // Inside the dead zone the body roll is levelled and the step ends early, so nothing turns and
  // accExtend stays at 0.
  if (drive.steerValue > -kSteerDeadZone && drive.steerValue < kSteerDeadZone) {
    drive.steering = false;
    drive.steerDirection = SteerDirection::None;
    if (BodyMeshes) BodyMeshes->transform().setLocalRotation(sl::Quat(1, 0, 0, 0));
    return;
  }
  if (isPlayer() && BodyMeshes) {
    const float roll = drive.steerRotateBodyCurve.evaluate(drive.steerValue) *
                       (drive.steerValue > 0 ? kBodyRollDegrees : -kBodyRollDegrees);
    BodyMeshes->transform().setLocalEulerAngles(Vec3(0, 0, roll));
  }
  drive.steering = true;
  drive.steerDirection = drive.steerValue > 0 ? SteerDirection::Right : SteerDirection::Left;

  // The curve is read at the share of top speed now reached, so the allowed lock can depend on
  // speed. With a maximum of 30 degrees, a limit of 0.5 and half steer, the angle is 7.5 degrees
  // before the player's gain.
  const float lim = drive.steerLimitCurve.evaluate(drive.currentSpeed / topSpeed());
  drive.steerAngleMaxLimit = drive.maxSteerAngle * lim;
  drive.steerAngle = drive.maxSteerAngle * lim * drive.steerValue * (isPlayer() ? kPlayerSteerGain : 1.f);
  // A zero sine would make the radius infinite, so the yaw rate is then set to 0. At 10 m/s on a
  // radius of 5 the rate is about 115 degrees per second.
  const float s = std::sin(drive.steerAngle * sl::kDeg2Rad);
  // Yaw rate of a car moving at currentSpeed on a circle of the steer radius.
  drive.steerAngleSpeed = s == 0 ? 0.f : drive.currentSpeed * 360.f / (2 * sl::kPi * CalcSteerRadius());

  const float dt = sl::Time::fixedDeltaTime();
  switch (drive.state) {
    case CarState::Empty:
    case CarState::Run:
    case CarState::Reverse:
      // The body turns first and the heading is then copied from it, so the two stay aligned
      // outside a drift.
      rotateBody(drive.steerAngleSpeed * dt);
      drive.runningForward = trans->forward();
      break;
    case CarState::Drift:
    case CarState::DriftOver:
      turnHeading(drive.steerAngleSpeed * dt * (isPlayer() ? kPlayerDriftYaw : kAIDriftYaw));
      break;
  }
  // Turning costs acceleration. With the last step's acceleration at 8, a maximum of 10 and a
  // steer angle of 60 degrees, the loss is 8 * 0.5 * 0.5 + 1 = 3. The drive methods add this
  // negative figure later in the same step.
  drive.accExtend -= drive.currentAcceleration * 0.5f * std::cos(drive.steerAngle * sl::kDeg2Rad) +
                     drive.curMaxAcceleration * 0.1f;
}

// ---- driving ---------------------------------------------------------------

float XCarController::gasValue() const { return inputGas ? inputGas->inputValue : 0.f; }

// Gives an acceleration, not a torque: a maximum of 10 with the curve at 0.6 returns 6. A top
// speed of zero reads the curve at 0 instead of dividing by it.
float XCarController::torque(float speed) const {
  const float T = topSpeed();
  return drive.curMaxAcceleration * drive.torqueCurve.evaluate(T > 0 ? speed / T : 0.f);
}

// Negative or zero whatever the signs of the two factors, so callers can assign it directly as a
// deceleration.
float XCarController::brakeAccel() const { return -std::fabs(drive.brakeValue * drive.brakeAcceleration); }

void XCarController::Driving() {
  // During a gear change no new velocity is written, and the body carries on with what it has.
  if (drive.gearing) return;
  if (contact.flashing) flashStep();
  // Without automatic gas, releasing the pedal leads to Empty from any state, drifts included.
  // Pressing it again leads only from Empty to Run, so it does not disturb a drift or reversing.
  if (!drive.autoGas) {
    if (!inputGas || inputGas->inputValue == 0)
      SetState(CarState::Empty);
    else if (inputGas->inputValue > 0.0001f && drive.state == CarState::Empty)
      SetState(CarState::Run);
  }
  const float T = topSpeed();
  // A floating car gets no engine drive whatever its state, only braking or the coasting figure.
  if (drive.state == CarState::Empty || contact.floating) {
    if (drive.braking) {
      drive.currentAcceleration = brakeAccel();
    } else {
      drive.currentAcceleration = drive.emptyAcceleration;
      // Near standstill the speed snaps to zero. Otherwise a negative coasting figure could take
      // it below zero, and integrateSpeed would switch to Reverse.
      if (drive.currentSpeed > -1 && drive.currentSpeed < 1)
        drive.currentSpeed = drive.currentAcceleration = 0;
    }
    stabilisePitch();
  } else {
    switch (drive.state) {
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
  // The order matters: integrateSpeed uses the final acceleration and may change the state, and
  // writeVelocity then reads both its result and that state.
  checkNitroAcc();
  integrateSpeed();
  writeVelocity();
  if (isPlayer()) safeDriveStep();
}

void XCarController::stabilisePitch() {
  const bool level = sl::angleBetween(trans->up(), sl::kUp) <= 15.f;
  const Vec3 e = trans->localEulerAngles();
  // The pitch is remembered only while the car is within 15 degrees of upright. Beyond that the
  // last good pitch is written back, so a pitch of 10 is held when the car tips to 20. Roll is
  // always zeroed.
  if (level) drive.lastFloatingEulerX = e.x;
  trans->setLocalEulerAngles(Vec3(drive.lastFloatingEulerX, e.y, 0));
}

void XCarController::driveRun(float T) {
  if (drive.braking) {
    drive.currentAcceleration = brakeAccel();
    return;
  }
  float a;
  // At top speed the engine adds nothing, but accExtend still applies, so a turn can slow the car.
  if (drive.currentSpeed >= T) {
    drive.currentSpeed = T;
    a = 0;
  } else {
    a = torque(drive.currentSpeed);
  }
  drive.currentAcceleration = a + drive.accExtend;
  if (!drive.autoGas) drive.currentAcceleration *= gasValue();
}

void XCarController::driveReverse(float T) {
  // Reversing is limited by a fifth of top speed, so 50 gives 10. The speed arriving from
  // DriveStep is negative or zero in this state.
  const float limit = T / 5;
  float a;
  if (drive.currentSpeed >= limit) {
    drive.currentSpeed = limit;
    a = 0;
  } else {
    // Without the brake the acceleration is positive and lifts the negative speed towards zero,
    // where integrateSpeed changes the state to Run.
    a = std::fabs(torque(drive.currentSpeed));
    if (drive.braking) a = -a;  // the brake drives the car backwards
  }
  drive.currentAcceleration = a + drive.accExtend;
  if (!drive.autoGas) drive.currentAcceleration *= gasValue();
}

void XCarController::driveDrift(float T) {
  if (drive.braking) {
    drive.currentAcceleration = brakeAccel();
  } else if (drift.driftInMaxAngle) {
    // At the widest drift angle a fixed figure plus nitro replaces the torque curve, and neither
    // the gas pedal nor the steering loss counts.
    drive.currentAcceleration = drift.driftAcceleration + drift.nitroAcc;
  } else {
    const float a =
        drive.currentSpeed < T ? drift.nitroAcc + torque(drive.currentSpeed) : drive.currentAcceleration;
    drive.currentAcceleration = a + drive.accExtend;
    if (!drive.autoGas) drive.currentAcceleration *= gasValue();
  }
  if (drive.currentSpeed >= T) {
    drive.currentAcceleration = 0;
    drive.currentSpeed = T;
  }
}

void XCarController::driveDriftOver(float /*T*/) {
  if (drive.braking) {
    drive.currentAcceleration = brakeAccel();
    return;
  }
  drive.currentAcceleration = torque(drive.currentSpeed) + drive.accExtend;
  // Only a forward push is reduced by the slide angle: at 60 degrees half of it remains. A
  // deceleration keeps its full strength.
  if (drive.currentAcceleration > 0) drive.currentAcceleration *= std::cos(drive.carAngleABS * sl::kDeg2Rad);
}

void XCarController::integrateSpeed() {
  const float v = drive.currentSpeed + drive.currentAcceleration * sl::Time::fixedDeltaTime();
  // The sign of the new speed decides the direction state. At 0.1 m/s, a deceleration of 10 over
  // 0.02 s gives -0.1 and enters Reverse.
  if (v < 0) {
    SetState(CarState::Reverse);
    contact.stayHitObstacleCount = 0;
  } else {
    if (v < kStallSpeed) {
      // Counts slow steps in a row, and one faster or negative step starts the count again. On
      // reaching kStallResetSteps the car is reset.
      if (++contact.stayHitObstacleCount >= kStallResetSteps) {
        contact.stayHitObstacleCount = 0;
        resetCar();
      }
    } else {
      contact.stayHitObstacleCount = 0;
    }
    if (drive.state == CarState::Reverse) SetState(CarState::Run);
  }
  integratedSpeed_ = v;
}

void XCarController::writeVelocity() {
  Vec3 d = drive.runningForward;
  float v = integratedSpeed_;
  const Vec3 vel = rigid->velocity();
  // A coasting car follows the body's actual ground speed instead of the integrated one, so speed
  // lost in a collision stays lost. A velocity of 3 in x and 4 in z counts as 5.
  if (drive.state == CarState::Empty) {
    d.y = 0;
    const float len = glm::length(d);
    d = len > 0 ? d / len : trans->forward();
    // The tripled figure does not build up, because Driving assigns currentAcceleration afresh
    // before the next call.
    if (contact.floating) drive.currentAcceleration *= 3;
    v = std::sqrt(vel.x * vel.x + vel.z * vel.z) + drive.currentAcceleration * sl::Time::fixedDeltaTime();
  }
  // Only x and z are driven. The vertical speed stays with the physics, so gravity and bumps still
  // act, and falling is limited to kMaxFallSpeed.
  rigid->setVelocity(Vec3(d.x * v, std::max(vel.y, -kMaxFallSpeed), d.z * v));
}

// ---- states ------------------------------------------------------------------

void XCarController::SetState(CarState st) {
  // Asking for the current state does nothing and raises no event, so callers may repeat a request
  // on each step.
  if (st == drive.state) return;
  // Raised before the state is stored: a listener gets the new state as its argument but still
  // finds the old one in drive.state.
  OnStateChanged.raise(st);
  const CarState previous = drive.state;
  drive.state = st;
  switch (st) {
    case CarState::Empty:
      stopSkidSound();
      break;
    case CarState::Run:
      stopSkidSound();
      if (isPlayer()) context().hud().resetTip(TipType::DriftDis, false);
      drawRunFire(true);
      break;
    case CarState::Reverse:
      stopSkidSound();
      setNitroState(NosState::None, false);
      break;
    case CarState::Drift:
      InitialDrift(previous);
      break;
    // Has no entry work, and unlike Empty, Run and Reverse it does not stop the skid sound.
    case CarState::DriftOver:
      break;
  }
}

void XCarController::CoGear(int /*i*/) { startRoutine(gearRoutine()); }

// For half a second gearing makes Driving return at once. Steering comes earlier in DriveStep and
// still works, and the zeroed acceleration leaves only the fixed part of its turning loss.
sl::Routine XCarController::gearRoutine() {
  drive.gearing = true;
  drive.currentAcceleration = 0;
  co_await sl::WaitSeconds{0.5f};
  drive.gearing = false;
}
