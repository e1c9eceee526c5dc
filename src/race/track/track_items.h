// The low-poly models of the track items: breakable obstacles of several
// kinds (cones, crates, wheelie bins, barrels, fruit stands) with the solid
// box and the mass each flies off with, and the nitro canisters. Each model
// stands on y = 0 and is one vertex-coloured mesh.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

struct ItemModel {
  sl::MeshData mesh;
  sl::Vec3 boxSize{1};    // the solid collider
  sl::Vec3 boxCentre{0};  // its centre in the item's space
  float mass = 20;        // kg
};

// The obstacle kinds a track description may name.
const std::vector<std::string>& obstacleKinds();
// An obstacle of `kind` (one of obstacleKinds()); `seed` varies colours.
ItemModel obstacleModel(const std::string& kind, unsigned seed);
// A nitro canister, blue or yellow, about 1 m tall, standing on y = 0.
sl::MeshData nitroModel(bool blue);
