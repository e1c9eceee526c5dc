/*
 * Builds the item models by appending coloured boxes, cylinders, spheres and frusta into one mesh,
 * each part moved to its place first. obstacleModel picks the builder for a kind; the builder
 * returns the mesh with its collider size and mass, and obstacleModel fills in a box centre left
 * at zero. nitroModel returns a bare mesh without collider or mass. The seed chooses colours by
 * remainder, so the same kind and seed give the same model.
 */
#include "race/track/track_items.h"

#include <cmath>

#include "platform/render/primitives.h"

using sl::Color;
using sl::MeshData;
using sl::Vec3;

namespace {

sl::Mat4 at(const Vec3& p, float yawDeg = 0, const Vec3& axis = sl::kUp) {
  sl::Mat4 m = glm::translate(sl::Mat4(1), p);
  // The rotation multiplies on the right, so a part turns about its own origin first and is then
  // moved to p.
  return yawDeg == 0 ? m : glm::rotate(m, glm::radians(yawDeg), axis);
}

// A cone cut at `top` radius (0: pointed), along y from y = 0 to `h`.
MeshData frustum(float bottom, float top, float h, int segments, Color c) {
  MeshData m;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * sl::kPi * i / segments, a1 = 2 * sl::kPi * (i + 1) / segments;
    Vec3 b0(bottom * std::cos(a0), 0, bottom * std::sin(a0)),
        b1(bottom * std::cos(a1), 0, bottom * std::sin(a1));
    Vec3 t0(top * std::cos(a0), h, top * std::sin(a0)), t1(top * std::cos(a1), h, top * std::sin(a1));
    // Taken before this segment's five vertices go in, so the indices 0 to 4 below count from its
    // own first vertex. Segments share no vertices, and the underside stays open.
    auto base = static_cast<uint32_t>(m.positions.size());
    for (const Vec3& p : {b0, b1, t1, t0, Vec3(0, h, 0)}) {
      m.positions.push_back(p);
      m.colors.push_back(c);
      m.uvs.emplace_back(0, 0);
    }
    // Outward side faces and the top cap (counter-clockwise seen from outside).
    for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u, 3u, 4u, 2u}) m.indices.push_back(base + k);
  }
  return m;
}

// Factors above 1 brighten and nothing is clamped here: wood red 0.55 at 1.2 gives 0.66. Alpha is
// kept.
Color shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

ItemModel cone() {
  ItemModel m;
  const Color orange(1.f, 0.42f, 0.05f), white(0.95f, 0.95f, 0.92f), black(0.08f, 0.08f, 0.08f);
  m.mesh.append(sl::makeBox({0.5f, 0.05f, 0.5f}, black), at({0, 0.025f, 0}));
  // Each frustum starts where the last one ends, in height and in radius: 0.05 + 0.28 = 0.33, +
  // 0.14 = 0.47, + 0.28 = 0.75, which is the collider's height. Changing one section means moving
  // those above it.
  m.mesh.append(frustum(0.21f, 0.15f, 0.28f, 8, orange), at({0, 0.05f, 0}));
  m.mesh.append(frustum(0.15f, 0.11f, 0.14f, 8, white), at({0, 0.33f, 0}));
  m.mesh.append(frustum(0.11f, 0.03f, 0.28f, 8, orange), at({0, 0.47f, 0}));
  m.boxSize = {0.5f, 0.75f, 0.5f};
  m.mass = 4;
  return m;
}

ItemModel crate(unsigned seed) {
  ItemModel m;
  const Color wood = (seed % 2) ? Color(0.72f, 0.52f, 0.3f) : Color(0.62f, 0.44f, 0.26f);
  const float s = 1.0f;
  m.mesh.append(sl::makeBox({s, s, s}, wood), at({0, s / 2, 0}));
  // Darker slats across the faces and a frame on the edges.
  const Color slat = shade(wood, 0.7f);
  for (float y : {0.2f, 0.5f, 0.8f}) {
    // The extra 0.04 makes the slats stand 0.02 proud of each face, so they don't lie in the same
    // plane as the crate's sides.
    m.mesh.append(sl::makeBox({s + 0.04f, 0.1f, s + 0.04f}, slat), at({0, y * s, 0}));
  }
  for (float x : {-0.47f, 0.47f})
    for (float z : {-0.47f, 0.47f})
      m.mesh.append(sl::makeBox({0.1f, s + 0.02f, 0.1f}, slat), at({x, s / 2, z}));
  m.boxSize = {s, s, s};
  m.mass = 20;
  return m;
}

ItemModel bin(unsigned seed) {
  ItemModel m;
  const Color body = (seed % 3 == 0)   ? Color(0.15f, 0.45f, 0.2f)
                     : (seed % 3 == 1) ? Color(0.2f, 0.3f, 0.55f)
                                       : Color(0.3f, 0.3f, 0.32f);
  const Color dark(0.08f, 0.08f, 0.08f);
  m.mesh.append(sl::makeBox({0.6f, 0.9f, 0.7f}, body), at({0, 0.5f, 0}));
  // The lid spans y 0.945 to 1.015 and the body ends at 0.95, so the two overlap slightly and
  // leave no gap.
  m.mesh.append(sl::makeBox({0.66f, 0.07f, 0.78f}, shade(body, 0.75f)), at({0, 0.98f, 0.02f}));
  m.mesh.append(sl::makeBox({0.5f, 0.05f, 0.06f}, dark), at({0, 0.9f, -0.38f}));  // handle
  // The 90 degree turn lays each wheel's axis across the bin; with radius 0.1 and the centre at y
  // = 0.1 the wheels just touch the ground.
  for (float x : {-0.27f, 0.27f})
    m.mesh.append(sl::makeCylinder(0.1f, 0.06f, 8, dark), at({x, 0.1f, -0.3f}, 90, sl::kForward));
  m.boxSize = {0.66f, 1.02f, 0.78f};
  m.boxCentre = {0, 0.51f, 0};
  m.mass = 15;
  return m;
}

