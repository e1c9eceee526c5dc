/*
 * Drives a car along the road's path nodes by writing full left, straight or full right to its
 * steering input. start() stores the starting position and chooses the first target; after that
 * each active frame moves the target on when the car is close enough, then steers at it. The
 * target index lives in the controller's race data, so this driver and the controller share it. A
 * traffic car that is not active yet only checks how near the race leader is, and
 * resetObstacleCar() sets it going. Nothing is driven unless the registered race view reports a
 * race.
 */
#include "race/ai/ai_car.h"
#include "race/hud/game_ui.h"

#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/fields.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "race/ai/ai_race_view.h"
#include "race/ai/checked_field.h"
#include "race/road/road_system.h"
#include "vehicle/car_input.h"
#include "vehicle/race_context.h"
#include "vehicle/race_link.h"

using sl::Vec3;
using CarState = XCarController::CarState;
using SteerDirection = XCarController::SteerDirection;

namespace {
constexpr float kSteerThreshold = 0.03f;        // |s| below this steers straight
constexpr float kDriftHoldRatio = 0.1f;         // a drift keeps steering only beyond this |s|
constexpr float kDriftOverCounterRatio = 0.2f;  // while swinging back, a counter-steer beyond this
}  // namespace

// Outside a drift, s = 0.05 gives a pressed full right, while s = 0.02 gives value 0 and leaves
// the pressed flag as it was. The drift states can then override this with a release, which clears
// both.
SteerCommand steerDecision(float s, float lastS, bool wasPressed, CarState state,
                           SteerDirection driftDirection) {
  SteerCommand c;
  c.pressed = wasPressed;
  float d = 0;
  if (std::fabs(s) > kSteerThreshold) {
    c.pressed = true;
    d = s > 0 ? 1.f : -1.f;
  }
  bool release = false;
  if (state == CarState::Drift) {
    // A ratio of exactly zero in either frame counts as a change of side, so it releases the
    // steering too.
    const bool sameSide = (s > 0 && lastS > 0) || (s < 0 && lastS < 0);
    release = std::fabs(s) < kDriftHoldRatio || !sameSide;
  } else if (state == CarState::DriftOver) {
    const bool left = driftDirection == SteerDirection::Left, right = driftDirection == SteerDirection::Right;
    // Swinging back from a left drift, s = -0.15 keeps steering left, s = 0.15 releases, and s =
    // 0.25 steers right. The counter-steer needs the larger ratio.
    const bool keep = (s < -kDriftHoldRatio && left) || (s > kDriftHoldRatio && right) ||
                      (s > kDriftOverCounterRatio && left) || (s < -kDriftOverCounterRatio && right);
    release = !keep;
  }
  if (release) {
    c.pressed = false;
    d = 0;
  }
  c.value = d;
  return c;
}

// ---- the race view -------------------------------------------------------------

namespace {
AIRaceView* registeredView = nullptr;
}

// Only the registered view clears the registration, so destroying an older view leaves its
// replacement in place.
AIRaceView::~AIRaceView() {
  if (registeredView == this) registeredView = nullptr;
}

// The fallback view reports no race and null cars, so callers can use the result without checking
// for a view, but must still check leader() and player().
AIRaceView& AIRaceView::current() {
  static AIRaceView none;
  return registeredView ? *registeredView : none;
}

void AIRaceView::setCurrent(AIRaceView* view) { registeredView = view; }

// ---- the driver ----------------------------------------------------------------

void XAICar::readFields(sl::FieldReader& r) {
  r.field("steerInput", steerInput);
  r.field("brakeInput", brakeInput);
  r.field("nosInput", nosInput);
  checkedField(r, "pathNodeDetectDistance", pathNodeDetectDistance, 1, 500);
  r.field("obstacleAI", obstacleAI);
  r.field("clockwise", clockwise);
  r.field("detectable", detectable);
  checkedField(r, "topSpeedKPH", topSpeedKPH, 1, 600);
  checkedField(r, "maxAcc", maxAcc, 0.1f, 100);
  checkedField(r, "maxSteerAngle", maxSteerAngle, 1, 80);
  checkedField(r, "activeDis", activeDis, 0, 5000);
  r.field("roadSystem", roadSystem);
}

// Links driver and controller in both directions. On an object without a controller carCtrl stays
// empty, and the steering and target methods return early.
void XAICar::awake() {
  trans = &transform();
  if (auto* car = object().getComponent<XCarController>()) {
    carCtrl = car->ref<XCarController>();
    car->aiCar = ref<XAICar>();
    bindInputs();
    car->isAI = true;
    car->race.obstacleCar = obstacleAI;
  }
  actived = !obstacleAI;
}

