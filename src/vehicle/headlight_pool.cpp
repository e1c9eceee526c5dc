#include "vehicle/headlight_pool.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/bounded_field.h"
#include "vehicle/car_controller.h"

using sl::Vec3;

namespace {
constexpr float kProbeHeight = 2.5f;  // metres above the car's floor a probe starts
constexpr float kProbeReach = 8;      // metres it looks down

float smooth(float from, float to, float v) {
  const float t = sl::inverseLerp(from, to, v);
  return t * t * (3 - 2 * t);
}
}  // namespace

void XHeadlightPool::readFields(sl::FieldReader& r) {
  readBounded(r, "reach", reach, 2.f, 100.f);
  readBounded(r, "nearWidth", nearWidth, 0.1f, 20.f);
  readBounded(r, "spreadAngle", spreadAngle, 1.f, 60.f);
  readBounded(r, "intensity", intensity, 0.f, 4.f);
  readBounded(r, "lift", lift, 0.f, 0.5f);
  r.field("color", color);
}

float XHeadlightPool::rowDistance(int row) const {
  // Rows crowd near the lamps, where the light changes fastest.
  return reach * std::pow(static_cast<float>(row) / (kRows - 1), 1.35f);
}

float XHeadlightPool::halfWidth(float d) const {
  return nearWidth * 0.5f + d * std::tan(spreadAngle * sl::kDeg2Rad);
}

float XHeadlightPool::brightness(int row, int column) const {
  const float d = rowDistance(row);
  const float across = std::fabs(2.f * column / (kColumns - 1) - 1);
  // A spot's light on the road: rising in front of the bumper, falling with
  // the square of the distance, gone at the reach; a soft cone across.
  const float along = sl::clamp01(d / 2.5f) / (1 + (d / 14) * (d / 14)) * (1 - smooth(0.7f, 1.f, d / reach));
  const float side = (1 - across * across) * (1 - across * across);
  return intensity * along * side;
}

void XHeadlightPool::start() {
  for (sl::Transform* t = &transform(); t && !car_; t = t->parent())
    car_ = t->object().getComponent<XCarController>();
  if (!car_) return;
  const sl::Transform& carT = car_->transform();
  lampZ_ = carT.inverseTransformPoint(transform().parent() ? transform().parent()->position()
                                                           : transform().position())
               .z;
  groundMask_ = sl::Layers::mask({"Road", "Scenery", "Default"});
  renderer_ = object().getComponent<sl::MeshRenderer>();
  if (!renderer_) renderer_ = object().addComponent<sl::MeshRenderer>();
  if (!renderer_->material) {
    auto m = sl::Material::make({1, 1, 1, 1}, sl::BlendMode::Additive);
    m->unlit = true;
    m->doubleSided = true;
    m->depthOffset = 2;
    renderer_->material = std::move(m);
  }
  sl::MeshData data;
  data.positions.resize(kRows * kColumns);
  data.normals.assign(kRows * kColumns, sl::kUp);
  data.colors.resize(kRows * kColumns);
  for (int r = 0; r + 1 < kRows; ++r)
    for (int c = 0; c + 1 < kColumns; ++c) {
      const auto a = static_cast<uint32_t>(r * kColumns + c);
      const uint32_t b = a + kColumns, e = a + 1, f = b + 1;
      data.indices.insert(data.indices.end(), {a, b, e, e, b, f});
    }
  renderer_->mesh = sl::Mesh::create(std::move(data), true);
  lay();
}

void XHeadlightPool::lateUpdate() {
  if (car_ && renderer_ && renderer_->enabled()) lay();
}

void XHeadlightPool::lay() {
  if (!car_ || !renderer_ || !renderer_->mesh) return;
  const sl::Transform& carT = car_->transform();
  // The pool lives in the car's frame, whatever its parent lamp does.
  transform().setPositionAndRotation(carT.position(), carT.rotation());
  const Vec3 down = -carT.up();
  float probeY[kProbes];
  float probeSlope[kProbes];  // the road's rise across the car, per metre to the right
  bool probeHit[kProbes];
  for (int k = 0; k < kProbes; ++k) {
    const float z = lampZ_ + reach * static_cast<float>(k) / (kProbes - 1);
    const Vec3 from = carT.transformPoint(Vec3(0, kProbeHeight, z));
    sl::RaycastHit hit;
    probeHit[k] = sl::Physics::raycast(from, down, hit, kProbeReach, groundMask_);
    probeY[k] = probeHit[k] ? carT.inverseTransformPoint(hit.point).y : 0;
    // A car rolled on its springs (or a cambered road) tilts the road in the
    // car's frame: the hit's normal gives the tilt, so the pool's edges stay
    // on the road without probes of their own.
    const Vec3 n = probeHit[k] ? carT.inverseTransformDirection(hit.normal) : Vec3(0, 1, 0);
    probeSlope[k] = n.y > 0.5f ? -n.x / n.y : 0;
  }
  // A probe that finds nothing (over a drop) takes the one before it, and the light fades there.
  for (int k = 1; k < kProbes; ++k)
    if (!probeHit[k]) {
      probeY[k] = probeY[k - 1];
      probeSlope[k] = probeSlope[k - 1];
    }
  sl::MeshData& m = renderer_->mesh->edit();
  for (int r = 0; r < kRows; ++r) {
    const float d = rowDistance(r);
    const float at = d / reach * (kProbes - 1);
    const int k = std::min(static_cast<int>(at), kProbes - 2);
    const float y = sl::lerp(probeY[k], probeY[k + 1], at - k) + lift;
    const float slope = sl::lerp(probeSlope[k], probeSlope[k + 1], at - k);
    const float seen = sl::lerp(probeHit[k] ? 1.f : 0.f, probeHit[k + 1] ? 1.f : 0.f, at - k);
    const float half = halfWidth(d);
    for (int c = 0; c < kColumns; ++c) {
      const float across = 2.f * c / (kColumns - 1) - 1;
      const size_t i = static_cast<size_t>(r * kColumns + c);
      m.positions[i] = Vec3(across * half, y + slope * across * half, lampZ_ + d);
      m.colors[i] = sl::Color(color.r, color.g, color.b, brightness(r, c) * seen);
    }
  }
  renderer_->mesh->markChanged();
}