ItemModel barrel(unsigned seed) {
  ItemModel m;
  const Color body = (seed % 2) ? Color(0.1f, 0.35f, 0.7f) : Color(0.75f, 0.15f, 0.1f);
  const Color ring(0.85f, 0.85f, 0.85f);
  m.mesh.append(sl::makeCylinder(0.3f, 0.9f, 10, body));
  // The rings are 0.01 wider than the body, or they would be hidden inside it.
  for (float y : {0.18f, 0.68f}) m.mesh.append(sl::makeCylinder(0.31f, 0.05f, 10, ring), at({0, y, 0}));
  m.boxSize = {0.6f, 0.9f, 0.6f};
  m.mass = 22;
  return m;
}

ItemModel fruitStand(unsigned seed) {
  ItemModel m;
  const Color wood(0.55f, 0.38f, 0.22f),
      cloth = (seed % 2) ? Color(0.85f, 0.15f, 0.12f) : Color(0.1f, 0.5f, 0.3f);
  const Color fruits[] = {
      {1.f, 0.55f, 0.05f}, {0.85f, 0.1f, 0.1f}, {0.5f, 0.8f, 0.15f}, {0.95f, 0.85f, 0.2f}};
  m.mesh.append(sl::makeBox({1.8f, 0.08f, 0.9f}, wood), at({0, 0.8f, 0}));
  for (float x : {-0.82f, 0.82f})
    for (float z : {-0.38f, 0.38f}) {
      // The legs reach from the ground to 0.8, inside the table top, and the posts below carry on
      // from 0.8 to 1.8, just under the awning.
      m.mesh.append(sl::makeBox({0.07f, 0.8f, 0.07f}, wood), at({x, 0.4f, z}));
      m.mesh.append(sl::makeBox({0.05f, 1.0f, 0.05f}, wood), at({x, 1.3f, z}));
    }
  // Three trays of fruit, and a striped awning.
  for (int t = 0; t < 3; ++t) {
    const float x = -0.56f + 0.56f * t;
    m.mesh.append(sl::makeBox({0.5f, 0.12f, 0.7f}, shade(wood, 1.2f)), at({x, 0.9f, 0}));
    // Consecutive entries modulo 4, so the three trays of one stand differ in colour whatever the
    // seed.
    const Color f = fruits[(seed + t) % 4];
    // Two rows of three: i % 3 is the column and also the shade, i / 3 the row. Fruit 4 lands at
    // the tray's middle column, z = 0.16, with shade 0.9.
    for (int i = 0; i < 6; ++i)
      m.mesh.append(sl::makeSphere(0.09f, 5, shade(f, 0.85f + 0.05f * (i % 3))),
                    at({x - 0.14f + 0.14f * (i % 3), 1.02f, -0.16f + 0.32f * (i / 3)}));
  }
  for (int k = 0; k < 6; ++k)
    m.mesh.append(sl::makeBox({0.32f, 0.04f, 1.1f}, (k % 2) ? Color(0.95f, 0.95f, 0.9f) : cloth),
                  at({-0.8f + 0.32f * k, 1.82f, 0}, 12, sl::kRight));
  // The solid box stops at 1.1, around the table and fruit; the posts' upper part and the awning
  // rise above it without collision.
  m.boxSize = {1.8f, 1.1f, 0.9f};
  m.boxCentre = {0, 0.55f, 0};
  m.mass = 35;
  return m;
}

}  // namespace

const std::vector<std::string>& obstacleKinds() {
  // Built once and kept for the program's life, so the returned reference stays valid. A new kind
  // needs an entry here and a branch in obstacleModel.
  static const std::vector<std::string> kinds = {"cone", "crate", "bin", "barrel", "fruitStand"};
  return kinds;
}

ItemModel obstacleModel(const std::string& kind, unsigned seed) {
  // A name that matches no branch, "crate" included, gets a crate. The cone takes no seed as its
  // colours are fixed.
  ItemModel m = kind == "cone"         ? cone()
                : kind == "bin"        ? bin(seed)
                : kind == "barrel"     ? barrel(seed)
                : kind == "fruitStand" ? fruitStand(seed)
                                       : crate(seed);
  // A zero centre means the builder left it unset; half the height then puts the box's bottom on y
  // = 0.
  if (m.boxCentre == Vec3(0)) m.boxCentre = {0, m.boxSize.y / 2, 0};
  return m;
}

MeshData nitroModel(bool blue) {
  const Color body = blue ? Color(0.15f, 0.55f, 1.f) : Color(1.f, 0.78f, 0.1f);
  const Color metal(0.8f, 0.82f, 0.85f), band(0.08f, 0.08f, 0.1f);
  MeshData m;
  // The body runs from 0.1 to 0.82, the tapering shoulder to 0.96 and the neck to 1.08. The bands
  // further down are 0.01 wider than the body so that they show.
  m.append(sl::makeCylinder(0.26f, 0.72f, 10, body), at({0, 0.1f, 0}));
  m.append(frustum(0.26f, 0.1f, 0.14f, 10, body), at({0, 0.82f, 0}));
  m.append(sl::makeCylinder(0.08f, 0.12f, 8, metal), at({0, 0.96f, 0}));
  m.append(sl::makeCylinder(0.27f, 0.08f, 10, band), at({0, 0.42f, 0}));
  m.append(sl::makeCylinder(0.27f, 0.04f, 10, metal), at({0, 0.1f, 0}));
  return m;
}
