// Contacts, air time, recovery and flashing of XCarController: barrier and
// car contacts, take-off, flight and landing, the four recovery checks (fallen
// through, too long in the air, turned over, pinned against a wall), the reset
// onto the road spline, the two-second blink and the safe-drive bonus.
#include <algorithm>
#include <cmath>

#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/wheel_suspension.h"

using State = XCarController::CarState;
using sl::Vec3;

namespace {

// Glancing barrier hits: above this angle between the car's nose and the
// wall's normal the car is turned along the wall; from 200 km/h on it takes 35°.
constexpr float kGlanceAngleSlow = 25, kGlanceAngleFast = 35;  // degrees
constexpr float kGlanceSpeedKPH = 200;
constexpr float kWallTurnShare = 0.05f;  // of the angle to the wall, per contact step
constexpr float kPlayerWallSpeedShare = 0.9f;
// The square root is about 7.1 m/s, compared with the contact's relative speed; squared to spare a
// root per step.
constexpr float kPinnedRelSpeedSq = 50;  // (m/s)²: below this the car is pinned
constexpr int kPinnedResetSteps = 30;
constexpr float kLandingPitch = -2;       // degrees: nose a little up after a landing or wall hit
constexpr float kFlightPitch = -7;        // degrees the nose seeks in the air
constexpr float kFlightPitchRate = 10;    // per second, times the pitch error
constexpr float kAirNitroPerSecond = 10;  // tank units
constexpr float kFallMargin = 1;          // metres below the lowest road
constexpr float kResetLift = 0.1f;        // metres above the spline
constexpr float kResetSpeedShare = 0.5f;  // of the top speed
constexpr float kWearPerHit = 0.1f;
constexpr float kSafeDriveNitro = 20;  // tank units
constexpr float kCarHitMinSpeed = 10;  // m/s taken off or added by a car hit
constexpr float kObstacleHitPlayer = 0.1f, kObstacleHitAI = 0.7f;
constexpr float kObstacleVanishDelay = 1.5f;  // s
constexpr float kVoiceCooldown = 5;           // s
constexpr float kSpinDamping = 0.1f;
const Vec3 kHitShake{0.1f, 0.1f, 0};
constexpr float kHitShakeTime = 0.2f;

// Brings an angle such as 358 to -2, so that pitches can be compared with the negative limits
// above; negative is nose up.
float signedPitch(const sl::Transform& t) { return sl::deltaAngle(0, t.eulerAngles().x); }

bool isWall(const sl::Collision& c) { return c.object && c.object->compareTag(XReadOnly::ROAD_SIDE_FLAG); }

// The wall's normal pointing from the car into the wall.
Vec3 intoWall(const sl::Collision& c) { return c.contactCount > 0 ? -c.contacts[0].normal : Vec3(0); }

// The hit object may be the car itself or a direct child carrying a collider; deeper nesting is
// not searched and gives null.
XCarController* carOf(sl::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* c = o->getComponent<XCarController>()) return c;
  return o->parent() ? o->parent()->getComponent<XCarController>() : nullptr;
}

}  // namespace

// ---- recovery checks ------------------------------------------------------------

