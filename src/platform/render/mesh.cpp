// Mesh data helpers, meshes, materials and the primitive shapes.
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/material.h"
#include "platform/render/primitives.h"

namespace sl {

// The arrays are emptied together, as indices left behind would point at missing positions. Their
// capacity stays for a refill.
void MeshData::clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
}

// Adds a transformed copy of `o` behind the existing vertices and shifts its indices by `base`:
// after 4 vertices, triangle 0 1 2 becomes 4 5 6. The 3x3 part of `m` must be invertible.
void MeshData::append(const MeshData& o, const Mat4& m) {
  uint32_t base = static_cast<uint32_t>(positions.size());
  size_t oldCount = positions.size();
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with x doubled,
  // (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
  Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
  // Attributes present on either side are kept for all vertices.
  bool wantN = !normals.empty() || !o.normals.empty();
  bool wantC = !colors.empty() || !o.colors.empty();
  bool wantUV = !uvs.empty() || !o.uvs.empty();
  if (wantN && normals.size() < oldCount) {
    MeshData self = *this;
    self.computeFlatNormals();
    *this = std::move(self);
    // Flat normals give each triangle corner its own vertex, so the count taken above no longer
    // holds.
    base = static_cast<uint32_t>(positions.size());
    oldCount = positions.size();
  }
  // White and zero fill the older vertices, keeping each attribute array as long as the positions.
  if (wantC) colors.resize(oldCount, Color{1, 1, 1, 1});
  if (wantUV) uvs.resize(oldCount, Vec2{0});
  // A copy, because `o` may need flat normals of its own and must not change.
  MeshData other = o;
  if (wantN && other.normals.size() < other.positions.size()) other.computeFlatNormals();
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(other.positions[i], 1)));
    if (wantN) normals.push_back(glm::normalize(nm * other.normals[i]));
    if (wantC) colors.push_back(i < other.colors.size() ? other.colors[i] : Color{1, 1, 1, 1});
    if (wantUV) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2{0});
  }
  // A mirroring transform flips the winding; keep faces facing out.
  bool mirrored = glm::determinant(Mat3(m)) < 0;
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

// Rebuilds the mesh with three unshared vertices per triangle, so each face can have its own
// normal: a quad of 4 vertices and 6 indices becomes 6 and 6. Vertices no triangle uses are
// dropped, old normals are discarded, and earlier vertex numbers become invalid.
void MeshData::computeFlatNormals() {
  MeshData out;
  bool hasC = !colors.empty(), hasUV = !uvs.empty();
  out.positions.reserve(indices.size());
  out.normals.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = positions[indices[i]];
    const Vec3& b = positions[indices[i + 1]];
    const Vec3& c = positions[indices[i + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle without area has no direction; up avoids a division by zero.
    n = len > 1e-12f ? n / len : kUp;
    for (int k = 0; k < 3; ++k) {
      uint32_t v = indices[i + k];
      out.positions.push_back(positions[v]);
      out.normals.push_back(n);
      if (hasC) out.colors.push_back(v < colors.size() ? colors[v] : Color{});
      if (hasUV) out.uvs.push_back(v < uvs.size() ? uvs[v] : Vec2{0});
      out.indices.push_back(static_cast<uint32_t>(out.indices.size()));
    }
  }
  *this = std::move(out);
}

// Keeps vertices and indices as they are, unlike the flat version. Vertices at the same place but
// with different indices are not joined, so an edge between them stays hard.
void MeshData::computeSmoothNormals() {
  normals.assign(positions.size(), Vec3{0});
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Area-weighted: the cross product's length is twice the triangle's area.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    // Also covers vertices that no triangle uses or whose face normals cancel out.
    n = len > 1e-12f ? n / len : kUp;
  }
}

Bounds MeshData::bounds() const {
  if (positions.empty()) return {};
  // Starting from a real point, not from zero, keeps the origin out of the box unless the mesh
  // reaches it.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

std::shared_ptr<Mesh> Mesh::create(MeshData data, bool dynamic) {
  auto m = std::make_shared<Mesh>();
  // This can change the vertex count, so callers should not rely on their own numbering when they
  // pass no normals. Data without indices is kept as given.
  if (data.normals.size() != data.positions.size() && !data.indices.empty()) data.computeFlatNormals();
  m->data_ = std::move(data);
  m->dynamic_ = dynamic;
  m->bounds_ = m->data_.bounds();
  return m;
}

// Call after editing the data in place: the bounds are stale until then, and the higher version
// shows a holder of the old number that the mesh changed.
void Mesh::markChanged() {
  ++version_;
  bounds_ = data_.bounds();
}

std::shared_ptr<Material> Material::make(Color c, BlendMode b) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->blend = b;
  return m;
}

// ---- primitives -------------------------------------------------------------

