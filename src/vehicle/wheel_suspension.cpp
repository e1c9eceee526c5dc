/*
 * Holds the car up on one ray per wheel. awake caches the references and the designed position,
 * then init derives ray length and spring strength from the radius and the body's mass, so it has
 * to run before the physics steps can give useful force. The steps leave their contact in
 * hitGround and isTouchGround, which the skidmark emitter reads.
 */
#include "vehicle/wheel_suspension.h"

#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/fields.h"
#include "platform/core/object_builder.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/race_context.h"

using sl::Vec3;

namespace {
constexpr float kAIDampScale = 0.1f;  // AI bodies carry a tenth of the mass
}

float meshHalfHeight(const sl::SceneObject* object) {
  if (!object) return 0;
  auto* mr = object->getComponent<sl::MeshRenderer>();
  if (!mr || !mr->mesh) return 0;
  return mr->mesh->bounds().size().y * 0.5f * object->transform().lossyScale().y;
}

void XWheelSuspension::readFields(sl::FieldReader& r) {
  r.field("wheelEntity", wheelEntity);
  r.field("dampForce", dampForce);
  r.field("dampTravel", dampTravel);
}

void XWheelSuspension::awake() {
  trans = &transform();
  context_ = &RaceContext::of(world());
  originPos = randPos = trans->localPosition();
  randY = originPos.y;
  randMinY = originPos.y - kJitter;
  randMaxY = originPos.y + kJitter;
  if (auto* rb = object().getComponentInParent<sl::RigidBody>()) rigid = rb->ref<sl::RigidBody>();
  wheelRadius = meshHalfHeight(wheelEntity.get());
  roadLayer = sl::Layers::mask({XReadOnly::ROAD_LAYER, XReadOnly::ITEM_LAYER});
}

// Call it once only: the AI scaling changes dampForce in place, so 10000 becomes 1000 and a second
// call would make it 100. Without a body the mass counts as 0 and the spring has no force.
void XWheelSuspension::init(bool isAI) {
  if (isAI) dampForce *= kAIDampScale;
  enableRandY = !isAI;
  // Tries again when awake found no wheel mesh to measure.
  if (wheelRadius <= 0) wheelRadius = meshHalfHeight(wheelEntity.get());
  rayDis = dampTravel + wheelRadius;
  const float mass = rigid ? rigid->mass() : 0.f;
  // Half the car's weight at full compression: at rest, with four wheels
  // sharing the weight, each spring sits half compressed.
  fullCompressionSpringForce = mass * -0.25f * 2 * sl::Physics::gravity().y;
}

float XWheelSuspension::springForce(float hitDistance, float normalSpeed) const {
  const float compression = 1 - (hitDistance - wheelRadius) / dampTravel;
  return fullCompressionSpringForce * compression - normalSpeed * dampForce;
}

void XWheelSuspension::physicsStep() { WheelSuspension(); }

void XWheelSuspension::WheelSuspension() {
  const Vec3 origin = trans->position();
  const Vec3 up = trans->up();
  onGround = sl::Physics::raycast(origin, -up, hitGround, rayDis, roadLayer);
  if (onGround && rigid) {
    const float d = glm::dot(rigid->pointVelocity(origin), hitGround.normal);
    const float f = springForce(hitGround.distance, d);
    // Only the world-vertical part of the spring pushes the body.
    rigid->addForceAtPosition(Vec3(0, (up * f).y, 0), origin);
  }
  isTouchGround = onGround;
}

// Moves the ray's origin, so the jitter reaches the body through the next spring step. The timer
// restarts from zero, giving at most one move a frame. Heights are drawn around the designed one,
// so they never drift.
void XWheelSuspension::lateUpdate() {
  if (!enableRandY) return;
  const RaceSwitches race = context_->hud().switches();
  if (!race.isReady || race.gamePause) return;
  randInterval += sl::Time::deltaTime();
  if (randInterval <= kJitterInterval) return;
  randInterval = 0;
  randY = sl::Random::global().range(randMinY, randMaxY);
  trans->setLocalPosition(Vec3(randPos.x, randY, randPos.z));
}