void XCarController::CheckException() {
  const float dt = sl::Time::fixedDeltaTime();
  XRoadSystem* road = roadSystem ? roadSystem.get() : context().road();
  // Without a road the limit falls back to height 0. With a lowest point of -3, the car is reset
  // below -4.
  const float lowest = road ? road->lowestBounds.min.y : 0.f;
  if (trans->position().y < lowest - kFallMargin) {
    if (isPlayer()) sl::log::info("Drop into the Earth");
    resetCar();
    return;
  }
  // One wheel on the ground is enough to count as landed.
  bool touching = false;
  for (auto* s : {suspensionFL.get(), suspensionFR.get(), suspensionRL.get(), suspensionRR.get()})
    if (s && s->isTouchGround) touching = true;
  CarHudLink& hud = context().hud();
  if (touching && contact.floating) {
    if (isPlayer()) playOnce(fx.touchGroundSound);
    contact.floating = false;
    SetState(State::Run);
    hud.totalFlyTime += contact.curFlyTime;
    contact.curFlyTime = 0;
    if (isPlayer()) hud.resetTip(TipType::FlyTime, false);
    Vec3 e = trans->eulerAngles();
    // Roll is removed and the nose held at -2 or higher: landing at +10 becomes -2, while -8
    // stays.
    trans->setEulerAngles({std::min(signedPitch(*trans), kLandingPitch), e.y, 0});
    if (rigid) rigid->setAngularVelocity(Vec3(0));
  } else if (!touching && contact.floating) {
    // Taken from the take-off stamp rather than summed up, so it does not gather rounding errors.
    contact.curFlyTime = sl::Time::time() - contact.floatStartTime;
    addNitro(kAirNitroPerSecond * dt, ItemType::None);
    if (contact.curFlyTime > contact.maxFloatTime) {
      if (isPlayer()) sl::log::info("Float overtime {}", contact.maxFloatTime);
      resetCar();
      return;
    }
    if (isPlayer()) hud.updateFlyTime(contact.curFlyTime);
    // The signed error to -7 degrees, closed in proportion: from a pitch of +3 it is -10, and with
    // a step of 0.02 s the car turns by -2 degrees. The spin is zeroed afterwards so that physics
    // does not work against this.
    float d = sl::deltaAngle(signedPitch(*trans), kFlightPitch);
    trans->rotate(sl::kRight, d * dt * kFlightPitchRate, sl::Space::Self);
    if (rigid) rigid->setAngularVelocity(Vec3(0));
  } else if (!touching) {
    contact.floating = true;
    contact.floatStartTime = sl::Time::time();
    if (isPlayer()) hud.resetTip(TipType::FlyTime, true);
  }
  // Airborne cars leave the driving states until the landing sets Run again. A drifting car is
  // first turned to its direction of travel, so it does not fly sideways; since the state is then
  // Empty, this happens once per flight.
  if (contact.floating) {
    if (drive.state == State::Drift || drive.state == State::DriftOver) {
      trans->setRotation(sl::lookRotation(drive.runningForward, trans->up()));
      SetState(State::Empty);
    } else if (drive.state == State::Run || drive.state == State::Reverse) {
      SetState(State::Empty);
    }
  }
  if (sl::angleBetween(trans->up(), sl::kUp) > contact.maxUpAngle) {
    if (isPlayer()) sl::log::info("Up angle is too large, Reset Now");
    resetCar();
  }
}

// Puts the car back upright on the road at the nearest spline position and restarts it at about
// half its top speed, blinking. Clearing `floating` first ends the flight, so the old take-off
// time cannot trigger another overtime reset. With no road the car stays where it is, but the
// speed, nitro and brake are still reset.
void XCarController::resetCar() {
  contact.floating = false;
  flashCar(true);
  if (XRoadSystem* road = roadSystem ? roadSystem.get() : context().road()) {
    float t = road->getPassedTimeOnSpline(trans->position());
    float yaw = sl::eulerFromQuat(road->getRotationOnSpline(t)).y;
    // The spline's rotation follows its own direction, so a race run the other way needs the car
    // turned round.
    if (road->antiClockwise) yaw += 180;
    trans->setPositionAndRotation(road->getPositionOnSpline(t) + Vec3(0, kResetLift, 0),
                                  sl::quatFromEuler({0, yaw, 0}));
  }
  setNitroState(NosState::None, true);
  if (XAICar* driver = aiCar.get()) context().aiDriver().resetPos(*driver);
  if (rigid) {
    const int k = world().random().range(-15, 15);  // km/h, -15..14
    // With a top speed of 60 m/s this gives 30 m/s plus -15 to 14 km/h, roughly 25.8 to 33.9 m/s,
    // so cars reset together do not all move off at one speed.
    rigid->setVelocity(drive.runningForward *
                       (drive.originTopSpeed_ * kResetSpeedShare + k * XReadOnly::Kph2Mps));
    rigid->setAngularVelocity(Vec3(0));
  }
  // A brake still held from before the reset would slow the restarted car at once.
  if (inputBrake) {
    inputBrake->inputValue = 0;
    inputBrake->pressed = false;
  }
  drive.braking = false;
}

void XCarController::resetRigidVelocityY() {
  if (!rigid) return;
  // Presses a rising or level car gently downward so that contacts do not lift it; one already
  // falling keeps its speed.
  Vec3 v = rigid->velocity();
  if (v.y >= 0) {
    v.y = -1;
    rigid->setVelocity(v);
  }
}

// ---- flashing -----------------------------------------------------------------

