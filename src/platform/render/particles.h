// Billboard particle systems (tyre smoke, nitro flames, sparks, dust): a
// preallocated pool of particles emitted at a rate and in bursts, each with a
// lifetime, speed, and size and colour over its life. Simulated in update()
// with scaled time, so pausing freezes them; no allocation after creation.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace sl {

enum class ParticleSpace {
  World,  // particles stay where they were emitted (smoke trails)
  Local,  // particles move with the emitter (flames on an exhaust)
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of `duration`
  int count = 10;
};

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0, lifetime = 1;
  float size = 1;      // start size; sizeOverLife scales it
  float rotation = 0;  // radians, billboard spin
  float spin = 0;
};

class ParticleSystem : public Component {
 public:
  ~ParticleSystem() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;

  // Emission.
  int maxParticles = 200;   // the pool size
  float emissionRate = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  float duration = 1;  // one cycle, seconds (bursts repeat each cycle when looping)
  bool looping = true;
  bool playOnAwake = true;
  bool emitting = true;  // the game switches this (smoke while drifting)
  // Each particle.
  Vec2 lifetime{0.8f, 1.2f};   // seconds, random in [x, y]
  Vec2 speed{1, 2};            // metres a second along the emission direction
  Vec2 size{0.5f, 0.8f};       // metres
  Vec2 spinSpeed{0, 0};        // degrees a second
  bool randomRotation = true;  // false: billboards start upright (rain streaks)
  float coneAngle = 15;        // degrees around the emitter's +z
  float radius = 0;            // random start offset in a sphere, metres
  Vec3 gravity{0, 0, 0};       // metres a second squared (smoke rises: positive y)
  float drag = 0;              // fraction of speed lost a second
  float inheritVelocity = 0;   // share of the emitter's own motion
  // Over life (t = age / lifetime): size scale and colour, start to end.
  float sizeStart = 1, sizeEnd = 2;
  Color colorStart{1, 1, 1, 0.8f};
  Color colorEnd{1, 1, 1, 0};
  ParticleSpace space = ParticleSpace::World;
  BlendMode blend = BlendMode::Transparent;
  std::shared_ptr<Texture> texture;  // null: a soft disc

  void play();
  void stop();   // stops emitting; living particles fade out
  void clear();  // removes every particle
  bool isPlaying() const { return playing_; }
  // Emits `count` particles now (within the pool).
  void emit(int count);
  int aliveCount() const { return alive_; }
  const Particle& particle(int i) const { return pool_[i]; }
  // Colour and size of a particle now.
  Color colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void simulate(float dt);
  void spawn(const Mat4& emitter);

  std::vector<Particle> pool_;  // alive ones first: [0, alive_)
  int alive_ = 0;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  Vec3 lastPosition_{0};
  Vec3 emitterVelocity_{0};
  bool hasLast_ = false;
  Random random_;
};

}  // namespace sl
