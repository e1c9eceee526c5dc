/*
 * Turns a sliding wheel's ground contacts into textured quads on the road. On a physics step
 * XWheelSkidmarks::emit hands a contact point to XSkidmarks::AddSkidMark and keeps the returned
 * running number, which it passes back on the next step to link the two sections into a strip.
 * AddSkidMark stores the section in the ring and raises a flag; lateUpdate clears the flag and has
 * rebuildMesh write the mesh anew from the ring. Running numbers keep growing while slots are
 * reused, which is how a link to an overwritten section is told from a live one.
 */
#include "vehicle/skidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "vehicle/bounded_field.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_suspension.h"

using sl::Vec3;

namespace {

// 16384 sections times 4 vertices is 65536, so the highest vertex index is 65535, the largest
// 16-bit value.
constexpr int kMaxRing = 16384;  // 4 vertices a section must fit 16-bit indices

// Rubber laid by a tread: darker grooves along the strip and soft edges.
std::shared_ptr<sl::Texture> treadTexture() {
  constexpr int kW = 32, kH = 4;
  std::vector<uint8_t> px(kW * kH * 4);
  for (int x = 0; x < kW; ++x) {
    const float u = (x + 0.5f) / kW;
    // Opacity ramps up over the outer 12% of each side, and bands of 4 texels alternate between
    // 0.72 and 1. Texel 0 has u = 0.0156, so edge = 0.13 and alpha = 23; texel 4 lies past the
    // ramp in a full band and gets 255.
    const float edge = sl::clamp01(std::min(u, 1 - u) / 0.12f);
    const float groove = (x / 4) % 2 ? 1.f : 0.72f;
    const auto a = static_cast<uint8_t>(255 * edge * groove);
    for (int y = 0; y < kH; ++y) {
      uint8_t* p = &px[(y * kW + x) * 4];
      // The texels stay white and carry the pattern in alpha alone; the black of the rubber comes
      // from the vertex colours set in rebuildMesh.
      p[0] = p[1] = p[2] = 255;
      p[3] = a;
    }
  }
  return sl::Texture::create(kW, kH, std::move(px));
}

std::shared_ptr<sl::Material> defaultMaterial() {
  auto m = sl::Material::make({1, 1, 1, 0.75f}, sl::BlendMode::Transparent);
  m->unlit = true;
  m->texture = treadTexture();
  m->depthOffset = 1;
  m->renderQueue = -100;  // under every other transparent thing, right on the road
  return m;
}

}  // namespace

// ---- the manager ---------------------------------------------------------------

void XSkidmarks::readFields(sl::FieldReader& r) {
  // At least 2 slots are needed: in a ring of one, a section would overwrite the predecessor it
  // links to.
  readBounded(r, "maxMarks", maxMarks, 2, kMaxRing);
  readBounded(r, "markWidth", markWidth, 0.01f, 2.f);
  readBounded(r, "groundOffset", groundOffset, 0.f, 0.5f);
}

void XSkidmarks::awake() { allocate(); }

// Sizes the ring from maxMarks, which must not change afterwards because slots are computed modulo
// maxMarks. A mesh or material already on the renderer is kept.
void XSkidmarks::allocate() {
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  renderer_ = object().getComponent<sl::MeshRenderer>();
  if (!renderer_) renderer_ = object().addComponent<sl::MeshRenderer>();
  if (!renderer_->mesh) renderer_->mesh = sl::Mesh::create({}, true);
  if (!renderer_->material) renderer_->material = defaultMaterial();
  // Room for a quad per section, so rebuilding never allocates.
  sl::MeshData& m = renderer_->mesh->edit();
  const size_t v = 4 * static_cast<size_t>(maxMarks);
  m.positions.reserve(v);
  m.normals.reserve(v);
  m.colors.reserve(v);
  m.uvs.reserve(v);
  m.indices.reserve(6 * static_cast<size_t>(maxMarks));
}

