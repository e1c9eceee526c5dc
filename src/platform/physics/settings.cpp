// Reading assets/settings/physics.json: "gravity" and "ignoreCollisions" (pairs
// of layer names or numbers that pass through each other). See docs/physics.md.
#include "platform/physics/settings.h"

#include <string>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/physics/physics.h"

namespace sl::phys {
namespace {

constexpr const char* kFile = "settings/physics.json";
constexpr Range kGravityRange{-100, 100};  // m/s², per axis

[[noreturn]] void fail(const std::string& field, const std::string& what) {
  throw DataError::at(kFile, "", field, what);
}

// A layer by name or number; -1 when the data names none.
int layerOf(const Json& j) {
  if (j.is_number()) {
    int l = -1;
    return readNumber(j, l, {0, 31}).empty() ? l : -1;
  }
  if (j.is_string()) return Layers::nameToLayer(j.get<std::string>());
  return -1;
}

void readGravity(const Json& doc, ProjectSettings& s) {
  auto it = doc.find("gravity");
  if (it == doc.end()) return;
  if (!it->is_array() || it->size() != 3) fail("gravity", "expected [x, y, z]");
  for (int i = 0; i < 3; ++i) {
    std::string problem = readNumber((*it)[i], s.gravity[i], kGravityRange);
    if (!problem.empty()) fail("gravity[" + std::to_string(i) + "]", problem);
  }
}

void readIgnored(const Json& doc, ProjectSettings& s) {
  auto it = doc.find("ignoreCollisions");
  if (it == doc.end()) return;
  if (!it->is_array()) fail("ignoreCollisions", "expected an array of layer pairs");
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& pair = (*it)[i];
    int a = pair.is_array() && pair.size() == 2 ? layerOf(pair[0]) : -1;
    int b = pair.is_array() && pair.size() == 2 ? layerOf(pair[1]) : -1;
    if (a < 0 || b < 0)
      fail("ignoreCollisions[" + std::to_string(i) + "]",
           "expected two known layer names, got " + pair.dump());
    s.collide[a] &= ~(1u << b);
    s.collide[b] &= ~(1u << a);
  }
}

// Without the file every layer collides with every other under Earth's
// gravity; a file that is there but wrong is an error like any other data.
ProjectSettings load() {
  ProjectSettings s;
  for (unsigned& m : s.collide) m = 0xffffffffu;
  if (!Assets::exists(kFile)) {
    log::warn("{}: not found; every layer collides with every other", kFile);
    return s;
  }
  Json doc = Assets::loadJson(kFile);
  if (!doc.is_object()) fail("", "expected an object");
  readGravity(doc, s);
  readIgnored(doc, s);
  return s;
}

}  // namespace

ProjectSettings& projectSettings() {
  static ProjectSettings s = load();
  return s;
}

}  // namespace sl::phys

namespace sl {

bool Physics::layersCollide(int a, int b) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (phys::projectSettings().collide[a] >> b) & 1u;
}

void Physics::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    log::error("Physics::setLayersCollide: layer out of range ({}, {})", a, b);
    return;
  }
  auto& s = phys::projectSettings();
  if (layersCollide(a, b) == collide) return;
  if (collide) {
    s.collide[a] |= 1u << b;
    s.collide[b] |= 1u << a;
  } else {
    s.collide[a] &= ~(1u << b);
    s.collide[b] &= ~(1u << a);
  }
  ++s.generation;
}

Vec3 Physics::gravity() { return phys::projectSettings().gravity; }

void Physics::setGravity(const Vec3& g) { phys::projectSettings().gravity = g; }

}  // namespace sl
