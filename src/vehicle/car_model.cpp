/*
 * Turns a car's shape figures into its meshes, materials, wheel and marker positions, light
 * sprites, exhaust flames and body collider. Reading the fields fills the shape and reports values
 * outside the permitted choices. Building then uses that shape a single time, so the figures must
 * be in place before the component awakes. Parts are looked up by path under the car's root, and
 * absent ones are passed over. Positions are in metres, with y up from the road, +z forward and +x
 * to the right.
 */
#include "vehicle/car_model.h"

#include <cmath>
#include <string>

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

// Null means that the path is absent. An object that exists but has no renderer gets one here, so
// callers need only the one null check before they set mesh and material.
sl::MeshRenderer* rendererOn(sl::SceneObject& root, const char* path) {
  sl::SceneObject* o = root.find(path);
  if (!o) return nullptr;
  auto* mr = o->getComponent<sl::MeshRenderer>();
  return mr ? mr : o->addComponent<sl::MeshRenderer>();
}

// The position is relative to the part's parent, so a nested part such as a wheel or a flame needs
// its parent's offset taken out first.
void place(sl::SceneObject& root, const char* path, const Vec3& at) {
  if (sl::SceneObject* o = root.find(path)) o->transform().setLocalPosition(at);
}

// Each call makes a new material, so a caller may change its blend or alpha without touching other
// parts.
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
  // The tip has the flame's colour with alpha 0 while the ring below keeps the colour's own alpha,
  // so the alpha falls off along the flame.
  m.colors.push_back({color.r, color.g, color.b, 0});
  for (int i = 0; i < seg; ++i) {
    const float a = 2 * sl::kPi * i / seg;
    m.positions.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
    m.colors.push_back(color);
  }
  // Each side faces away from the cone's axis.
  for (uint32_t i = 0; i < seg; ++i) {
    // Vertex 0 is the tip, so the ring starts at 1. The modulo closes the cone: the last side, i =
    // 7, joins vertices 8 and 1.
    uint32_t a = 1 + i, b = 1 + (i + 1) % seg;
    const Vec3 n = glm::cross(m.positions[a] - m.positions[0], m.positions[b] - m.positions[0]);
    const Vec3 mid = (m.positions[a] + m.positions[b]) * 0.5f;
    // The axis is z, so the x and y of the side's midpoint point straight outwards. A negative dot
    // product means the normal points inwards, and swapping two corners turns it round. With
    // positive length and radius, side 0 starts as 0, 1, 2 and is stored as 0, 2, 1.
    if (glm::dot(n, Vec3(mid.x, mid.y, 0)) < 0) std::swap(a, b);
    m.indices.insert(m.indices.end(), {0, a, b});
  }
  return m;
}

// The flame's colour sits in the mesh's vertices, so the material stays white. It is unlit because
// a flame should not darken with the scene's light, and double-sided because the cone has no base
// and its inner side can be seen.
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
  // Each row holds a reference into shape, so reading a row writes the figure straight into the
  // car. The const on the table protects the rows, not the floats they refer to. A new float
  // parameter needs a row here to be read.
  const struct {
    const char* name;
    float& value;
  } figures[] = {{"length", s.length},
                 {"width", s.width},
                 {"bodyHeight", s.bodyHeight},
                 {"clearance", s.clearance},
                 {"noseLength", s.noseLength},
                 {"noseHeight", s.noseHeight},
                 {"tailLength", s.tailLength},
                 {"tailHeight", s.tailHeight},
                 {"tumblehome", s.tumblehome},
                 {"noseTaper", s.noseTaper},
                 {"tailTaper", s.tailTaper},
                 {"fenderHeight", s.fenderHeight},
                 {"archGap", s.archGap},
                 {"cabinLength", s.cabinLength},
                 {"cabinHeight", s.cabinHeight},
                 {"cabinOffset", s.cabinOffset},
                 {"windshield", s.windshield},
                 {"rearWindow", s.rearWindow},
                 {"cabinInset", s.cabinInset},
                 {"spoilerHeight", s.spoilerHeight},
                 {"spoilerDepth", s.spoilerDepth},
                 {"ducktail", s.ducktail},
                 {"splitter", s.splitter},
                 {"sideSkirt", s.sideSkirt},
                 {"scoopHeight", s.scoopHeight},
                 {"roofScoop", s.roofScoop},
                 {"wheelRadius", s.wheelRadius},
                 {"wheelWidth", s.wheelWidth},
                 {"wheelBase", s.wheelBase},
                 {"track", s.track},
                 {"comHeight", s.comHeight},
                 {"comForward", s.comForward}};
  for (const auto& f : figures) r.field(f.name, f.value);
  r.field("diffuserFins", s.diffuserFins);
  r.field("sideVents", s.sideVents);
  r.field("bonnetVents", s.bonnetVents);
  r.field("roofRack", s.roofRack);
  r.field("headlightStyle", s.headlightStyle);
  r.field("tailLightStyle", s.tailLightStyle);
  r.field("tailLightBar", s.tailLightBar);
  r.field("exhausts", s.exhausts);
  r.field("rimSpokes", s.rimSpokes);
  // The build step tells only 1 from the rest when it places the flames.
  if (s.exhausts != 1 && s.exhausts != 2 && s.exhausts != 4)
    r.fail("exhausts", "value " + std::to_string(s.exhausts) + " is not 1, 2 or 4");
  std::string detail = "race";
  r.field("detail", detail);
  if (detail != "race" && detail != "showroom")
    r.fail("detail", "'" + detail + "' is not \"race\" or \"showroom\"");
  // Any text other than "showroom" gives the race model, so detail holds one of the two values
  // even after a failed check.
  s.detail = detail == "showroom" ? CarDetail::Showroom : CarDetail::Race;
  r.field("paint", s.paint);
  r.field("trim", s.trim);
  r.field("rim", s.rim);
  r.field("glass", s.glass);
  r.field("interior", s.interior);
}

