// The car's sounds, lights and effects as the drive model calls them: the
// engine note, brake and front lights, drift and start smoke, the exhaust
// flame, and the one-shot sounds the player's car starts.
#include <algorithm>
#include <cmath>

#include "core/global/xglobal.h"
#include "platform/audio/audio.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_suspension.h"

using State = XCarController::CarState;

namespace {
constexpr float kEngineVolume = 0.85f;
// Multiplied by the fixed step in Sound to give the share of the remaining gap closed per step: a
// 0.02 s step would close 5 * 0.02 = 0.1 of it.
constexpr float kEngineFollow = 5;        // per second
constexpr float kRunFireTime = 0.5f;      // s an exhaust burst shows
constexpr float kFrontLightBlink = 0.2f;  // s per front-light toggle
constexpr float kSmokeMinShare = 0.1f;    // of the drift angle before smoke shows
constexpr float kSoundMinDistance = 5;    // m

// Builds a smoke emitter in code, for wheels where createDriftSmoke gets none from the template.
// It is left stopped, so that nothing shows until showSmokeFx plays it.
sl::ParticleSystem* makeSmoke(sl::SceneObject& parent, float wheelRadius) {
  sl::SceneObject* o = parent.world().createObject("DriftSmoke", &parent.transform());
  o->transform().setLocalPosition(sl::Vec3(0, -wheelRadius, 0));
  auto* ps = o->addComponent<sl::ParticleSystem>();
  ps->maxParticles = 96;
  ps->emissionRate = 55;
  ps->playOnAwake = false;
  ps->lifetime = {0.9f, 1.6f};
  ps->speed = {1, 2.5f};
  ps->size = {0.35f, 0.6f};
  ps->sizeStart = 1;
  ps->sizeEnd = 5;
  ps->coneAngle = 30;
  ps->radius = 0.2f;
  ps->gravity = {0, 1.4f, 0};
  ps->drag = 1.2f;
  ps->colorStart = {0.86f, 0.86f, 0.88f, 0.42f};
  ps->colorEnd = {0.8f, 0.8f, 0.82f, 0};
  ps->stop();
  return ps;
}

// Particles are not lit: smoke takes the scene's light from its sky, so it
// does not glow at night.
void tintByScene(sl::ParticleSystem& ps, const sl::World& world) {
  const auto* env = world.findComponent<sl::SceneEnvironment>();
  if (!env) return;
  const sl::Color& a = env->settings.ambientSky;
  // A weighted brightness of the sky colour, scaled up and capped at 1. A grey sky of 0.5 gives
  // 0.8, and from 0.625 upward the smoke keeps its full colour. The factor is multiplied into the
  // stored colours, so a second call on the same emitter would darken it again; alpha is left
  // alone.
  const float light = sl::clamp01((0.3f * a.r + 0.59f * a.g + 0.11f * a.b) * 1.6f);
  for (sl::Color* c : {&ps.colorStart, &ps.colorEnd}) {
    c->r *= light;
    c->g *= light;
    c->b *= light;
  }
}
}  // namespace

void XCarController::createSounds() {
  struct Spec {
    sl::Ref<sl::AudioSource>* source;
    const std::shared_ptr<sl::AudioClip>* clip;
    float volume;
    bool loop, playNow;
  };
  // The engine loop runs from the start at volume 0 and Sound fades it in. The skid loop gets its
  // volume from setSkidVolume, and playOnce overwrites the volume of whatever it plays.
  const Spec specs[] = {{&fx.engineSound, &engineClip, 0, true, true},
                        {&fx.skidSound, &skidClip, 0, true, false},
                        {&fx.impactSound, &impactClip, 1, false, false},
                        {&fx.jet1Sound, &jet1Clip, 1, false, false},
                        {&fx.jet2Sound, &jet2Clip, 1, false, false},
                        {&fx.touchGroundSound, &touchGroundClip, 1, false, false},
                        {&fx.nitroStopSound, &jetStopClip, 1, false, false}};
  for (const Spec& s : specs) {
    // Without a clip no source is made and the reference stays empty, which is why the functions
    // below test it before use.
    if (!*s.clip) continue;
    auto* src = object().addComponent<sl::AudioSource>();
    src->clip = *s.clip;
    src->volume = s.volume;
    src->loop = s.loop;
    src->spatialBlend = 1;
    src->minDistance = kSoundMinDistance;
    if (s.playNow) src->play();
    *s.source = src->ref<sl::AudioSource>();
  }
}

