/*
 * Sorts a mesh's triangles into grid cells so that each cell's indices form one contiguous run
 * with its own bounds, and caches the result per mesh. Callers go through chunksFor, which filters
 * out meshes that don't qualify, rebuilds when the version moves on and returns a pointer into the
 * cache. Only indices are reordered, so they still refer to the mesh's own vertices.
 */
#include "platform/render/mesh_chunks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sl {

ChunkedMesh buildChunks(const MeshData& m) {
  ChunkedMesh out;
  size_t tris = m.indices.size() / 3;
  Bounds b = m.bounds();
  Vec3 size = b.size();
  // The grid lies on the two widest axes (x-z for a track; x-y for a facade).
  int axes[3] = {0, 1, 2};
  std::sort(axes, axes + 3, [&](int a, int c) { return size[a] > size[c]; });
  int u = axes[0], v = axes[1];
  // Example: 6000 triangles over 600 x 60 m want 4 cells. The aspect is 10, so nu =
  // max(round(sqrt(40)), ceil(600 / 120)) = max(6, 5) = 6, and nv = max(9 / 6, 1) = 1.
  int cells = static_cast<int>(std::ceil(double(tris) / kChunkTargetTriangles));
  float aspect = size[v] > 1e-3f ? size[u] / size[v] : 64.f;
  int nu = std::max(static_cast<int>(std::round(std::sqrt(cells * aspect))),
                    static_cast<int>(std::ceil(size[u] / kChunkMaxSize)));
  nu = std::clamp(nu, 1, 32);
  int nv = std::max((cells + nu - 1) / nu, static_cast<int>(std::ceil(size[v] / kChunkMaxSize)));
  nv = std::clamp(nv, 1, 32);
  auto cellOf = [&](size_t t) {
    const Vec3& a = m.positions[m.indices[t * 3]];
    const Vec3& c1 = m.positions[m.indices[t * 3 + 1]];
    const Vec3& c2 = m.positions[m.indices[t * 3 + 2]];
    Vec3 c = (a + c1 + c2) / 3.f;
    int i = size[u] > 0 ? static_cast<int>((c[u] - b.min[u]) / size[u] * nu) : 0;
    int j = size[v] > 0 ? static_cast<int>((c[v] - b.min[v]) / size[v] * nv) : 0;
    // A centre on the far edge gives i == nu or j == nv, so both are clamped into the last cell.
    return std::clamp(j, 0, nv - 1) * nu + std::clamp(i, 0, nu - 1);
  };
  std::vector<uint32_t> counts(nu * nv, 0);
  std::vector<int> cellOfTri(tris);
  // Counting sort: count per cell, prefix-sum into start, then place each triangle at its cell's
  // next free slot. Triangles keep their original order within a cell.
  for (size_t t = 0; t < tris; ++t) ++counts[cellOfTri[t] = cellOf(t)];
  std::vector<uint32_t> start(nu * nv + 1, 0);
  for (int c = 0; c < nu * nv; ++c) start[c + 1] = start[c] + counts[c];
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  out.indices.resize(tris * 3);
  for (size_t t = 0; t < tris; ++t) {
    uint32_t slot = fill[cellOfTri[t]]++;
    for (int k = 0; k < 3; ++k) out.indices[slot * 3 + k] = m.indices[t * 3 + k];
  }
  for (int c = 0; c < nu * nv; ++c) {
    if (!counts[c]) continue;
    MeshChunk ch;
    ch.firstIndex = start[c] * 3;
    ch.indexCount = counts[c] * 3;
    Vec3 lo{1e30f}, hi{-1e30f};
    for (uint32_t k = ch.firstIndex; k < ch.firstIndex + ch.indexCount; ++k) {
      lo = glm::min(lo, m.positions[out.indices[k]]);
      hi = glm::max(hi, m.positions[out.indices[k]]);
    }
    ch.center = (lo + hi) * 0.5f;
    ch.radius = glm::length(hi - lo) * 0.5f;
    ch.min = lo;
    ch.max = hi;
    out.chunks.push_back(ch);
  }
  return out;
}

namespace {
struct Entry {
  std::weak_ptr<Mesh> owner;
  unsigned version = 0;
  bool chunked = false;
  ChunkedMesh data;
};
std::unordered_map<const Mesh*, Entry>& cache() {
  static std::unordered_map<const Mesh*, Entry> c;
  return c;
}
}  // namespace

const ChunkedMesh* chunksFor(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->dynamic() || mesh->data().indices.size() < kChunkMinTriangles * 3) return nullptr;
  Entry& e = cache()[mesh.get()];
  // Comparing the owner as well as the version catches a new mesh allocated at a dead one's
  // address. A fresh entry has no owner, so it is built here too.
  if (e.owner.lock() != mesh || e.version != mesh->version()) {
    e.owner = mesh;
    e.version = mesh->version();
    e.data = buildChunks(mesh->data());
    e.chunked = e.data.chunks.size() > 1;
  }
  return e.chunked ? &e.data : nullptr;
}

void sweepChunks() {
  std::erase_if(cache(), [](const auto& kv) { return kv.second.owner.expired(); });
}

}  // namespace sl
