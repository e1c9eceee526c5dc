// Meshes built in code: vertex arrays and triangle indices in the object's local
// space. The renderer uploads a mesh when its version changes, so dynamic meshes
// (skidmarks) are edited in place and re-uploaded once per frame at most.
// Triangles are clockwise seen from their front (the side the normal faces);
// back faces are culled unless the material is double-sided.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace sl {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty: computed flat from the triangles
  std::vector<Color> colors;  // empty: white
  std::vector<Vec2> uvs;      // empty: zero
  std::vector<uint32_t> indices;

  void clear();
  // Appends another mesh transformed by `m` (normals by its rotation).
  void append(const MeshData& other, const Mat4& m = Mat4(1));
  void computeFlatNormals();  // splits shared vertices
  void computeSmoothNormals();
  Bounds bounds() const;
};

class Mesh {
 public:
  static std::shared_ptr<Mesh> create(MeshData data, bool dynamic = false);

  const MeshData& data() const { return data_; }
  // Editing the data: call markChanged() after, so the renderer re-uploads.
  MeshData& edit() { return data_; }
  void markChanged();
  bool dynamic() const { return dynamic_; }
  unsigned version() const { return version_; }
  const Bounds& bounds() const { return bounds_; }

  // Renderer-owned GPU handle (opaque to the game).
  mutable uint32_t gpuHandle = 0;
  mutable unsigned gpuVersion = 0;

 private:
  MeshData data_;
  bool dynamic_ = false;
  unsigned version_ = 1;
  Bounds bounds_;
};

}  // namespace sl