void XCarController::flashCar(bool flashState) {
  contact.flashing = flashState;
  contact.flashTime = XReadOnly::FLASH_TIME;
  contact.flashInterval = XReadOnly::FLASH_INTERVAL;
  // A blink begins with the car hidden, and ending one leaves everything visible.
  updateRenderState(!flashState);
  const int flashLayer = sl::Layers::nameToLayer(XReadOnly::CAR_FLASH_LAYER);
  // If the flash layer is not defined, its index is negative and the car keeps its normal layer:
  // it blinks but still collides.
  const int layer = flashState && flashLayer >= 0 ? flashLayer : contact.carNormalLayer;
  if (BodyMeshes) BodyMeshes->setLayer(layer);
  // The colliders decide what the car touches: on "Flash" other cars pass through.
  for (const sl::Ref<sl::SceneObject>& o : contact.carColliders)
    if (o) o->setLayer(layer);
}

// Runs two countdowns: the total time, whose end restores the car through `flashCar(false)`, and
// the interval, which toggles visibility each time it runs out.
void XCarController::flashStep() {
  const float dt = sl::Time::fixedDeltaTime();
  contact.flashTime -= dt;
  if (contact.flashTime < 0) {
    flashCar(false);
    return;
  }
  contact.flashInterval -= dt;
  if (contact.flashInterval < 0) {
    contact.flashInterval = XReadOnly::FLASH_INTERVAL;
    const std::vector<sl::Ref<sl::Component>>& renders = contact.carAllRenders;
    // The first renderer speaks for all of them, since `updateRenderState` switches the whole list
    // together.
    const bool on = !renders.empty() && renders.front() && renders.front()->enabled();
    updateRenderState(!on);
  }
}

void XCarController::updateRenderState(bool st) {
  for (size_t i = contact.carAllRenders.size(); i-- > 0;)
    if (sl::Component* r = contact.carAllRenders[i].get()) r->setEnabled(st);
}

namespace {
// The component that draws `o`, if any: a mesh, a light sprite, particles
// or the blob shadow.
sl::Component* rendererOf(sl::SceneObject& o) {
  // The first match wins, so an object adds at most one entry even if it has several of these
  // components.
  if (auto* m = o.getComponent<sl::MeshRenderer>()) return m;
  if (auto* l = o.getComponent<sl::LightSprite>()) return l;
  if (auto* p = o.getComponent<sl::ParticleSystem>()) return p;
  return o.getComponent<sl::BlobShadow>();
}
}  // namespace

// Walks the whole subtree and appends without clearing, so running it again on the same tree would
// list its renderers twice.
void XCarController::checkRenders(sl::SceneObject& o) {
  if (sl::Component* r = rendererOf(o)) contact.carAllRenders.push_back(r->selfRef());
  const auto& children = o.transform().children();
  for (size_t i = children.size(); i-- > 0;) checkRenders(children[i]->object());
}

void XCarController::findColliders(sl::SceneObject& o) {
  // `carNormalLayer` must be set before this runs. Colliders on other layers are left out on
  // purpose, because `flashCar` would otherwise move them onto the car's layer when a blink ends.
  if (o.layer() == contact.carNormalLayer && o.getComponent<sl::Collider>())
    contact.carColliders.push_back(o.ref());
  for (sl::Transform* c : o.transform().children()) findColliders(c->object());
}

// ---- safe drive -----------------------------------------------------------------

void XCarController::safeDriveStep() {
  if (!isPlayer()) return;
  contact.safeDriveTime += sl::Time::fixedDeltaTime();
  // The time has to exceed the limit, and starting again from zero lets the bonus repeat. Wall and
  // car contacts also zero it, so the stretch must be free of them.
  if (contact.safeDriveTime <= XReadOnly::SAFE_DRIVE_TIME) return;
  contact.safeDriveTime = 0;
  CarHudLink& hud = context().hud();
  hud.safeDriveCount += 1;
  hud.resetTip(TipType::SafeDrive, true);
  addNitro(kSafeDriveNitro, ItemType::None);
}

// ---- contacts -------------------------------------------------------------------

void XCarController::limitPlayerPitch() {
  if (!isPlayer()) return;
  float p = signedPitch(*trans);
  // Only a nose lower than -2 degrees is corrected: +5 becomes -2, while -6 is kept. Yaw and roll
  // are untouched.
  if (p > kLandingPitch) {
    Vec3 e = trans->eulerAngles();
    trans->setEulerAngles({kLandingPitch, e.y, e.z});
  }
}