void XCarController::createDriftSmoke() {
  // Paired by index with the suspensions below, so both arrays must keep the same wheel order.
  sl::Ref<sl::ParticleSystem>* slots[] = {&fx.fxDriftFL, &fx.fxDriftFR, &fx.fxDriftRL, &fx.fxDriftRR};
  XWheelSuspension* susp[] = {suspensionFL.get(), suspensionFR.get(), suspensionRL.get(), suspensionRR.get()};
  // The template is optional: with no prefabs, an empty entry, a DataError or an instance without
  // a particle system, ps stays null and makeSmoke steps in. drive.wheelRadius must be set before
  // this runs, as both paths use it to lower the emitter.
  const XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  for (int i = 0; i < 4; ++i) {
    if (!susp[i]) continue;
    sl::SceneObject& parent = susp[i]->object();
    sl::ParticleSystem* ps = nullptr;
    if (prefabs && !prefabs->fxDriftSmoke.empty()) {
      try {
        sl::SceneObject* o = world().instantiate(prefabs->fxDriftSmoke, &parent.transform());
        o->transform().setLocalPosition(sl::Vec3(0, -drive.wheelRadius, 0));
        ps = o->getComponentInChildren<sl::ParticleSystem>(true);
      } catch (const sl::DataError& e) {
        sl::log::warn("drift smoke template: {}", e.what());
      }
    }
    if (!ps) ps = makeSmoke(parent, drive.wheelRadius);
    tintByScene(*ps, world());
    *slots[i] = ps->ref<sl::ParticleSystem>();
  }
}

void XCarController::Sound() {
  sl::AudioSource* engine = fx.engineSound.get();
  if (!engine) return;
  const float t = kEngineFollow * sl::Time::fixedDeltaTime();
  const float volume = sl::lerp(engine->volume, kEngineVolume, t);
  const float T = topSpeed();
  // The target pitch runs from 1 at rest to 2 at top speed, so half of top speed aims at 1.5.
  // Reverse has a negative speed and clamps to 1. topSpeed() includes the nitro bonus, so the same
  // speed aims at a lower pitch while that bonus is up.
  engine->pitch = sl::lerp(engine->pitch, 1 + sl::clamp01(T > 0 ? drive.currentSpeed / T : 0.f), t);
  // Capped after the blend, so turning the sound down takes effect on the next step, while turning
  // it up fades in.
  engine->volume = std::min(volume, context().audio().soundVolume());
}

void XCarController::Lighting() {
  if (brakeLightL && brakeLightL->activeSelf() != drive.braking) brakeLightL->setActive(drive.braking);
  if (brakeLightR && brakeLightR->activeSelf() != drive.braking) brakeLightR->setActive(drive.braking);
}

void XCarController::Fx() {
  const bool drifting = drive.state == State::Drift || drive.state == State::DriftOver;
  // With the default 30 degree drift angle, smoke needs more than 3 degrees between body and
  // heading.
  if (drifting && drive.carAngleABS / drift.driftCarAngleMax > kSmokeMinShare) {
    showSmokeFx();
    return;
  }
  // Without this return, the loop below would stop the emitters that startSmokeRoutine keeps
  // playing.
  if (fx.firstStartSmokeTime > 0) return;  // the start smoke is running
  for (auto* ps : {fx.fxDriftFL.get(), fx.fxDriftFR.get(), fx.fxDriftRL.get(), fx.fxDriftRR.get()})
    if (ps && ps->isPlaying()) ps->stop();
}

