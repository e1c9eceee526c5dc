// The drift: entry on the brake going down while steering, the swing out to
// the drift angle, the swing back, the flick into the opposite drift, and the
// drift distance that fills the nitro tank.
#include <algorithm>
#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/scene_object.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"

using Dir = XCarController::SteerDirection;
using State = XCarController::CarState;

void XCarController::CheckDrift() {
  switch (drive.state) {
    case State::Run:
      // Only the step on which the brake goes down starts a drift.
      if (drive.steering && !drive.braking && inputBrake && inputBrake->pressed) SetState(State::Drift);
      break;
    case State::Drift:
      driftStep();
      break;
    case State::DriftOver:
      swingBackStep();
      break;
    default:
      break;
  }
}

void XCarController::InitialDrift(CarState lastSt) {
  drift.driftCarAngleEnd = drive.steerValue < 0 ? -drift.driftCarAngleMax : drift.driftCarAngleMax;
  drift.driftDirection = drive.steerValue < 0 ? Dir::Left : Dir::Right;
  drift.driftInMaxAngle = false;
  drift.lastDriftPos = trans->position();
  if (isPlayer()) {
    startSkidSound();
    setSkidVolume();
    context().hud().resetTip(TipType::DriftDis, true);
  }
  // A flick from a swing-back continues the same drift chain.
  if (lastSt != State::DriftOver) drift.curDriftDis = 0;
}

void XCarController::driftStep() {
  // Steering has turned the heading since the angle was measured this step;
  // measure again so that the body lands exactly on the drift angle.
  drive.carAngle = CalcCarAngle();
  drive.carAngleABS = std::fabs(drive.carAngle);

  updateDriftDis();
  drift.totalNitro = std::min(drift.totalNitro, XReadOnly::MAX_NITRO);
  if (isPlayer()) {
    context().hud().updateDriftDis(drift.curDriftDis);
    context().hud().updateNitroBar(drift.totalNitro, false);
  }
  const float r = drive.carAngleABS / drift.driftCarAngleMax;
  float delta =
      drift.driftAngularSpeedCurve.evaluate(r) * drift.driftAngularSpeed * sl::Time::fixedDeltaTime();
  if (drift.driftDirection == Dir::Left) delta = -delta;

  const bool right = drift.driftDirection == Dir::Right;
  if (right && drive.carAngle < drift.driftCarAngleEnd)
    OffsetCarAngular(std::min(delta, drift.driftCarAngleEnd - drive.carAngle));  // never past the end angle
  else if (!right && drive.carAngle > drift.driftCarAngleEnd)
    OffsetCarAngular(std::max(delta, drift.driftCarAngleEnd - drive.carAngle));
  else
    SetCarAngular(drift.driftCarAngleEnd);
  drift.driftInMaxAngle = r > 0.9f;

  if (drive.steerDirection != drift.driftDirection || drive.currentSpeedKPH < drift.driftMinSpeed) {
    SetState(State::DriftOver);
    drift.driftOverAngle = drive.carAngle;
  }
  drift.lastDriftPos = trans->position();
  setSkidVolume();
}

void XCarController::swingBackStep() {
  drive.carAngle = CalcCarAngle();
  drive.carAngleABS = std::fabs(drive.carAngle);
  const bool sameSide =
      (drive.carAngle > 0 && drift.driftOverAngle > 0) || (drive.carAngle < 0 && drift.driftOverAngle < 0);
  if (!sameSide) {
    SetState(State::Run);  // the body is back in line
    return;
  }
  updateDriftDis();
  drift.totalNitro = std::min(drift.totalNitro, XReadOnly::MAX_NITRO);

  const bool flick = (drift.driftDirection == Dir::Right && drive.steerValue < -0.0001f) ||
                     (drift.driftDirection == Dir::Left && drive.steerValue > 0.0001f);
  if (flick && drive.carAngleABS > drift.driftCarAngleMax * drift.redriftAnglePercent) {
    SetState(State::Drift);
    return;
  }
  float theta = drift.driftOverAngularSpeed * sl::Time::fixedDeltaTime() *
                drift.driftAngularSpeedCurve.evaluate(drive.carAngleABS / drift.driftCarAngleMax);
  if (drive.carAngle > 0) theta = -theta;  // always toward straight
  rotateBody(theta);
  // The heading turns toward the body at the same time.
  turnHeading(-theta * (drift.driftOverAntiSpeed / drift.driftOverAngularSpeed));
  setSkidVolume();
  drift.lastDriftPos = trans->position();
}

void XCarController::SetCarAngular(float angular) {
  const float d = angular - drive.carAngle;
  if ((drift.driftDirection == Dir::Left && d > 0) || (drift.driftDirection == Dir::Right && d < 0)) return;
  rotateBody(d);
}

void XCarController::OffsetCarAngular(float deltaAngle) {
  if ((deltaAngle > 0 && drift.driftDirection == Dir::Left) ||
      (deltaAngle < 0 && drift.driftDirection == Dir::Right))
    return;
  rotateBody(deltaAngle);
}

void XCarController::updateDriftDis() {
  const float d = glm::distance(drift.lastDriftPos, trans->position());
  context().hud().totalDriftDis += d;
  drift.curDriftDis += d;
  drift.totalNitro += d * drift.driftDistanceToNitro;
}
