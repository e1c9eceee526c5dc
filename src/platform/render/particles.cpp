// Particle simulation: a fixed pool with the living particles packed first.
#include "platform/render/particles.h"

#include <atomic>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/render_internal.h"

namespace sl {

namespace {
// Each system draws from its own sequence so that effects never shift the
// game's seeded random draws.
uint64_t nextParticleSeed() {
  static std::atomic<uint64_t> n{0x9A87'1C1E};
  // Each caller gets a different value, even from several threads. The step is odd, so the
  // sequence runs through all 64-bit values before one repeats.
  return n.fetch_add(0x9E37'79B9'7F4A'7C15ull);
}
}  // namespace

ParticleSystem::~ParticleSystem() { RenderRegistry::get().particles.remove(this); }

void ParticleSystem::readFields(FieldReader& r) {
  r.field("maxParticles", maxParticles, {0, 20000});  // the pool is allocated at once
  r.field("emissionRate", emissionRate, {0, 100000});
  // The bursts in the data replace the whole list; without the key the current list stays. A
  // missing time or count is read as 0.
  if (const Json* b = r.raw("bursts")) {
    if (!b->is_array()) r.fail("bursts: expected an array of {\"time\", \"count\"}");
    bursts.clear();
    for (const Json& e : *b) {
      float time = 0;
      int count = 0;
      if (!e.is_object() || !readNumber(e.value("time", Json(0)), time, {0, 3600}).empty() ||
          !readNumber(e.value("count", Json(0)), count, {0, 20000}).empty())
        throw DataError::at(r.file(), r.object().path(), "ParticleSystem.bursts",
                            "expected {\"time\": s (0..3600), \"count\": n (0..20000)}");
      bursts.push_back({time, count});
    }
  }
  r.field("duration", duration);
  r.field("looping", looping);
  r.field("playOnAwake", playOnAwake);
  r.field("emitting", emitting);
  r.field("lifetime", lifetime);
  r.field("speed", speed);
  r.field("size", size);
  r.field("spinSpeed", spinSpeed);
  r.field("randomRotation", randomRotation);
  r.field("coneAngle", coneAngle);
  r.field("radius", radius);
  r.field("gravity", gravity);
  r.field("drag", drag);
  r.field("inheritVelocity", inheritVelocity);
  r.field("sizeStart", sizeStart);
  r.field("sizeEnd", sizeEnd);
  r.field("colorStart", colorStart);
  r.field("colorEnd", colorEnd);
  std::string s;
  r.field("space", s);
  if (s == "Local")
    space = ParticleSpace::Local;
  else if (s == "World" || s.empty())
    space = ParticleSpace::World;
  else
    throw DataError::at(r.file(), r.object().path(), "ParticleSystem.space", "expected World or Local");
  std::string b;
  r.field("blend", b);
  if (b == "Additive")
    blend = BlendMode::Additive;
  else if (b == "Transparent" || b.empty())
    blend = BlendMode::Transparent;
  else
    throw DataError::at(r.file(), r.object().path(), "ParticleSystem.blend",
                        "expected Transparent or Additive");
  std::string tex;
  r.field("texture", tex);
  if (!tex.empty()) texture = Texture::loadShared(tex);
}

// Seeding comes before play(), because play() may emit bursts at once and those draw from random_.
void ParticleSystem::awake() {
  random_.setSeed(nextParticleSeed());
  pool_.resize(static_cast<size_t>(std::max(1, maxParticles)));
  if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
  RenderRegistry::get().particles.add(this);
  // Forgets the last position, so a move made while disabled isn't taken for emitter velocity on
  // the first step afterwards.
  hasLast_ = false;
}
void ParticleSystem::onDisable() { RenderRegistry::get().particles.remove(this); }

void ParticleSystem::play() {
  // The pool takes maxParticles here (and in awake), never while running.
  pool_.resize(static_cast<size_t>(std::max(1, maxParticles)));
  // If the pool has shrunk, the living particles past its new end are dropped, keeping [0, alive_)
  // inside it.
  alive_ = std::min(alive_, static_cast<int>(pool_.size()));
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  // Bursts at time 0 fire here because the window in simulate() excludes its start and would miss
  // them.
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0) emit(b.count);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { alive_ = 0; }

void ParticleSystem::emit(int count) {
  if (pool_.empty()) return;
  const Mat4& m = transform().localToWorld();
  // Once the pool is full the remaining particles are dropped, not queued.
  for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) spawn(m);
}

// Needs a free slot, which emit() checks. Every field of the particle is written, since the slot
// may still hold a dead one.
void ParticleSystem::spawn(const Mat4& emitter) {
  Particle& p = pool_[alive_++];
  // Direction in a cone about +z, uniform over the cap's solid angle.
  float cosMax = std::cos(coneAngle * kDeg2Rad);
  // Equal steps in z cover equal areas of a sphere, so a uniform z gives a uniform direction. At
  // coneAngle 0 every particle goes straight along +z; at 180 cosMax is -1 and they spread over
  // the whole sphere.
  float z = lerp(1.f, cosMax, random_.value());
  float phi = random_.value() * 2 * kPi;
  float s = std::sqrt(std::max(0.f, 1 - z * z));
  Vec3 dir{s * std::cos(phi), s * std::sin(phi), z};
  Vec3 offset = radius > 0 ? random_.insideUnitSphere() * radius : Vec3{0};
  float v = random_.range(speed.x, speed.y);
  if (space == ParticleSpace::World) {
    p.position = Vec3(emitter * Vec4(offset, 1));
    // Normalizing keeps the emitter's scale out of the speed, though the start offset above is
    // scaled by it. In local space both stay in the emitter's frame and inheritVelocity has no
    // effect.
    p.velocity = glm::normalize(Mat3(emitter) * dir) * v + emitterVelocity_ * inheritVelocity;
  } else {
    p.position = offset;
    p.velocity = dir * v;
  }
  p.age = 0;
  // The floor keeps age / lifetime in colorOf() and sizeOf() from dividing by zero.
  p.lifetime = std::max(0.01f, random_.range(lifetime.x, lifetime.y));
  p.size = random_.range(size.x, size.y);
  p.rotation = randomRotation ? random_.value() * 2 * kPi : 0.f;
  p.spin = random_.range(spinSpeed.x, spinSpeed.y) * kDeg2Rad;
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

// Living particles move before new ones are emitted, so a newborn keeps age 0 until the next step.
// They also move when playing_ is false, which lets them live out their time after stop(). A dt of
// 0 must return early because the emitter velocity divides by it.
void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  Vec3 pos = transform().position();
  emitterVelocity_ = hasLast_ ? (pos - lastPosition_) / dt : Vec3{0};
  lastPosition_ = pos;
  hasLast_ = true;
  // Age and move; dead ones swap with the last living one.
  float keep = std::max(0.f, 1 - drag * dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i isn't advanced, so the particle moved into this slot is still aged in this step.
      p = pool_[--alive_];
      continue;
    }
    // keep is floored at 0 so that a large drag or a long step stops a particle instead of
    // reversing it; drag 2 at dt 0.1 keeps 0.8 of the velocity.
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (!playing_) return;
  // Bursts whose time falls in (before, after] of this cycle.
  float before = cycleTime_, after = cycleTime_ + dt;
  for (const ParticleBurst& b : bursts)
    if (b.time > before && b.time <= after) emit(b.count);
  cycleTime_ = after;
  if (cycleTime_ >= duration) {
    if (!looping) {
      playing_ = false;
      return;
    }
    // The overshoot carries into the next cycle. With duration 1, a step of 0.1 from 0.95 ends at
    // 1.05 and wraps to 0.05: a burst at 0.97 fired in the loop above, and one at 0.02 fires in
    // the loop below.
    cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    for (const ParticleBurst& b : bursts)
      if (b.time <= cycleTime_) emit(b.count);
  }
  if (emitting && emissionRate > 0) {
    // Fractions of a particle carry over between steps: 24 a second at dt 0.0625 adds 1.5, so one
    // is emitted and 0.5 stays, and the next step emits two. The debt is paid even when the pool
    // is full, so no backlog builds up.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    emit(n);
  }
}

Color ParticleSystem::colorOf(const Particle& p) const {
  float t = clamp01(p.age / p.lifetime);
  return {lerp(colorStart.r, colorEnd.r, t), lerp(colorStart.g, colorEnd.g, t),
          lerp(colorStart.b, colorEnd.b, t), lerp(colorStart.a, colorEnd.a, t)};
}

// With the default scale of 1 to 2, a particle of size 0.5 halfway through its life is 0.5 * 1.5 =
// 0.75.
float ParticleSystem::sizeOf(const Particle& p) const {
  return p.size * lerp(sizeStart, sizeEnd, clamp01(p.age / p.lifetime));
}

}  // namespace sl
