// Reading assets/settings/physics.json: "gravity" and "ignoreCollisions" (pairs
// of layer names or numbers that pass through each other). See docs/physics.md.
#include "platform/physics/settings.h"

#include <string>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/physics/physics.h"

namespace sl::phys {
namespace {

constexpr const char* kFile = "settings/physics.json";

int layerOf(const Json& j) {
  if (j.is_number_integer()) {
    int l = j.get<int>();
    return l >= 0 && l < 32 ? l : -1;
  }
  if (j.is_string()) return Layers::nameToLayer(j.get<std::string>());
  return -1;
}

void readGravity(const Json& doc, ProjectSettings& s) {
  auto it = doc.find("gravity");
  if (it == doc.end()) return;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    log::error("{}: gravity: expected [x, y, z]; using the default", kFile);
    return;
  }
  s.gravity = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

void readIgnored(const Json& doc, ProjectSettings& s) {
  auto it = doc.find("ignoreCollisions");
  if (it == doc.end()) return;
  if (!it->is_array()) {
    log::error("{}: ignoreCollisions: expected an array of layer pairs", kFile);
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& pair = (*it)[i];
    int a = pair.is_array() && pair.size() == 2 ? layerOf(pair[0]) : -1;
    int b = pair.is_array() && pair.size() == 2 ? layerOf(pair[1]) : -1;
    if (a < 0 || b < 0) {
      log::error("{}: ignoreCollisions[{}]: expected two known layer names, got {}", kFile, i, pair.dump());
      continue;
    }
    s.collide[a] &= ~(1u << b);
    s.collide[b] &= ~(1u << a);
  }
}

ProjectSettings load() {
  ProjectSettings s;
  for (unsigned& m : s.collide) m = 0xffffffffu;
  try {
    Json doc = Assets::loadJson(kFile);
    readGravity(doc, s);
    readIgnored(doc, s);
  } catch (const DataError& e) {
    log::warn("{}; every layer collides with every other", e.what());
  }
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