// The flag makes a second call do nothing, so the build can be asked for before awake runs. It
// also means that changes to shape after the first call have no effect on the car.
void XCarModel::build() {
  if (built_) return;
  built_ = true;
  const CarShape& s = shape;
  const bool showroom = s.detail == CarDetail::Showroom;
  sl::SceneObject& root = object();

  if (sl::MeshRenderer* body = rendererOn(root, "Meshes/Body")) {
    body->mesh = sl::Mesh::create(bodyMesh(s));
    body->material = paintMaterial(s.paint, 0.7f, showroom ? 0.4f : 0.3f);
    body->castShadow = true;
  }
  if (sl::MeshRenderer* glass = rendererOn(root, "Meshes/Glass")) {
    glass->mesh = sl::Mesh::create(glassMesh(s));
    glass->material = paintMaterial(s.glass, 0.9f, 0.55f);
    // In the showroom one sees the seats through the glass, dimly: clearer
    // glass leaves the roof looking unsupported.
    if (showroom) {
      glass->material->blend = sl::BlendMode::Transparent;
      // Race glass skips this and keeps the material's default blend and the alpha given in the
      // glass colour.
      glass->material->color.a = 0.84f;
    }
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
  if (showroom)
    if (sl::MeshRenderer* inside = rendererOn(root, "Meshes/Interior")) {
      inside->mesh = sl::Mesh::create(interiorMesh(s));
      inside->material = paintMaterial({1, 1, 1, 1}, 0.1f, 0);
    }

  // Marker points and wheels.
  const float r = s.wheelRadius, halfBase = s.wheelBase * 0.5f, halfTrack = s.track * 0.5f;
  place(root, "FrontRotateCenter", {0, r, halfBase});
  place(root, "BackRotateCenter", {0, r, -halfBase});
  place(root, "COM", {0, s.comHeight, s.comForward});
  place(root, "CenterAxis", {0, 0, 0});
  // All four wheels share this one mesh and material, so a later change to either shows on every
  // wheel.
  auto wheelMeshShared = sl::Mesh::create(wheelMesh(s));
  auto wheelMat = paintMaterial({1, 1, 1, 1}, showroom ? 0.45f : 0.25f, 0);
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
    // The suspension's own travel decides the rest height; 0.05 stands in when the object has no
    // suspension component.
    const float travel = ws ? ws->dampTravel : 0.05f;
    // At rest each spring is half compressed: the wheel's bottom on the road.
    susp->transform().setLocalPosition({k.x, r + travel * 0.5f, k.z});
    // The wheel hangs below its suspension by the same half travel that the suspension was raised,
    // so its centre ends at the wheel radius. With radius 0.33 and travel 0.05, the suspension is
    // at 0.355 and the wheel at -0.025 from it, which gives 0.33.
    place(root, k.wheel, {0, -travel * 0.5f, 0});
    if (sl::MeshRenderer* wr = rendererOn(root, k.wheel)) {
      wr->mesh = wheelMeshShared;
      wr->material = wheelMat;
    }
  }

  // Lights: sprites sit just off the lenses.
  const CarLamps l = carLamps(s);
  // Multiplying by mirror flips x alone, which turns a right-hand lamp into the left one. The
  // offset points forward, so it is added for headlights and subtracted for tail lights.
  const Vec3 out(0, 0, 0.04f), mirror(-1, 1, 1);
  for (const char* n : {"Meshes/NightLightR", "Meshes/FrontLightR"}) place(root, n, l.head + out);
  for (const char* n : {"Meshes/NightLightL", "Meshes/FrontLightL"}) place(root, n, l.head * mirror + out);
  for (const char* n : {"Meshes/BrakeLightR", "Meshes/TailLightR"}) place(root, n, l.tail - out);
  for (const char* n : {"Meshes/BrakeLightL", "Meshes/TailLightL"}) place(root, n, l.tail * mirror - out);
  // A single exhaust uses its own position. With 2 or 4 tips the flames come from the left-hand
  // side, the mirror image of the stored right-hand tip.
  const Vec3 tip = s.exhausts == 1 ? l.exhaust : l.exhaust * mirror;
  // The parent takes the height and depth and stays on the centre line; the flames below it carry
  // the sideways offset. Together they put a flame's base 0.05 behind the tip's mouth.
  place(root, "Meshes/Exhaust", {0, tip.y, tip.z - 0.05f});
  for (const char* n : {"Meshes/Exhaust/RunFire", "Meshes/Exhaust/Nitro1", "Meshes/Exhaust/Nitro2"})
    place(root, n, {tip.x, 0, 0});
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
    // The box starts at the ground clearance and takes in 85% of the cabin's height. With the
    // defaults h is 0.62 + 0.425 = 1.045, so the centre is at 0.7225 and the box reaches from 0.2
    // to 1.245.
    const float h = s.bodyHeight + s.cabinHeight * 0.85f;
    box->size = {s.width, h, s.length};
    box->setCenter({0, s.clearance + h * 0.5f, 0});
  }
}