void XAICar::bindInputs() {
  XCarController* car = carCtrl.get();
  if (!car) return;
  // One signed input covers both directions: it goes in the right slot, and the left slot is
  // emptied.
  car->inputSteerL.reset();
  car->inputSteerR = steerInput;
  car->inputBrake = brakeInput;
}

void XAICar::start() {
  // Outside a race (a car template's driver in the sandbox or free drive) the
  // driver stays idle and draws nothing from the random source.
  if (started_ || !AIRaceView::current().racing()) return;
  started_ = true;
  if (!roadSystem) roadSystem = XRoadSystem::instance;
  originPos = trans->position();
  // Must be set before resetPos(), which compares against it through UpdateTargetNode().
  sqrPathNodeDetectDis = pathNodeDetectDistance * pathNodeDetectDistance;
  resetPos();
}

// Gives null for a road without nodes as well, so a caller holding a result can divide by the node
// count.
XRoadSystem* XAICar::road() {
  if (!roadSystem) roadSystem = XRoadSystem::instance;
  XRoadSystem* r = roadSystem.get();
  return r && r->nodeCount() > 0 ? r : nullptr;
}

bool XAICar::behind(int node) const {
  const XRoadSystem* r = roadSystem.get();
  return r && trans->inverseTransformPoint(r->nodePosition(node)).z < 0;
}

// Uses road() unchecked, as nextTrafficNode() does: callers must have found a road first.
int XAICar::nextRaceNode(int node) { return road()->GetNextIndex(node); }

// Traffic keeps its own node direction whatever the race's.
int XAICar::nextTrafficNode(int node) {
  const int n = road()->nodeCount();
  // Adding n before subtracting keeps the remainder from going negative: with 10 nodes, node 0
  // steps back to 9, and node 9 steps forward to 0.
  return clockwise ? (node + 1) % n : (node + n - 1) % n;
}

void XAICar::newOffset() {
  curOffsetLocalX = world().random().range(XReadOnly::AI_OFFSET_MIN_X, XReadOnly::AI_OFFSET_MAX_X);
}

void XAICar::resetPos() {
  XRoadSystem* r = road();
  XCarController* car = carCtrl.get();
  if (!r || !car) return;
  const Vec3 p = trans->position();
  if (obstacleAI) {
    Vec3 e = sl::eulerFromQuat(r->getRotationOnSpline(r->getPassedTimeOnSpline(p)));
    // The spline runs in the race direction: turn round to drive the other way.
    if (r->antiClockwise == clockwise) e.y += 180;
    trans->setRotation(sl::quatFromEuler(e));
  }
  // A negative answer from the search becomes node 0, so that the index can be used at once.
  car->race.curTargetIdx = std::max(0, r->GetNearestPathNode(p, 3));
  UpdateTargetNode();
  // The nearest node may lie behind the car, which would make it turn round. Traffic skips one
  // node; a racer skips up to four, stopping at the first one in front.
  if (behind(car->race.curTargetIdx)) {
    if (obstacleAI) {
      car->race.curTargetIdx = nextTrafficNode(car->race.curTargetIdx);
    } else {
      car->race.curTargetIdx = nextRaceNode(car->race.curTargetIdx);
      for (int i = 0; i < 3 && behind(car->race.curTargetIdx); ++i)
        car->race.curTargetIdx = nextRaceNode(car->race.curTargetIdx);
    }
  }
  newOffset();
}

void XAICar::UpdateTargetNode() {
  XRoadSystem* r = road();
  XCarController* car = carCtrl.get();
  if (!r || !car) return;
  const int old = car->race.curTargetIdx;
  // With the default distance of 35 m the limit is 1225 m²: a node 30 m away (900) is passed, one
  // at exactly 35 m is not.
  if (sl::sqrMagnitude(r->nodePosition(old) - trans->position()) >= sqrPathNodeDetectDis) return;
  car->addDetectedPoint(old);
  car->race.curTargetIdx = obstacleAI ? nextTrafficNode(old) : nextRaceNode(old);
  newOffset();
}

