/*
 * Keeps a camera rig behind a car by easing yaw, height and distance separately toward values
 * taken from the current mode's set. `start` finds the lens, the blur and the car, loads the saved
 * mode and snaps into place; from then on `update` eases the field of view and `lateUpdate` moves
 * the rig, both only while `live` holds. `curSet` and `curDis` link the parts: a mode change
 * replaces them and `follow` and `place` read them. Nitro events from the car arrive through one
 * subscription and drive the blur independently of the follow.
 */
#include "vehicle/car_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween.h"
#include "platform/core/assets.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "profile/local_db.h"

using sl::Quat;
using sl::Vec3;

sl::Ref<XCarCamera> XCarCamera::instance;

// ---- designer data -----------------------------------------------------------

namespace sl {
// One mode's set: an object whose members are CameraSet's fields, each checked.
template <>
struct FieldCodec<CameraSet> {
  static void read(const Json& j, CameraSet& s, FieldReader& r) {
    if (!j.is_object()) r.fail("expected an object with a mode's follow numbers");
    auto num = [&](const char* key, float& v, float lo, float hi) {
      auto it = j.find(key);
      // A missing key keeps the value the set already has, so designers need to write only the
      // numbers that differ.
      if (it == j.end()) return;
      if (!it->is_number()) r.fail(std::string(key) + ": expected a number");
      const float f = it->get<float>();
      if (!std::isfinite(f) || f < lo || f > hi)
        r.fail(std::string(key) + ": " + it->dump() + " is outside " + std::to_string(lo) + ".." +
               std::to_string(hi));
      v = f;
    };
    num("distance", s.distance, 0.5f, 100);
    num("height", s.height, -20, 50);
    num("heightOffset", s.heightOffset, -20, 50);
    num("heightFollowSpeed", s.heightFollowSpeed, 0, 100);
    num("rotationFollowSpeed", s.rotationFollowSpeed, 0, 100);
    num("minimumFOV", s.minimumFOV, 5, 150);
    num("maximumFOV", s.maximumFOV, 5, 150);
    num("nitro1Distance", s.nitro1Distance, 0.5f, 100);
    num("nitro1DisSpeed", s.nitro1DisSpeed, 0, 100);
    num("nitro2Distance", s.nitro2Distance, 0.5f, 100);
    num("nitro2DisSpeed", s.nitro2DisSpeed, 0, 100);
    // Checked after all keys are read, so a single number can fail against a default: a minimumFOV
    // of 60 alone is above the default maximum of 55. Equal values are allowed and give a fixed
    // lens.
    if (s.maximumFOV < s.minimumFOV) r.fail("maximumFOV is below minimumFOV");
  }
};
}  // namespace sl

void XCarCamera::readFields(sl::FieldReader& r) {
  r.field("car", car);
  r.field("cameraModeSet", cameraModeSet);
  if (cameraModeSet.size() > static_cast<size_t>(kModeCount))
    r.fail("cameraModeSet: at most " + std::to_string(kModeCount) + " sets, one per mode");
  r.field("blurMaxAmount", blurMaxAmount);
  r.field("blurFadeTime", blurFadeTime);
  // The finite test is needed because NaN compares false with both limits and would pass them.
  if (!std::isfinite(blurMaxAmount) || blurMaxAmount < 0 || blurMaxAmount > 1)
    r.fail("blurMaxAmount: must lie in 0..1");
  if (!std::isfinite(blurFadeTime) || blurFadeTime < 0 || blurFadeTime > 10)
    r.fail("blurFadeTime: must lie in 0..10 seconds");
  r.field("completeFx", completeFx);
}

// ---- life cycle ----------------------------------------------------------------

void XCarCamera::awake() {
  trans = &transform();
  instance = ref<XCarCamera>();
  context_ = &RaceContext::of(world());
  context_->setCamera(this);
  // The scene's audio rides on the camera, so it is heard where the player looks.
  if (sl::Assets::exists("templates/GameAudio.json")) {
    sl::SceneObject* audio = world().instantiate("GameAudio", trans);
    audio->transform().setLocalPosition(Vec3(0));
  }
}

