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
  switch (state) {
    case State::Run:
      // Only the step on which the brake goes down starts a drift.
      if (steering && !braking && inputBrake && inputBrake->pressed) SetState(State::Drift);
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
  driftCarAngleEnd = steerValue < 0 ? -driftCarAngleMax : driftCarAngleMax;
  driftDirection = steerValue < 0 ? Dir::Left : Dir::Right;
  driftInMaxAngle = false;
  lastDriftPos = trans->position();
  if (isPlayer()) {
    startSkidSound();
    setSkidVolume();
    CarHudLink::current().resetTip(TipType::DriftDis, true);
  }
  // A flick from a swing-back continues the same drift chain.
  if (lastSt != State::DriftOver) curDriftDis = 0;
}

void XCarController::driftStep() {
  // Steering has turned the heading since the angle was measured this step;
  // measure again so that the body lands exactly on the drift angle.
  carAngle = CalcCarAngle();
  carAngleABS = std::fabs(carAngle);

  updateDriftDis();
  totalNitro = std::min(totalNitro, XReadOnly::MAX_NITRO);
  if (isPlayer()) {
    CarHudLink::current().updateDriftDis(curDriftDis);
    CarHudLink::current().updateNitroBar(totalNitro, false);
  }
  const float r = carAngleABS / driftCarAngleMax;
  float delta = driftAngularSpeedCurve.evaluate(r) * driftAngularSpeed * kStep;
  if (driftDirection == Dir::Left) delta = -delta;

  const bool right = driftDirection == Dir::Right;
  if (right && carAngle < driftCarAngleEnd)
    OffsetCarAngular(std::min(delta, driftCarAngleEnd - carAngle));  // never past the end angle
  else if (!right && carAngle > driftCarAngleEnd)
    OffsetCarAngular(std::max(delta, driftCarAngleEnd - carAngle));
  else
    SetCarAngular(driftCarAngleEnd);
  driftInMaxAngle = r > 0.9f;

  if (steerDirection != driftDirection || currentSpeedKPH < driftMinSpeed) {
    SetState(State::DriftOver);
    driftOverAngle = carAngle;
  }
  lastDriftPos = trans->position();
  setSkidVolume();
}

void XCarController::swingBackStep() {
  carAngle = CalcCarAngle();
  carAngleABS = std::fabs(carAngle);
  const bool sameSide = (carAngle > 0 && driftOverAngle > 0) || (carAngle < 0 && driftOverAngle < 0);
  if (!sameSide) {
    SetState(State::Run);  // the body is back in line
    return;
  }
  updateDriftDis();
  totalNitro = std::min(totalNitro, XReadOnly::MAX_NITRO);

  const bool flick = (driftDirection == Dir::Right && steerValue < -0.0001f) ||
                     (driftDirection == Dir::Left && steerValue > 0.0001f);
  if (flick && carAngleABS > driftCarAngleMax * redriftAnglePercent) {
    SetState(State::Drift);
    return;
  }
  float theta =
      driftOverAngularSpeed * kStep * driftAngularSpeedCurve.evaluate(carAngleABS / driftCarAngleMax);
  if (carAngle > 0) theta = -theta;  // always toward straight
  rotateBody(theta);
  // The heading turns toward the body at the same time.
  turnHeading(-theta * (driftOverAntiSpeed / driftOverAngularSpeed));
  setSkidVolume();
  lastDriftPos = trans->position();
}

void XCarController::SetCarAngular(float angular) {
  const float d = angular - carAngle;
  if ((driftDirection == Dir::Left && d > 0) || (driftDirection == Dir::Right && d < 0)) return;
  rotateBody(d);
}

void XCarController::OffsetCarAngular(float deltaAngle) {
  if ((deltaAngle > 0 && driftDirection == Dir::Left) || (deltaAngle < 0 && driftDirection == Dir::Right))
    return;
  rotateBody(deltaAngle);
}

void XCarController::updateDriftDis() {
  const float d = glm::distance(lastDriftPos, trans->position());
  CarHudLink::current().totalDriftDis += d;
  curDriftDis += d;
  totalNitro += d * driftDistanceToNitro;
}