void XAICar::autoSteering() {
  XRoadSystem* r = road();
  XCarController* car = carCtrl.get();
  XCarInput* input = steerInput.get();
  if (!r || !car || !input) return;
  const Vec3 target = r->nodePosition(car->race.curTargetIdx);
  Vec3 v = trans->inverseTransformPoint(target);
  // The offset is applied in the car's own space, so it moves the aim point sideways relative to
  // the car's heading and not to the road.
  v.x += static_cast<float>(curOffsetLocalX);
  const float len = glm::length(v);
  // The sideways share of the aim direction: an aim point 3 m right and 4 m ahead gives 0.6. An
  // aim point on top of the car gives 0 and avoids a division by zero.
  const float s = len > 1e-4f ? v.x / len : 0.f;
  const SteerCommand c =
      steerDecision(s, lastCosA, input->pressed, car->drive.state, car->drift.driftDirection);
  input->pressed = c.pressed;
  input->inputValue = c.value;
  lastCosA = s;

  // The wrong-way test uses the node itself, without the sideways offset.
  if (sl::angleBetween(trans->forward(), target - trans->position()) <= kReverseAngle) return;
  reverseTime += sl::Time::deltaTime();
  if (reverseTime <= kReverseResetTime) return;
  reverseTime = 0;
  car->resetCar();
  // A drift in progress does not outlive the reset.
  if (car->drive.state == CarState::Drift || car->drive.state == CarState::DriftOver)
    car->SetState(CarState::Run);
}

void XAICar::update() {
  // A car template's driver outside a race (sandbox, free drive) stays idle.
  if (GameUI::gamePause || !GameUI::isReady || !AIRaceView::current().racing()) return;
  if (!actived) {
    checkActived();
    return;
  }
  // The target moves on before the steering, so the car already aims at the new node in the same
  // frame.
  UpdateTargetNode();
  autoSteering();
  if (obstacleAI && !passbySndPlayed) checkPassbySnd();
}

void XAICar::checkActived() {
  const XCarController* leader = AIRaceView::current().leader();
  if (!leader || !leader->trans) return;
  if (sl::sqrMagnitude(leader->trans->position() - trans->position()) < sqrActiveDis) resetObstacleCar(true);
}

void XAICar::checkPassbySnd() {
  const XCarController* player = AIRaceView::current().player();
  if (!player || !player->trans) return;
  if (sl::sqrMagnitude(player->trans->position() - trans->position()) >= kPassbyHornSqrDis) return;
  // Limits the horn to one per activation; resetObstacleCar() clears the flag.
  passbySndPlayed = true;
  RaceContext::of(world()).audio().playSound("Passby_car_horn");
}

// Parks the car (false) or restarts it from its original position (true). Parking returns before
// the position and limits are touched.
void XAICar::resetObstacleCar(bool show) {
  XCarController* car = carCtrl.get();
  object().setActive(show);
  actived = show;
  setEnabled(show);
  passbySndPlayed = false;
  if (!car) return;
  car->resetFLFlashState(show);
  if (!show) return;
  // Has to come before resetPos(), which takes the facing and the nearest node from where the car
  // stands.
  trans->setPosition(originPos);
  sqrActiveDis = activeDis * activeDis;
  car->drive.maxAcceleration = maxAcc;
  car->drive.steerAngleMaxLimit = maxSteerAngle;
  car->drive.originTopSpeed_ = topSpeedKPH * XReadOnly::Kph2Mps;
  resetPos();
  car->readyGo();
  // Keeps only the heading and drops the pitch and roll that came with the spline's rotation.
  trans->setEulerAngles(Vec3(0, trans->eulerAngles().y, 0));
  if (car->rigid) {
    // Clears motion left from before, so the car does not carry old speed or spin to its new
    // place.
    car->rigid->setVelocity(Vec3(0));
    car->rigid->setAngularVelocity(Vec3(0));
  }
}

void XAICar::activeAI() {
  XCarController* car = carCtrl.get();
  if (!car) return;
  XRoadSystem* r = road();
  // Without a road the target stays as it is, but the car is still handed over.
  if (r) car->race.curTargetIdx = r->GetNextIndex(car->race.curTargetIdx);
  bindInputs();
  car->isAI = true;
  car->SetState(CarState::Run);
  actived = true;
  setEnabled(true);
}

// Unlike activeAI(), this leaves the brake input, the isAI flag, the drive state and the target
// node untouched.
void XAICar::drivePlayer() {
  XCarController* car = carCtrl.get();
  if (!car) return;
  car->inputSteerL.reset();
  car->inputSteerR = steerInput;
  actived = true;
  setEnabled(true);
}

void registerAIComponents() {
  auto& reg = sl::ComponentRegistry::instance();
  reg.add<XAICar>("XAICar");
}