namespace {
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
  // a b c d clockwise seen from the front.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  // The corner order decides the facing: going up and then right in the plane of x and y gives -z.
  // The first three corners must not lie on one line.
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  m.positions.insert(m.positions.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.colors.insert(m.colors.end(), {col, col, col, col});
  // v runs downward: the bottom corners take uv1.y and the top ones uv0.y.
  m.uvs.insert(m.uvs.end(), {Vec2{uv0.x, uv1.y}, Vec2{uv0.x, uv0.y}, Vec2{uv1.x, uv0.y}, Vec2{uv1.x, uv1.y}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

MeshData makeBox(const Vec3& size, Color c) {
  MeshData m;
  // Half sizes centre the box on the origin: a size of (2, 4, 6) spans -1..1, -2..2 and -3..3.
  Vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return Vec3{x * h.x, y * h.y, z * h.z}; };
  // Each face: bottom-left, top-left, top-right, bottom-right seen from outside.
  addQuad(m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), c);  // back (-z)
  addQuad(m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), c);      // front (+z)
  addQuad(m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), c);  // left (-x)
  addQuad(m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), c);      // right (+x)
  addQuad(m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), c);      // top (+y)
  addQuad(m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), c);  // bottom (-y)
  return m;
}

// Lies flat at y = 0, centred and facing up, with size.y as its depth along z. Cells share no
// vertices, so 8 segments give 64 quads and 256 vertices.
MeshData makePlane(const Vec2& size, int segments, const Vec2& uvRepeat, Color c) {
  MeshData m;
  segments = std::max(1, segments);
  Vec2 step = size / static_cast<float>(segments);
  for (int j = 0; j < segments; ++j)
    for (int i = 0; i < segments; ++i) {
      float x0 = -size.x * 0.5f + i * step.x, z0 = -size.y * 0.5f + j * step.y;
      Vec2 uv0{uvRepeat.x * i / segments, uvRepeat.y * j / segments};
      Vec2 uv1{uvRepeat.x * (i + 1) / segments, uvRepeat.y * (j + 1) / segments};
      addQuad(m, {x0, 0, z0}, {x0, 0, z0 + step.y}, {x0 + step.x, 0, z0 + step.y}, {x0 + step.x, 0, z0}, c,
              uv0, uv1);
    }
  return m;
}

MeshData makeSphere(float radius, int segments, Color c) {
  MeshData m;
  segments = std::max(4, segments);
  int rings = segments / 2;
  for (int j = 0; j <= rings; ++j)
    for (int i = 0; i <= segments; ++i) {
      // One extra column repeats the first position with u = 1, so the texture does not run
      // backwards across the seam.
      float v = static_cast<float>(j) / rings, u = static_cast<float>(i) / segments;
      float th = v * kPi, ph = u * 2 * kPi;
      Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
      m.colors.push_back(c);
      m.uvs.push_back({u, v});
    }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = j * (segments + 1) + i, b = a + segments + 1;
      m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  // Replaces the round normals above with one per face and unshares the vertices: 16 segments end
  // with 256 triangles and 768 vertices. Triangles that collapse at the top pole get an up normal.
  m.computeFlatNormals();
  return m;
}

// Stands on y = 0 instead of being centred. Each segment adds one flat side quad and a wedge of
// both caps, 10 vertices and 12 indices.
MeshData makeCylinder(float radius, float height, int segments, Color c) {
  MeshData m;
  segments = std::max(3, segments);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    Vec3 p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    Vec3 up{0, height, 0};
    addQuad(m, p0, p0 + up, p1 + up, p1, c);
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    Vec3 top{0, height, 0};
    m.positions.insert(m.positions.end(), {top, p0 + up, p1 + up, Vec3{0}, p1, p0});
    m.normals.insert(m.normals.end(), {kUp, kUp, kUp, -kUp, -kUp, -kUp});
    m.colors.insert(m.colors.end(), 6, c);
    // Every cap vertex has the same uv, so the caps show one spot of a texture, its centre.
    m.uvs.insert(m.uvs.end(), 6, Vec2{0.5f});
    // The two wedges wind in opposite directions around the axis, so the top faces up and the
    // bottom down.
    m.indices.insert(m.indices.end(), {base + 0, base + 2, base + 1, base + 3, base + 5, base + 4});
  }
  return m;
}

// Reads `size` by shape: sphere and cylinder take x as the diameter, and a plane takes z as its
// depth, or y when z is not positive, so (10, 20, 0) is 10 by 20. An unknown name gives an empty
// mesh.
MeshData makeShape(const std::string& name, const Vec3& size, Color c) {
  if (name == "box") return makeBox(size, c);
  if (name == "plane") return makePlane({size.x, size.z > 0 ? size.z : size.y}, 8, {1, 1}, c);
  if (name == "sphere") return makeSphere(size.x * 0.5f, 16, c);
  if (name == "cylinder") return makeCylinder(size.x * 0.5f, size.y, 16, c);
  return {};
}

}  // namespace sl