void XCarCamera::start() {
  // Must come before `setCar`, which subscribes to the car's nitro only once this is set; a car
  // given earlier is just stored.
  started_ = true;
  if (sl::SceneObject* lens = object().find("SceneCamera")) {
    if (auto* c = lens->getComponent<sl::Camera>()) sceneCam = c->ref<sl::Camera>();
    if (auto* b = lens->getComponent<sl::RadialBlur>()) {
      radialBlur = b->ref<sl::RadialBlur>();
      // The blur has to begin disabled, because `startBlur` takes an enabled one as already
      // running.
      b->strength = 0;
      b->setEnabled(false);
    }
  }
  if (!sceneCam) sl::log::warn("XCarCamera '{}': no child \"SceneCamera\" with a camera", object().path());
  setCar(car ? car.get() : findPlayerCar());
  if (cameraModeSet.empty()) cameraModeSet.assign(kModeCount, CameraSet{});
  // Must precede `snap`, which reads the distance, height and lens range of `curSet`. A saved mode
  // outside the known ones becomes Mode1.
  updateModeSet(intToMode(LocalDB::camMode));
  snap();  // behind the car until the race moves the rig
}

void XCarCamera::onDestroy() {
  // Without this the car would keep calling into a destroyed camera.
  listenTo(nullptr);
  // Both registrations are cleared only if they still name this camera, so one that has since
  // taken over is left in place.
  if (context_ && &context_->camera() == this) context_->setCamera(nullptr);
  if (instance.get() == this) instance.reset();
}

// The race director's player car: the one car no AI drives.
XCarController* XCarCamera::findPlayerCar() const {
  std::vector<XCarController*> cars;
  for (sl::SceneObject* r : world().roots()) r->getComponentsInChildren(cars);
  for (XCarController* c : cars)
    if (!c->isAI) return c;
  return nullptr;
}

void XCarCamera::setCar(XCarController* c) {
  car = c ? c->ref<XCarController>() : sl::Ref<XCarController>();
  carRigid = c ? c->rigid : sl::Ref<sl::RigidBody>();
  // The car may not have filled its own `rigid` yet, so the body is then taken straight from its
  // object.
  if (c && !carRigid) {
    if (auto* body = c->object().getComponent<sl::RigidBody>()) carRigid = body->ref<sl::RigidBody>();
  }
  if (started_) listenTo(c);
}

// Never doubled: the old subscription goes first.
void XCarCamera::listenTo(XCarController* c) {
  // Removal goes through `listened_`, not `car`: `setCar` has already put the new car into `car`
  // by now. An id of 0 means no subscription.
  if (XCarController* old = listened_.get(); old && nosListener_) old->OnNosStateChanged.remove(nosListener_);
  nosListener_ = 0;
  listened_ = c ? c->ref<XCarController>() : sl::Ref<XCarController>();
  if (c) nosListener_ = c->OnNosStateChanged.add([this](NosState st) { OnNosStateChanged(st); });
}

// ---- modes ---------------------------------------------------------------------

XCarCamera::CameraMode XCarCamera::intToMode(int mode) {
  switch (mode) {
    case 1:
      return CameraMode::Mode2;
    case 2:
      return CameraMode::Mode3;
    default:
      return CameraMode::Mode1;
  }
}

void XCarCamera::updateModeSet(CameraMode mode) {
  curMode = mode;
  // Also guards the index below: with no sets, `size() - 1` would wrap around to a huge unsigned
  // number.
  if (cameraModeSet.empty()) cameraModeSet.assign(kModeCount, CameraSet{});
  // Designer data may hold fewer sets than modes: the last one stands in.
  const size_t i = std::min(static_cast<size_t>(mode), cameraModeSet.size() - 1);
  // With two sets, Mode3 (2) is held to index 1 and shares Mode2's numbers; with one set, all
  // modes use index 0.
  curSet = cameraModeSet[i];
  curMaxFOV = curSet.maximumFOV;
  curDis = curSet.distance;
}

void XCarCamera::changeCamMode() {
  // Wraps after the last mode: from Mode3, (2 + 1) % 3 gives 0, Mode1.
  updateModeSet(intToMode((static_cast<int>(curMode) + 1) % kModeCount));
  LocalDB::updateCamMode(static_cast<int>(curMode));
}

// ---- per frame -----------------------------------------------------------------

