#include "vehicle/car_model.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/primitives.h"
#include "vehicle/car_figures_check.h"
#include "vehicle/wheel_suspension.h"

using sl::Color;
using sl::MeshData;
using sl::Vec3;

namespace {

// One point of a side profile: z (along the car), y (up) and the half width there.
struct ProfilePoint {
  float z, y, halfWidth;
};

// Keeps every triangle of a convex part facing away from its centre.
void orientOutward(MeshData& m, const Vec3& centre, size_t firstIndex) {
  for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.positions[m.indices[i]];
    const Vec3& b = m.positions[m.indices[i + 1]];
    const Vec3& c = m.positions[m.indices[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.f - centre) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// A convex prism: the profile (in order around it) mirrored to both sides.
void addPrism(MeshData& m, const std::vector<ProfilePoint>& profile, Color color) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t firstIndex = m.indices.size();
  const uint32_t n = static_cast<uint32_t>(profile.size());
  Vec3 centre(0);
  for (const ProfilePoint& p : profile) {
    m.positions.push_back({-p.halfWidth, p.y, p.z});
    m.positions.push_back({p.halfWidth, p.y, p.z});
    m.colors.push_back(color);
    m.colors.push_back(color);
    centre += Vec3(0, p.y, p.z);
  }
  centre /= static_cast<float>(n);
  auto L = [&](uint32_t i) { return base + 2 * (i % n); };
  auto R = [&](uint32_t i) { return base + 2 * (i % n) + 1; };
  for (uint32_t i = 1; i + 1 < n; ++i) {
    m.indices.insert(m.indices.end(), {L(0), L(i), L(i + 1)});
    m.indices.insert(m.indices.end(), {R(0), R(i + 1), R(i)});
  }
  for (uint32_t i = 0; i < n; ++i) {
    m.indices.insert(m.indices.end(), {L(i), R(i), R(i + 1)});
    m.indices.insert(m.indices.end(), {L(i), R(i + 1), L(i + 1)});
  }
  orientOutward(m, centre, firstIndex);
}

void addBox(MeshData& m, const Vec3& size, const Vec3& at, Color color) {
  m.append(sl::makeBox(size, color), glm::translate(sl::Mat4(1), at));
}

void addCylinderX(MeshData& m, float radius, float width, const Vec3& at, Color color, int segments = 14) {
  // makeCylinder stands along y from 0: lay it along x, centred on `at`.
  sl::Mat4 t = glm::translate(sl::Mat4(1), at + Vec3(-width * 0.5f, 0, 0));
  t = glm::rotate(t, -sl::kPi * 0.5f, Vec3(0, 0, 1));
  m.append(sl::makeCylinder(radius, width, segments, color), t);
}

void ensureColors(MeshData& m) {
  if (m.colors.size() < m.positions.size()) m.colors.resize(m.positions.size(), Color{1, 1, 1, 1});
}

sl::MeshRenderer* rendererOn(sl::SceneObject& root, const char* path) {
  sl::SceneObject* o = root.find(path);
  if (!o) return nullptr;
  auto* mr = o->getComponent<sl::MeshRenderer>();
  return mr ? mr : o->addComponent<sl::MeshRenderer>();
}

void place(sl::SceneObject& root, const char* path, const Vec3& at) {
  if (sl::SceneObject* o = root.find(path)) o->transform().setLocalPosition(at);
}

std::shared_ptr<sl::Material> paintMaterial(Color c, float specular, float reflectivity) {
  auto m = sl::Material::make(c);
  m->specular = specular;
  m->shininess = 48;
  m->reflectivity = reflectivity;
  return m;
}

// A flame along -z from the exhaust, as an additive cone.
MeshData flameMesh(float length, float radius, Color color) {
  MeshData m;
  const int seg = 8;
  m.positions.push_back({0, 0, -length});
  m.colors.push_back({color.r, color.g, color.b, 0});
  for (int i = 0; i < seg; ++i) {
    const float a = 2 * sl::kPi * i / seg;
    m.positions.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
    m.colors.push_back(color);
  }
  for (uint32_t i = 0; i < seg; ++i) {
    const uint32_t a = 1 + i, b = 1 + (i + 1) % seg;
    m.indices.insert(m.indices.end(), {0, a, b});
  }
  orientOutward(m, Vec3(0, 0, -length * 0.3f), 0);
  return m;
}

void buildFlame(sl::SceneObject& root, const char* path, float length, float radius, Color color) {
  sl::MeshRenderer* mr = rendererOn(root, path);
  if (!mr) return;
  mr->mesh = sl::Mesh::create(flameMesh(length, radius, color));
  auto mat = sl::Material::make({1, 1, 1, 1}, sl::BlendMode::Additive);
  mat->unlit = true;
  mat->doubleSided = true;
  mr->material = mat;
}

}  // namespace

void XCarModel::readFields(sl::FieldReader& r) {
  checkCarModelFigures(r);
  CarShape& s = shape;
  r.field("length", s.length);
  r.field("width", s.width);
  r.field("bodyHeight", s.bodyHeight);
  r.field("clearance", s.clearance);
  r.field("noseLength", s.noseLength);
  r.field("noseHeight", s.noseHeight);
  r.field("tailLength", s.tailLength);
  r.field("tailHeight", s.tailHeight);
  r.field("tumblehome", s.tumblehome);
  r.field("cabinLength", s.cabinLength);
  r.field("cabinHeight", s.cabinHeight);
  r.field("cabinOffset", s.cabinOffset);
  r.field("windshield", s.windshield);
  r.field("rearWindow", s.rearWindow);
  r.field("cabinInset", s.cabinInset);
  r.field("spoilerHeight", s.spoilerHeight);
  r.field("spoilerDepth", s.spoilerDepth);
  r.field("sideSkirt", s.sideSkirt);
  r.field("scoopHeight", s.scoopHeight);
  r.field("wheelRadius", s.wheelRadius);
  r.field("wheelWidth", s.wheelWidth);
  r.field("wheelBase", s.wheelBase);
  r.field("track", s.track);
  r.field("comHeight", s.comHeight);
  r.field("comForward", s.comForward);
  r.field("paint", s.paint);
  r.field("trim", s.trim);
  r.field("rim", s.rim);
  r.field("glass", s.glass);
}

// ---- meshes --------------------------------------------------------------------

MeshData XCarModel::bodyMesh(const CarShape& s) {
  MeshData m;
  const float L2 = s.length * 0.5f, w = s.width * 0.5f, wt = w - s.tumblehome;
  const float c = s.clearance, top = c + s.bodyHeight;
  const Color white{1, 1, 1, 1};
  addPrism(m,
           {{-L2 + 0.06f, c, w - 0.02f},
            {L2 - 0.06f, c, w - 0.02f},
            {L2, c + s.bodyHeight * s.noseHeight, w - 0.04f},
            {L2 - s.noseLength, top, wt},
            {-L2 + s.tailLength, top, wt},
            {-L2, c + s.bodyHeight * s.tailHeight, w - 0.03f}},
           white);
  // The roof: a thin lid over the glass house.
  const float cz = s.cabinOffset, ch = s.cabinHeight;
  const float zf = cz + s.cabinLength * 0.5f - s.windshield, zr = cz - s.cabinLength * 0.5f + s.rearWindow;
  const float roofW = wt - s.cabinInset + 0.02f;
  addPrism(m,
           {{zr - 0.06f, top + ch - 0.03f, roofW},
            {zf + 0.06f, top + ch - 0.03f, roofW},
            {zf, top + ch + 0.03f, roofW - 0.02f},
            {zr + 0.02f, top + ch + 0.03f, roofW - 0.02f}},
           white);
  if (s.spoilerHeight > 0) {
    const float zs = -L2 + s.spoilerDepth * 0.5f + 0.05f;
    addBox(m, {s.width * 0.86f, 0.05f, s.spoilerDepth}, {0, top + s.spoilerHeight, zs}, white);
    for (float x : {-w * 0.6f, w * 0.6f})
      addBox(m, {0.05f, s.spoilerHeight, 0.12f}, {x, top + s.spoilerHeight * 0.5f, zs}, white);
  }
  if (s.scoopHeight > 0)
    addBox(m, {s.width * 0.3f, s.scoopHeight, s.noseLength * 0.45f},
           {0, top - 0.02f + s.scoopHeight * 0.5f, L2 - s.noseLength * 0.55f}, white);
  return m;
}

MeshData XCarModel::glassMesh(const CarShape& s) {
  MeshData m;
  const float wt = s.width * 0.5f - s.tumblehome;
  const float y0 = s.clearance + s.bodyHeight - 0.01f, ch = s.cabinHeight, cz = s.cabinOffset;
  const float zb = cz - s.cabinLength * 0.5f, zf = cz + s.cabinLength * 0.5f;
  addPrism(m,
           {{zb, y0, wt - 0.03f},
            {zf, y0, wt - 0.03f},
            {zf - s.windshield, y0 + ch, wt - s.cabinInset},
            {zb + s.rearWindow, y0 + ch, wt - s.cabinInset}},
           {1, 1, 1, 1});
  return m;
}

MeshData XCarModel::trimMesh(const CarShape& s) {
  MeshData m;
  const float L2 = s.length * 0.5f, w = s.width * 0.5f, c = s.clearance;
  const Color t = s.trim;
  // Bumpers, grille, diffuser and side skirts.
  addBox(m, {s.width - 0.06f, 0.16f, 0.14f}, {0, c + 0.06f, L2 - 0.04f}, t);
  addBox(m, {s.width * 0.5f, 0.12f, 0.04f}, {0, c + s.bodyHeight * s.noseHeight * 0.55f, L2 + 0.005f}, t);
  addBox(m, {s.width - 0.06f, 0.18f, 0.14f}, {0, c + 0.07f, -L2 + 0.04f}, t);
  const float skirtLen = s.wheelBase - 2 * s.wheelRadius - 0.12f;
  if (skirtLen > 0)
    for (float x : {-w, w}) addBox(m, {0.06f + s.sideSkirt, 0.12f, skirtLen}, {x, c + 0.05f, 0}, t);
  // Exhaust tips.
  for (float x : {-w * 0.45f, w * 0.45f})
    addCylinderX(m, 0.045f, 0.12f, {x, c + 0.1f, -L2 - 0.02f}, {0.35f, 0.35f, 0.36f, 1}, 8);
  ensureColors(m);
  return m;
}

MeshData XCarModel::lightsMesh(const CarShape& s) {
  MeshData m;
  const float L2 = s.length * 0.5f, w = s.width * 0.5f, c = s.clearance;
  const float yh = c + s.bodyHeight * s.noseHeight * 0.92f, yt = c + s.bodyHeight * s.tailHeight * 0.88f;
  for (float x : {-w * 0.68f, w * 0.68f}) {
    addBox(m, {0.4f, 0.09f, 0.06f}, {x, yh, L2 - 0.01f}, {1, 0.97f, 0.88f, 1});
    addBox(m, {0.42f, 0.1f, 0.05f}, {x, yt, -L2 + 0.01f}, {0.85f, 0.05f, 0.06f, 1});
  }
  ensureColors(m);
  return m;
}

MeshData XCarModel::wheelMesh(const CarShape& s) {
  MeshData m;
  const float r = s.wheelRadius, ww = s.wheelWidth;
  addCylinderX(m, r, ww, Vec3(0), {0.09f, 0.09f, 0.1f, 1}, 16);
  addCylinderX(m, r * 0.64f, ww + 0.02f, Vec3(0), s.rim, 16);
  // Dark slots between the spokes, so the spin shows.
  for (int i = 0; i < 5; ++i) {
    const float a = 2 * sl::kPi * i / 5;
    sl::Mat4 t = glm::rotate(sl::Mat4(1), a, Vec3(1, 0, 0));
    t = glm::translate(t, Vec3(0, r * 0.36f, 0));
    m.append(sl::makeBox({ww + 0.03f, r * 0.3f, r * 0.16f}, {0.2f, 0.2f, 0.22f, 1}), t);
  }
  ensureColors(m);
  return m;
}

// ---- building --------------------------------------------------------------------

void XCarModel::build() {
  if (built_) return;
  built_ = true;
  const CarShape& s = shape;
  sl::SceneObject& root = object();

  if (sl::MeshRenderer* body = rendererOn(root, "Meshes/Body")) {
    body->mesh = sl::Mesh::create(bodyMesh(s));
    body->material = paintMaterial(s.paint, 0.7f, 0.3f);
    body->castShadow = true;
  }
  if (sl::MeshRenderer* glass = rendererOn(root, "Meshes/Glass")) {
    glass->mesh = sl::Mesh::create(glassMesh(s));
    glass->material = paintMaterial(s.glass, 0.9f, 0.55f);
  }
  if (sl::MeshRenderer* trim = rendererOn(root, "Meshes/Trim")) {
    trim->mesh = sl::Mesh::create(trimMesh(s));
    trim->material = paintMaterial({1, 1, 1, 1}, 0.15f, 0);
  }
  if (sl::MeshRenderer* lights = rendererOn(root, "Meshes/Lights")) {
    lights->mesh = sl::Mesh::create(lightsMesh(s));
    auto mat = sl::Material::make({1, 1, 1, 1});
    mat->unlit = true;
    lights->material = mat;
  }

  // Marker points and wheels.
  const float r = s.wheelRadius, halfBase = s.wheelBase * 0.5f, halfTrack = s.track * 0.5f;
  place(root, "FrontRotateCenter", {0, r, halfBase});
  place(root, "BackRotateCenter", {0, r, -halfBase});
  place(root, "COM", {0, s.comHeight, s.comForward});
  auto wheelMeshShared = sl::Mesh::create(wheelMesh(s));
  auto wheelMat = paintMaterial({1, 1, 1, 1}, 0.25f, 0);
  const struct {
    const char* susp;
    const char* wheel;
    float x, z;
  } corners[] = {{"SuspensionFL", "SuspensionFL/WheelFL", -halfTrack, halfBase},
                 {"SuspensionFR", "SuspensionFR/WheelFR", halfTrack, halfBase},
                 {"SuspensionRL", "SuspensionRL/WheelRL", -halfTrack, -halfBase},
                 {"SuspensionRR", "SuspensionRR/WheelRR", halfTrack, -halfBase}};
  for (const auto& k : corners) {
    sl::SceneObject* susp = root.find(k.susp);
    if (!susp) continue;
    const auto* ws = susp->getComponent<XWheelSuspension>();
    const float travel = ws ? ws->dampTravel : 0.05f;
    // At rest each spring is half compressed: the wheel's bottom on the road.
    susp->transform().setLocalPosition({k.x, r + travel * 0.5f, k.z});
    place(root, k.wheel, {0, -travel * 0.5f, 0});
    if (sl::MeshRenderer* wr = rendererOn(root, k.wheel)) {
      wr->mesh = wheelMeshShared;
      wr->material = wheelMat;
    }
  }

  // Lights: sprites sit on the lenses.
  const float L2 = s.length * 0.5f, w = s.width * 0.5f, c = s.clearance;
  const float yh = c + s.bodyHeight * s.noseHeight * 0.92f, yt = c + s.bodyHeight * s.tailHeight * 0.88f;
  for (const char* n : {"Meshes/NightLightL", "Meshes/FrontLightL"})
    place(root, n, {-w * 0.68f, yh, L2 + 0.05f});
  for (const char* n : {"Meshes/NightLightR", "Meshes/FrontLightR"})
    place(root, n, {w * 0.68f, yh, L2 + 0.05f});
  place(root, "Meshes/BrakeLightL", {-w * 0.68f, yt, -L2 - 0.05f});
  place(root, "Meshes/BrakeLightR", {w * 0.68f, yt, -L2 - 0.05f});
  place(root, "Meshes/Exhaust", {0, c + 0.1f, -L2 - 0.08f});
  for (const char* n : {"Meshes/Exhaust/RunFire", "Meshes/Exhaust/Nitro1", "Meshes/Exhaust/Nitro2"})
    for (float x : {-w * 0.45f}) place(root, n, {x, 0, 0});
  buildFlame(root, "Meshes/Exhaust/RunFire", 0.45f, 0.07f, {1, 0.55f, 0.15f, 1});
  buildFlame(root, "Meshes/Exhaust/Nitro1", 1.1f, 0.1f, {0.25f, 0.55f, 1, 1});
  buildFlame(root, "Meshes/Exhaust/Nitro2", 1.6f, 0.13f, {0.85f, 0.35f, 1, 1});
  if (sl::MeshRenderer* marker = rendererOn(root, "MapCarPoint")) {
    marker->mesh = sl::Mesh::create(sl::makeCylinder(4, 0.1f, 12));
    auto mat = sl::Material::make({1, 1, 1, 1});
    mat->unlit = true;
    marker->material = mat;
  }

  // The body collider covers hull and cabin, clear of the road at rest.
  if (auto* box = root.getComponent<sl::BoxCollider>()) {
    const float h = s.bodyHeight + s.cabinHeight * 0.85f;
    box->size = {s.width, h, s.length};
    box->setCenter({0, c + h * 0.5f, 0});
  }
}
