// Large static meshes (a whole track's road, its buildings merged into one)
// are split into spatial chunks so that cameras cull the parts they cannot
// see: software GPUs shade vertices on one thread, so vertices not sent are
// the biggest saving. Internal to the render module.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"

namespace sl {

struct MeshChunk {
  uint32_t firstIndex = 0, indexCount = 0;
  Vec3 center{0};  // bounding sphere, mesh space
  float radius = 0;
  Vec3 min{0}, max{0};  // bounding box, mesh space
};

struct ChunkedMesh {
  std::vector<uint32_t> indices;  // the mesh's triangles, grouped chunk by chunk
  std::vector<MeshChunk> chunks;
};

// Meshes at or above this many triangles are chunked (static ones only).
constexpr size_t kChunkMinTriangles = 4000;
constexpr size_t kChunkTargetTriangles = 1500;
// Nor wider than this (metres): wide chunks of sparse ground reach into view
// from far behind the camera and cull poorly.
constexpr float kChunkMaxSize = 120;

// Splits the triangles of `data` by their centres on a grid over the mesh's
// widest two axes.
ChunkedMesh buildChunks(const MeshData& data);

// The chunks of a mesh, computed once per mesh version; null for meshes that
// are small or dynamic.
const ChunkedMesh* chunksFor(const std::shared_ptr<Mesh>& mesh);
// Forgets chunks of meshes that no longer exist.
void sweepChunks();

}  // namespace sl