// Turns the nose 5 % of the way toward the wall's direction (whichever way
// along the wall is closer to where the car points).
void XCarController::turnAlongWall(const Vec3& n) {
  // For a wall on the right, n is +x and s is +z. A nose turned 20 degrees into the wall is 20
  // from s and 160 from -s, so it turns by -1 degree, to 19. A contact list that is empty gives a
  // zero normal and ends at the check below.
  Vec3 s = glm::cross(n, sl::kUp);
  if (sl::sqrMagnitude(s) < 1e-8f) return;  // a floor or ceiling contact has no wall direction
  Vec3 fwd = trans->forward();
  float toS = sl::angleBetween(fwd, s), toMinusS = sl::angleBetween(fwd, -s);
  float turn = toS < toMinusS ? -kWallTurnShare * toS : kWallTurnShare * toMinusS;
  trans->rotate(sl::kUp, turn, sl::Space::Self);
}

void XCarController::playCrashVoice() {
  // The flag stops a series of contacts from stacking voice lines; the delayed routine below
  // clears it after five seconds.
  if (!isPlayer() || contact.collisionSoundPlaying) return;
  contact.collisionSoundPlaying = true;
  startRoutine(DelayInvoke::start([this] { contact.collisionSoundPlaying = false; }, kVoiceCooldown));
  // Values run from 0 to 99, so the first two lines have a quarter of the chances each and the
  // last has half.
  int r = world().random().range(0, 100);
  const char* line = r < 25   ? "voice_crash_no_good"
                     : r < 50 ? "voice_crash_thatisgonnahur"
                              : "voice_crash_wipe_our";
  context().audio().playSound(line);
}

// Handles a first contact with a wall or with an object on the cars' normal layer, and ignores the
// rest. Blinking cars sit on the flash layer and so fall among the ignored. Both handled kinds end
// in the shared tail: damped spin, impact effect and voice.
void XCarController::onCollisionEnter(const sl::Collision& c) {
  if (!rigid || !c.object) return;
  CarHudLink& hud = context().hud();
  if (isWall(c)) {
    Vec3 n = intoWall(c);
    // 0 means head-on and 90 means running along the wall.
    float a = sl::angleBetween(n, trans->forward());
    // A hit at 30 degrees is turned along the wall at 150 km/h but not at 250. At exactly 200 both
    // tests apply, so the lower angle is enough.
    bool glancing = (a > kGlanceAngleSlow && drive.currentSpeedKPH <= kGlanceSpeedKPH) ||
                    (a > kGlanceAngleFast && drive.currentSpeedKPH >= kGlanceSpeedKPH);
    if (glancing) {
      turnAlongWall(n);
      drive.runningForward = trans->forward();
      // The sine keeps the share of speed that runs along the wall: 30 m/s at 70 degrees leaves
      // 28.2 m/s, and the player's further cut makes that about 25.4.
      Vec3 v = drive.runningForward * drive.currentSpeed * std::sin(a * sl::kDeg2Rad);
      if (isPlayer()) {
        v *= kPlayerWallSpeedShare;
        limitPlayerPitch();
      }
      // Gives the car a slight downward speed so that the wall does not throw it up.
      if (v.y >= 0) v.y = -0.5f;
      rigid->setVelocity(v);
    }
    if (isPlayer()) {
      contact.safeDriveTime = 0;
      playOnce(fx.impactSound);
      // Hits after the finish no longer add wear.
      if (!context().hud().switches().levelComplete) hud.reduceMaintainNum += kWearPerHit;
    }
    if (drive.state == State::Drift) {
      // A hit breaks off a drift, and the angle the car had at that moment is stored for the
      // drift's ending.
      SetState(State::DriftOver);
      drift.driftOverAngle = drive.carAngle;
    }
  } else if (c.object->layer() != contact.carNormalLayer) {
    return;
  } else {
    Vec3 v = rigid->velocity() + c.relativeVelocity;
    if (v.y >= 0) v.y -= 0.5f;
    rigid->setVelocity(v);
    XCarController* other = carOf(c.object);
    if (other) {
      // Even a light touch counts as 10 m/s, so a contact at 4 m/s still has a clear effect.
      float m = std::max(glm::length(c.relativeVelocity), kCarHitMinSpeed);
      Vec3 p = trans->inverseTransformPoint(other->trans->position());
      // In this car's own frame, a car ahead costs speed and one behind pushes it forward; within
      // a metre either way they are side by side and the speed stays.
      if (p.z > 1) drive.currentSpeed -= m;
      if (p.z < -1) drive.currentSpeed += m;
      // Running into an obstacle car leaves the player a tenth of the speed and an AI car 70 %,
      // for both the drive speed and the body, which must stay in step.
      if (other->isObstacleCar()) {
        float f = isPlayer() ? kObstacleHitPlayer : kObstacleHitAI;
        drive.currentSpeed *= f;
        rigid->setVelocity(rigid->velocity() * f);
      }
    }
    if (drive.state == State::Drift) {
      SetState(State::DriftOver);
      drift.driftOverAngle = drive.carAngle;
    }
    if (isPlayer()) {
      contact.safeDriveTime = 0;
      playOnce(fx.impactSound);
      if (!context().hud().switches().levelComplete) hud.reduceMaintainNum += kWearPerHit;
      context().camera().shakeCam(kHitShake, kHitShakeTime);
    }
    // The same hit from the obstacle car's side: it starts to blink, slows the car it met, and is
    // handed to the AI driver for a reset 1.5 s later, once the crash has been seen.
    if (isAI && isObstacleCar()) {
      flashCar(true);
      if (other) {
        float f = other->isPlayer() ? kObstacleHitPlayer : kObstacleHitAI;
        other->drive.currentSpeed *= f;
        if (other->rigid) other->rigid->setVelocity(other->rigid->velocity() * f);
      }
      startRoutine(DelayInvoke::start(
          [this] {
            // The driver is looked up when the delay ends, as it may be gone by then.
            if (XAICar* driver = aiCar.get()) context().aiDriver().resetObstacleCar(*driver, false);
          },
          kObstacleVanishDelay));
    }
  }
  rigid->setAngularVelocity(rigid->angularVelocity() * kSpinDamping);
  if (c.contactCount > 0 && XGamePrefabs::instance && !XGamePrefabs::instance->fxImpact.empty()) {
    // A relative velocity near zero cannot be normalised, so the effect then faces the way the car
    // does.
    Vec3 dir =
        glm::length(c.relativeVelocity) > 1e-4f ? glm::normalize(c.relativeVelocity) : trans->forward();
    if (sl::SceneObject* fx = world().instantiate(XGamePrefabs::instance->fxImpact))
      fx->transform().setPositionAndRotation(c.contacts[0].point, sl::lookRotation(dir));
  }
  playCrashVoice();
}

