/*
 * Keeps a blob shadow under an object by casting a ray along the projector's forward axis each
 * frame. start() finds the blob, builds the layer mask, measures the resting height and records
 * the base size and opacity. lateUpdate() derives the blob's place, size and opacity from those
 * bases, never from last frame's values, so the changes do not add up.
 */
#include "presentation/shadow_projector.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"

using sl::Vec2;
using sl::Vec3;

namespace {
constexpr float kRayHeadroom = 1;  // m above the resting ground the ray starts: under any bridge
constexpr float kWiden = 0.5f;     // the shadow grows by half when fully faded
}  // namespace

void ShadowProjector::readFields(sl::FieldReader& r) {
  auto bad = [&r](const char* field, const std::string& what) {
    throw sl::DataError::at(r.file(), r.object().path(), std::string("ShadowProjector.") + field, what);
  };
  r.field("reach", reach);
  r.field("groundLayers", groundLayers);
  r.field("fitMargin", fitMargin);
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(reach > 0 && reach < 1000)) bad("reach", "expected metres above 0 and below 1000");
  for (const std::string& name : groundLayers)
    if (sl::Layers::nameToLayer(name) < 0) bad("groundLayers", "unknown layer \"" + name + "\"");
  if (!(fitMargin.x >= 0 && fitMargin.x <= 10 && fitMargin.y >= 0 && fitMargin.y <= 10))
    bad("fitMargin", "expected two shares from 0 to 10");
}

void ShadowProjector::start() {
  sl::BlobShadow* blob = object().getComponentInChildren<sl::BlobShadow>(true);
  if (!blob) {
    sl::log::warn("shadow projector '{}' has no BlobShadow below it", object().path());
    // Disabling stops the per-frame work for a projector that has nothing to move.
    setEnabled(false);
    return;
  }
  shadow_ = blob->ref<sl::BlobShadow>();
  mask_ = 0;
  // One bit per layer: layers 3 and 5 give 8 + 32 = 40. A negative index would make the shift
  // undefined, which is why readFields() refuses unknown names.
  for (const std::string& name : groundLayers) mask_ |= 1u << sl::Layers::nameToLayer(name);
  // The parent's origin is where it stands on the ground (a car's wheels).
  rest_ = transform().parent() ? std::max(0.f, transform().localPosition().y) : 0.f;
  // Must run before the size is recorded below, as the fitted size is the base that lateUpdate()
  // scales.
  fitToParent();
  size_ = blob->size;
  opacity_ = blob->opacity;
  lateUpdate();
}

void ShadowProjector::fitToParent() {
  sl::Transform* parent = transform().parent();
  if (!parent) return;
  if (const auto* box = parent->object().getComponent<sl::BoxCollider>();
      box && fitMargin.x > 0 && fitMargin.y > 0)
    shadow_->size = Vec2(box->size.x * fitMargin.x, box->size.z * fitMargin.y);
  std::vector<sl::MeshRenderer*> meshes;
  parent->object().getComponentsInChildren<sl::MeshRenderer>(meshes, true);
  for (sl::MeshRenderer* m : meshes) m->castShadow = false;  // one shadow per car
}

void ShadowProjector::lateUpdate() {
  sl::BlobShadow* blob = shadow_.get();
  if (!blob) return;
  const Vec3 dir = transform().forward();
  // With a resting height of 5 the ray starts 4 m along, and its length of 5 + 6 - 4 = 7 still
  // ends at rest plus reach.
  const float skip = std::max(0.f, rest_ - kRayHeadroom);
  sl::RaycastHit hit;
  if (!sl::Physics::raycast(transform().position() + dir * skip, dir, hit, rest_ + reach - skip, mask_)) {
    show(false);
    return;
  }
  // Continuing that case, a hit at distance 4 means a rise of 3 and t = 0.5: the shadow is 1.25
  // times its size at half its opacity.
  const float rise = std::max(0.f, skip + hit.distance - rest_);
  const float t = std::min(1.f, rise / reach);
  if (t >= 1) {
    show(false);
    return;
  }
  // Lengthwise along the parent's heading, flat on the ground.
  const Vec3 n = hit.normal;
  const sl::Transform* parent = transform().parent();
  Vec3 ahead = parent ? parent->forward() : transform().up();
  // Removes the part along the normal, leaving the heading within the ground plane.
  ahead -= n * glm::dot(ahead, n);
  blob->transform().setPositionAndRotation(hit.point, sl::lookRotation(ahead, n));
  blob->size = size_ * (1 + kWiden * t);
  blob->opacity = opacity_ * (1 - t);
  show(true);
}

void ShadowProjector::show(bool on) {
  if (shadow_->enabled() != on) shadow_->setEnabled(on);
}
