/*
 * Builds and drives a headlight beam. start() settles the renderer, mesh, material and curve that
 * the later steps use; update() then turns the beam, and physicsStep() writes the material's
 * alpha, which beamAlpha() works out from the cached camera. While there is no main camera, both
 * leave the beam as it is.
 */
#include "vehicle/car_light_ray.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/bounded_field.h"

using sl::Vec3;

namespace {

// A fan-shaped quad strip along +y in the x-y plane: bright at the lamp,
// fading along the beam and toward its edges.
sl::MeshData beamMesh(float length, float width) {
  sl::MeshData m;
  constexpr int kRows = 6;
  constexpr float kAcross[] = {-1, 0, 1};
  for (int r = 0; r < kRows; ++r) {
    const float t = static_cast<float>(r) / (kRows - 1);
    // The half width grows from 0.12 at the lamp to width / 2 at the far end: for a width of 2.2
    // it is 0.316 in the second row and 1.1 in the last.
    const float half = (0.12f + (width * 0.5f - 0.12f) * t);
    const float fade = (1 - t) * (1 - t);
    for (float a : kAcross) {
      m.positions.push_back({a * half, t * length, 0});
      m.normals.push_back({0, 0, -1});
      m.colors.push_back({1, 1, 1, a == 0 ? fade : 0.f});
      m.uvs.push_back({a * 0.5f + 0.5f, t});
    }
  }
  for (uint32_t r = 0; r + 1 < kRows; ++r)
    for (uint32_t c = 0; c < 2; ++c) {
      // Each row has three vertices, so r = 1, c = 0 gives a = 3, b = 4 and, one row further, d =
      // 6, e = 7.
      const uint32_t a = r * 3 + c, b = a + 1, d = a + 3, e = a + 4;
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
  return m;
}

}  // namespace

void CarLightRay::readFields(sl::FieldReader& r) {
  // beamAlpha() divides by maxAngle, so the lower bound of 1 keeps zero out.
  readBounded(r, "maxAngle", maxAngle, 1.f, 180.f);
  r.field("curve", curve);
  r.field("meshRenderer", meshRenderer);
  readBounded(r, "length", length, 0.1f, 100.f);
  readBounded(r, "width", width, 0.01f, 50.f);
}

void CarLightRay::start() {
  if (!meshRenderer) {
    sl::MeshRenderer* mr = object().getComponent<sl::MeshRenderer>();
    if (!mr) mr = object().addComponent<sl::MeshRenderer>();
    meshRenderer = mr->ref<sl::MeshRenderer>();
  }
  sl::MeshRenderer* mr = meshRenderer.get();
  if (!mr->mesh) mr->mesh = sl::Mesh::create(beamMesh(length, width));
  // Its own material: the alpha is this beam's.
  if (mr->material) {
    mr->material = std::make_shared<sl::Material>(*mr->material);
  } else {
    mr->material = sl::Material::make({1, 0.93f, 0.78f, 0}, sl::BlendMode::Additive);
    mr->material->unlit = true;
    mr->material->doubleSided = true;
  }
  if (curve.empty()) curve = sl::AnimationCurve::linear(0, 0.35f, 1, 0.08f);
  mainCam = sl::Camera::main();
}

sl::Camera* CarLightRay::camera() {
  if (!mainCam) mainCam = sl::Camera::main();
  return mainCam;
}

void CarLightRay::update() {
  sl::Camera* cam = camera();
  if (!cam) return;
  sl::Transform& t = transform();
  Vec3 toCam = t.inverseTransformDirection(cam->transform().position() - t.position());
  // Dropping the part along the beam leaves a turn about its axis only: (3, 5, 4) becomes (3, 0,
  // 4), then (0.6, 0, 0.8) once normalized.
  toCam.y = 0;
  if (glm::dot(toCam, toCam) < 1e-8f) return;  // the camera sits on the beam's axis
  const Vec3 dir = t.transformDirection(glm::normalize(toCam));
  t.setRotation(sl::lookRotation(dir, t.up()));
}

float CarLightRay::beamAlpha() const {
  const sl::Camera* cam = mainCam;
  if (!cam) return 0;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float c = glm::clamp(glm::dot(transform().up(), cam->transform().forward()), -1.f, 1.f);
  const float angle = std::acos(c) * sl::kRad2Deg;
  return curve.evaluate(angle / maxAngle);
}

void CarLightRay::physicsStep() {
  sl::MeshRenderer* mr = meshRenderer.get();
  // The camera() call also fills mainCam, which beamAlpha() reads without looking it up itself.
  if (!mr || !mr->material || !camera()) return;
  mr->material->color.a = beamAlpha();
}
