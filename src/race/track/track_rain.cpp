#include "race/track/track_rain.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "race/track/track_textures.h"

namespace {

constexpr int kMostDrops = 1400;     // streaks alive in a downpour
constexpr float kAbove = 11;         // metres above the camera the drops start
constexpr float kAhead = 9;          // metres ahead of it: most of them fall in view
constexpr float kVolumeRadius = 20;  // metres around that point

}  // namespace

void XTrackRain::setup(float strength) {
  strength = std::clamp(strength, 0.f, 1.f);
  // The emitter's +z points down: the drops fall along it.
  transform().setRotation(sl::quatFromEuler({90, 0, 0}));
  rain_ = object().addComponent<sl::ParticleSystem>();
  rain_->maxParticles = std::max(1, static_cast<int>(kMostDrops * strength));
  rain_->emissionRate = static_cast<float>(rain_->maxParticles);  // a second's fall fills the pool
  rain_->lifetime = {0.9f, 1.05f};
  rain_->speed = {19, 24};
  rain_->size = {0.9f, 1.3f};
  rain_->sizeStart = rain_->sizeEnd = 1;
  rain_->coneAngle = 4;
  rain_->randomRotation = false;  // streaks hang straight down
  rain_->radius = kVolumeRadius;
  rain_->inheritVelocity = 1;  // drops keep up with a car at speed
  rain_->colorStart = {0.78f, 0.84f, 0.95f, 0.5f};
  rain_->colorEnd = {0.78f, 0.84f, 0.95f, 0.35f};
  rain_->space = sl::ParticleSpace::World;
  rain_->blend = sl::BlendMode::Transparent;
  rain_->texture = track_textures::rainStreak();
}

void XTrackRain::lateUpdate() {
  sl::Camera* cam = sl::Camera::main();
  if (!cam || !rain_) return;
  const sl::Transform& t = cam->transform();
  sl::Vec3 ahead = t.forward();
  ahead.y = 0;
  if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead) * kAhead;
  transform().setPosition(t.position() + ahead + sl::Vec3(0, kAbove, 0));
}