bool XCarCamera::live() const {
  // All three are needed by `follow`, which uses them unchecked. Before the race is ready the rig
  // must also stay free, since the start fly-bys tween the same transform.
  if (!car || !carRigid || !car->trans) return false;
  const RaceSwitches s = context_->hud().switches();
  return s.isReady && !s.gamePause;
}

float XCarCamera::targetFov(const CameraSet& set, float speed) {
  // The sign is dropped, so reversing widens the lens as well. With the defaults, 25 m/s gives
  // half the range, 50 + 5 * 0.5 = 52.5 degrees, and anything from 50 m/s on stays at 55.
  const float t = sl::clamp01(std::fabs(speed) / kFullFovSpeed);
  return set.minimumFOV + (set.maximumFOV - set.minimumFOV) * t;
}

namespace {
// Yaw of a direction, degrees (0 along +z, 90 along +x).
float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * sl::kRad2Deg; }

// Critically damped approach of `target` with the given smoothing time: no
// overshoot, no jerk when the target jumps.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  // The lower bound keeps a zero smoothing time from dividing by zero.
  const float omega = 2 / std::max(smoothTime, 1e-4f);
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

float XCarCamera::targetYaw(const Quat& carRotation, const Vec3& velocity, CarState state) {
  const Vec3 body = carRotation * sl::kForward;
  // Reversing, the camera stays behind the body, not behind the travel.
  if (state == CarState::Reverse) return yawOf(body);
  Quat heading = carRotation;
  // Only ground speed counts, and 4 (m/s)² means 2 m/s. Slower than that the direction of travel
  // is too unsteady to aim by, so the body's own heading is kept.
  if (velocity.x * velocity.x + velocity.z * velocity.z > kTravelSpeedSqr)
    heading = sl::lookRotation(velocity);
  // In a drift the body and the travel point apart; with the travel 40 degrees off the body on
  // flat ground, the camera aims about 12 degrees off it.
  if (state == CarState::Drift || state == CarState::DriftOver)
    heading = sl::slerp(carRotation, heading, kDriftAim);
  return yawOf(heading * sl::kForward);
}

void XCarCamera::distanceFor(const CameraSet& set, NosState st, float& distance, float& rate) {
  switch (st) {
    case NosState::Step1:
      distance = set.nitro1Distance, rate = set.nitro1DisSpeed;
      return;
    case NosState::Step2:
      distance = set.nitro2Distance, rate = set.nitro2DisSpeed;
      return;
    case NosState::None:
      distance = set.distance, rate = set.nitro1DisSpeed;
      return;
  }
}

void XCarCamera::update() {
  // The desktop's camera button, refused like the HUD's during a forced tutorial step.
  if (const sl::Input* in = sl::Input::current();
      in && in->keyDown(kModeKey) && !context_->guide().forceGuiding())
    changeCamMode();
  // The mode key above works even when this returns, so the view can be switched before the start
  // or during a pause.
  if (!live() || !sceneCam) return;
  const float target = targetFov(curSet, glm::length(carRigid->velocity()));
  sceneCam->fieldOfView =
      smoothDamp(sceneCam->fieldOfView, target, curFovVelocity, kFovSmoothTime, sl::Time::deltaTime());
}

// After every frame update, so the car is where its physics left it.
void XCarCamera::lateUpdate() {
  if (live()) follow(sl::Time::deltaTime());
}

void XCarCamera::follow(float dt) {
  const Quat carRotation = car->trans->rotation();
  const float aim = targetYaw(carRotation, carRigid->velocity(), car->drive.state);
  const float yawNow = yawOf(trans->forward());
  // `deltaAngle` takes the short way round, so going from 350 to 10 degrees turns by +20, not
  // -340. At the default rate of 2.5 and a step of 0.02 s, 5 % of that is covered, one degree. The
  // clamp stops a long frame from turning past the aim.
  const float yaw = yawNow + sl::deltaAngle(yawNow, aim) * sl::clamp01(curSet.rotationFollowSpeed * dt);
  const float carY = car->trans->position().y;
  // The height lags on its own, so bumps reach the picture softened; at the default rate 10 and
  // 0.02 s, a fifth of the gap closes.
  const float height = sl::lerp(trans->position().y, carY + curSet.height, curSet.heightFollowSpeed * dt);
  float distance = 0, rate = 0;
  distanceFor(curSet, car->drift.nitroState, distance, rate);
  // Easing here is what makes the rig drift back when nitro starts and close in when it ends,
  // instead of jumping.
  curDis = sl::lerp(curDis, distance, rate * dt);
  place(yaw, height);
}