void XCarController::showSmokeFx() {
  sl::Vec3 v = rigid ? rigid->velocity() : sl::Vec3(0);
  const float len = glm::length(v);
  // Smoke trails against the motion. Near standstill the velocity has no usable direction and
  // dividing by its length could divide by zero, so the car's own backward direction is used.
  const sl::Vec3 back = len > 0.01f ? -v / len : -trans->forward();
  for (auto* ps : {fx.fxDriftFL.get(), fx.fxDriftFR.get(), fx.fxDriftRL.get(), fx.fxDriftRR.get()}) {
    if (!ps) continue;
    ps->transform().setRotation(sl::lookRotation(back));
    if (!ps->isPlaying()) ps->play();
  }
}

void XCarController::showStartSmoke() { startRoutine(startSmokeRoutine()); }

// Counts firstStartSmokeTime down once per physics step, so the time must be set above 0 first; at
// its default of -1 the loop ends at once. It does not stop the emitters itself: once the time is
// used up, Fx does.
sl::Routine XCarController::startSmokeRoutine() {
  while (fx.firstStartSmokeTime > 0) {
    fx.firstStartSmokeTime -= sl::Time::fixedDeltaTime();
    showSmokeFx();
    co_await sl::NextPhysicsStep{};
  }
}

void XCarController::drawRunFire(bool show) {
  if (fxRunNitro.empty()) return;
  // The first flame stands for the whole set. A call during a burst neither restarts nor lengthens
  // it.
  if (show && fxRunNitro.front() && fxRunNitro.front()->activeSelf()) return;  // a burst is showing
  for (size_t i = fxRunNitro.size(); i-- > 0;)
    if (fxRunNitro[i]) fxRunNitro[i]->setActive(show);
  if (show && isActiveAndEnabled()) {
    // Hiding the flames leaves their timer running. If a burst is hidden at 0.2 s and a new one
    // starts at 0.3 s, the old timer would end the new one at 0.5 s, after only 0.2 s.
    if (runFireTimer_) stopRoutine(runFireTimer_);
    runFireTimer_ = startRoutine(runFireRoutine());
  }
}

sl::Routine XCarController::runFireRoutine() {
  co_await sl::WaitSeconds{kRunFireTime};
  // Cleared because this routine is ending, so the next burst does not try to stop a finished one.
  runFireTimer_ = 0;
  drawRunFire(false);
}

void XCarController::resetFLFlashState(bool flash) {
  fx.flFlashing = flash;
  if (frontLightL) frontLightL->setActive(flash);
  if (frontLightR) frontLightR->setActive(flash);
  fx.flashFLInterval = 0;
}

void XCarController::flashFrontLight() {
  // Counts frame time, so it belongs in the per-frame update. The excess over the interval is
  // dropped, so a blink phase lasts slightly more than 0.2 s.
  fx.flashFLInterval += sl::Time::deltaTime();
  if (fx.flashFLInterval <= kFrontLightBlink) return;
  fx.flashFLInterval = 0;
  const bool on = frontLightL && frontLightL->activeSelf();
  if (frontLightL) frontLightL->setActive(!on);
  if (frontLightR) frontLightR->setActive(!on);
}

void XCarController::setSkidVolume() {
  sl::AudioSource* skid = fx.skidSound.get();
  if (!skid) return;
  // Loudness follows the body angle: 15 of 30 degrees at a sound volume of 0.8 gives 0.4. Angles
  // past the maximum get no louder.
  skid->volume =
      sl::clamp01(std::fabs(drive.carAngle) / drift.driftCarAngleMax) * context().audio().soundVolume();
}

void XCarController::startSkidSound() {
  // A flick from a swing-back enters the drift again with the loop still sounding; the check keeps
  // it from being restarted.
  if (sl::AudioSource* s = fx.skidSound.get(); s && !s->isPlaying()) s->play();
}

void XCarController::stopSkidSound() {
  if (sl::AudioSource* s = fx.skidSound.get(); s && s->isPlaying()) s->stop();
}

void XCarController::playOnce(const sl::Ref<sl::AudioSource>& source) {
  if (sl::AudioSource* s = source.get()) {
    // The volume is read at each start, so a changed setting reaches a one-shot the next time it
    // plays.
    s->volume = std::min(1.f, context().audio().soundVolume());
    s->play();
  }
}

void XCarController::stopSound(const sl::Ref<sl::AudioSource>& source) {
  if (sl::AudioSource* s = source.get(); s && s->isPlaying()) s->stop();
}