void XSkidmarks::start() {
  // Sections are in world coordinates.
  if (transform().position() != Vec3(0) || transform().rotation() != sl::Quat(1, 0, 0, 0) ||
      transform().lossyScale() != Vec3(1)) {
    transform().setPositionAndRotation(Vec3(0), sl::Quat(1, 0, 0, 0));
    transform().setLocalScale(Vec3(1));
  }
}

const sl::Mesh* XSkidmarks::mesh() const { return renderer_ ? renderer_->mesh.get() : nullptr; }

// An intensity above 1 is cut to 1, while a negative one stores nothing and returns -1, which ends
// the caller's strip. A section that starts a strip has no direction yet, so its edges are left
// for the next section to fill in. Any other lastIndex must be a running number whose section is
// still in the ring.
int XSkidmarks::AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.f);
  if (intensity < 0 || skidmarks.empty()) return -1;
  markSection& cur = skidmarks[static_cast<size_t>(numMarks % maxMarks)];
  cur.pos = pos + normal * groundOffset;
  cur.normal = normal;
  cur.intensity = intensity;
  cur.lastIndex = lastIndex;
  if (lastIndex != -1) {
    markSection& last = skidmarks[static_cast<size_t>(lastIndex % maxMarks)];
    // The cross product of travel and normal points sideways across the strip. Moving along +z on
    // flat ground gives side (-1, 0, 0), so with a width of 0.275 posl lies 0.1375 m towards -x
    // and posr as far towards +x.
    const Vec3 along = glm::cross(cur.pos - last.pos, normal);
    const float len = glm::length(along);
    // Two sections on one spot have no direction of their own: keep the last one's.
    const Vec3 side = len > 1e-6f ? along / len : Vec3(last.tangent);
    const Vec3 half = side * (markWidth * 0.5f);
    cur.posl = cur.pos + half;
    cur.posr = cur.pos - half;
    cur.tangent = sl::Vec4(side, 1);
    // The predecessor opened the strip, so it takes its edges from this first known direction.
    // Later sections keep their own edges, which neighbouring quads then share without a gap.
    if (last.lastIndex == -1) {
      last.tangent = cur.tangent;
      last.posl = last.pos + half;
      last.posr = last.pos - half;
    }
  }
  updated = true;
  // The running number is returned, not the slot; linked() needs it to judge the section's age.
  return numMarks++;
}

void XSkidmarks::lateUpdate() {
  if (!updated) return;
  updated = false;
  rebuildMesh();
}

// Works in two passes, counting the linked sections to size the arrays and then filling them. Both
// passes must apply the same test, or the writes would not match the sizes.
void XSkidmarks::rebuildMesh() {
  if (!renderer_ || !renderer_->mesh) return;
  // Until the ring has filled, the slots from numMarks on hold no section. Once it has, a
  // predecessor may be gone: with 1024 slots and numMarks 1030 the ring holds sections 6 to 1029,
  // so section 6 linked to 5 gets no quad.
  const int slots = std::min(numMarks, maxMarks);
  size_t n = 0;
  for (int i = 0; i < slots; ++i)
    if (linked(skidmarks[static_cast<size_t>(i)])) ++n;
  sl::MeshData& m = renderer_->mesh->edit();
  m.positions.resize(4 * n);
  m.normals.resize(4 * n);
  m.colors.resize(4 * n);
  m.uvs.resize(4 * n);
  m.indices.resize(6 * n);
  uint32_t k = 0;
  for (int i = 0; i < slots; ++i) {
    const markSection& cur = skidmarks[static_cast<size_t>(i)];
    if (!linked(cur)) continue;
    const markSection& last = skidmarks[static_cast<size_t>(cur.lastIndex % maxMarks)];
    const uint32_t v = 4 * k;
    // The first two vertices are the predecessor's edge and the last two this section's, so normal
    // and opacity blend along the quad.
    m.positions[v] = last.posl;
    m.positions[v + 1] = last.posr;
    m.positions[v + 2] = cur.posl;
    m.positions[v + 3] = cur.posr;
    m.normals[v] = m.normals[v + 1] = last.normal;
    m.normals[v + 2] = m.normals[v + 3] = cur.normal;
    m.colors[v] = m.colors[v + 1] = sl::Color(0, 0, 0, last.intensity);
    m.colors[v + 2] = m.colors[v + 3] = sl::Color(0, 0, 0, cur.intensity);
    // One quad spans the whole texture whatever its length. The texture's rows are identical, so
    // no seam shows where quads meet.
    m.uvs[v] = {0, 0};
    m.uvs[v + 1] = {1, 0};
    m.uvs[v + 2] = {0, 1};
    m.uvs[v + 3] = {1, 1};
    uint32_t* t = &m.indices[6 * k];
    // Both triangles share the diagonal from v + 1 to v + 2 and wind the same way round.
    t[0] = v, t[1] = v + 2, t[2] = v + 1;
    t[3] = v + 2, t[4] = v + 3, t[5] = v + 1;
    ++k;
  }
  renderer_->mesh->markChanged();
}