// The rig `curDis` behind the car along `yaw`, at `height`, facing as the mode says.
void XCarCamera::place(float yaw, float height) {
  const float r = yaw * sl::kDeg2Rad;
  const Vec3 carPos = car->trans->position();
  // Yaw 0 looks along +z, so the rig goes to -z of the car; at 90 degrees it goes to -x. The y
  // taken from the car is replaced just below.
  Vec3 at = carPos - Vec3(std::sin(r), 0, std::cos(r)) * curDis;
  at.y = height;
  // The pitch is fixed here, so `heightOffset` has no effect in this mode.
  if (curMode == CameraMode::Mode3) {
    trans->setPositionAndRotation(at, sl::quatFromEuler(Vec3(kMode3Pitch, yaw, 0)));
    return;
  }
  const Vec3 look = carPos + Vec3(0, curSet.heightOffset, 0) - at;
  trans->setPositionAndRotation(at, sl::lookRotation(look));  // up is world up: no roll
}

void XCarCamera::snap() {
  // Needs only the car's transform, not a running race, so it also works at `start`, before `live`
  // holds.
  if (!car || !car->trans) return;
  const Vec3 body = car->trans->forward();
  float distance = 0, rate = 0;
  distanceFor(curSet, car->drift.nitroState, distance, rate);
  curDis = distance;
  // Aims by the body rather than the travel, as a car at rest has no direction of travel.
  place(yawOf(body), car->trans->position().y + curSet.height);
  if (sceneCam) {
    sceneCam->fieldOfView = targetFov(curSet, carRigid ? glm::length(carRigid->velocity()) : 0.f);
    // Leftover smoothing speed would carry the lens away from the width just set.
    curFovVelocity = 0;
  }
}

// ---- blur, shake and the finish ------------------------------------------------

void XCarCamera::OnNosStateChanged(NosState st) {
  if (st == NosState::None)
    stopBlur();
  else
    startBlur();
}

// From stage one into stage two the blur is already on: it is left running.
void XCarCamera::startBlur() {
  sl::RadialBlur* blur = radialBlur.get();
  // The profile's blur setting is read only here, so turning it off during nitro does not cut a
  // blur that is already on.
  if (!blur || blur->enabled() || !LocalDB::blurState) return;
  sl::tween::killAll(blur);
  blur->strength = 0;
  blur->setEnabled(true);
  sl::tween::floatTo(
      blur, [blur] { return blur->strength; }, [blur](float v) { blur->strength = v; }, blurMaxAmount,
      blurFadeTime);
}

void XCarCamera::stopBlur() {
  sl::RadialBlur* blur = radialBlur.get();
  // Nothing to fade when the blur never started, for instance because the setting is off.
  // Otherwise the component is disabled only after its strength reaches zero, so the picture does
  // not jump.
  if (!blur || !blur->enabled()) return;
  sl::tween::killAll(blur);
  sl::tween::floatTo(
      blur, [blur] { return blur->strength; }, [blur](float v) { blur->strength = v; }, 0, blurFadeTime)
      .onComplete([blur] { blur->setEnabled(false); });
}

void XCarCamera::shakeCam(const Vec3& shakePos, float shakeTime) {
  // The settings' shake switch: off, crashes leave the picture still.
  if (!LocalDB::shockState || !sceneCam) return;
  sl::Transform& lens = sceneCam->transform();
  // A shake cut short can leave the lens off centre; the new one's completion puts it back. This
  // relies on the lens resting at the rig's local origin, so any other mounting offset would be
  // lost after the first crash.
  sl::tween::killAll(lens);
  sl::tween::shakePosition(lens, shakeTime, shakePos).onComplete([&lens] { lens.setLocalPosition(Vec3(0)); });
}

void XCarCamera::showCompleteFx() { context_->hud().showCompleteFx(completeFx); }