// Runs for as long as the contact lasts and keeps the car sliding along a wall without climbing or
// spinning. It also counts the slow wall contacts that mean the car is stuck.
void XCarController::onCollisionStay(const sl::Collision& c) {
  if (!rigid || !c.object) return;
  if (isWall(c)) {
    if (isPlayer()) contact.safeDriveTime = 0;
    if (c.contactCount > 0) {
      // The contact point in the car's own frame tells the side: positive x is the right, so the
      // right steering input is damped.
      bool right = trans->inverseTransformPoint(c.contacts[0].point).x > 0;
      const sl::Ref<XCarInput>& steer = right ? inputSteerR : inputSteerL;
      if (steer) steer->inputValue *= 0.1f;  // steering into the wall is damped
    }
    turnAlongWall(intoWall(c));
    drive.runningForward = trans->forward();
    // Turns the velocity to the new nose direction at unchanged speed, so that the car slides
    // along the wall instead of pushing into it.
    rigid->setVelocity(drive.runningForward * glm::length(rigid->velocity()));
    limitPlayerPitch();
    resetRigidVelocityY();
    rigid->setAngularVelocity(Vec3(0));
    if (sl::sqrMagnitude(c.relativeVelocity) < kPinnedRelSpeedSq) {
      // Slow contact steps add up and a faster one clears them; the thirtieth resets the car.
      // Nitro is cut on the first slow step, so it is not burnt against the wall.
      contact.stayHitRoadSideCount += 1;
      if (drift.nitroState != NosState::None) {
        setNitroState(NosState::None, false);
        if (isPlayer()) playOnce(fx.nitroStopSound);
      }
      if (contact.stayHitRoadSideCount >= kPinnedResetSteps) {
        // Cleared before the reset so that the next time against a wall gets its full thirty
        // steps.
        contact.stayHitRoadSideCount = 0;
        resetCar();
        if (isPlayer()) sl::log::info("blockCount > 30, ResetCar");
      }
    } else {
      contact.stayHitRoadSideCount = 0;
    }
  } else if (c.object->layer() == contact.carNormalLayer) {
    if (isPlayer()) contact.safeDriveTime = 0;
    resetRigidVelocityY();
    rigid->setAngularVelocity(rigid->angularVelocity() * kSpinDamping);
  }
}

void XCarController::onCollisionExit(const sl::Collision&) {
  // A drift is left to finish through its own states; otherwise the car returns to Run and loses
  // the spin the contact gave it.
  if (drive.state == State::Drift || drive.state == State::DriftOver) return;
  SetState(State::Run);
  if (rigid) rigid->setAngularVelocity(Vec3(0));
}