XSkidmarks& XSkidmarks::ensure(sl::World& world) {
  if (XSkidmarks* s = world.findComponent<XSkidmarks>(true)) return *s;
  return *world.createObject("Skidmarks")->addComponent<XSkidmarks>();
}

// ---- one wheel's emitter -------------------------------------------------------

void XWheelSkidmarks::readFields(sl::FieldReader& r) {
  r.field("vehicle", vehicle);
  r.field("intensityFactor", intensityFactor);
}

// ready_ stays false unless the manager, suspension, car and the body on the car's own object were
// all found; physicsStep then emits nothing.
void XWheelSkidmarks::start() {
  intensityFactor = sl::clamp01(intensityFactor);
  if (XWheelSuspension* s = object().getComponent<XWheelSuspension>())
    wheelSuspension = s->ref<XWheelSuspension>();
  if (XCarController* car = vehicle.get()) {
    if (sl::RigidBody* rb = car->object().getComponent<sl::RigidBody>())
      vehicleRigid = rb->ref<sl::RigidBody>();
  }
  XSkidmarks* manager = world().findComponent<XSkidmarks>();
  if (!manager) {
    sl::log::warn("{}: no XSkidmarks in the scene, skidmarks will not be drawn", object().path());
    return;
  }
  skidmarks = manager->ref<XSkidmarks>();
  ready_ = wheelSuspension && vehicle && vehicleRigid;
}

void XWheelSkidmarks::physicsStep() {
  if (ready_) emit(sl::Time::fixedDeltaTime());
}

// lastSkidmark is overwritten on every call, so a step that lays nothing resets it to -1 and the
// next mark starts a new strip.
void XWheelSkidmarks::emit(float dt) {
  XSkidmarks* manager = skidmarks.get();
  XCarController* car = vehicle.get();
  XWheelSuspension* wheel = wheelSuspension.get();
  sl::RigidBody* body = vehicleRigid.get();
  int mark = -1;
  // A wheel in the air lays nothing: its last hit is where it left the road.
  if (manager && car && wheel && body && wheel->isTouchGround) {
    const Vec3 v = body->velocity();
    if (car->drive.carAngleABS > kMinSlideAngle && glm::length(v) > kMinSpeed) {
      const sl::RaycastHit& hit = wheel->hitGround;
      // The point is moved ahead by two steps of travel: 1.2 m at 30 m/s with a 0.02 s step.
      // Opacity grows with the slide angle, reaching intensityFactor at driftCarAngleMax.
      mark = manager->AddSkidMark(hit.point + v * (2 * dt), hit.normal,
                                  car->drive.carAngleABS / car->drift.driftCarAngleMax * intensityFactor,
                                  lastSkidmark);
    }
  }
  lastSkidmark = mark;
}
