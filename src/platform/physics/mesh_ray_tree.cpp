// Building the ray tree: a binary tree first (triangles split at the median of
// their centres along the longest side of the centres' box, down to four a
// leaf), then every two levels of it folded into one node of four.
#include "platform/physics/mesh_ray_tree.h"

#include <algorithm>
#include <cmath>

namespace sl::phys {

namespace {

constexpr uint32_t kLeafSize = 4;
constexpr float kNowhere = 1e30f;  // the box of an unused child slot

struct Box {
  float lo[3] = {INFINITY, INFINITY, INFINITY};
  float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  void add(const Box& b) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], b.lo[k]);
      hi[k] = std::max(hi[k], b.hi[k]);
    }
  }
  float area() const {
    float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x * y + y * z + z * x;
  }
};

// Bullet's triangle test lets a hit through up to about 1e-4 of the longest
// edge outside the triangle; each triangle's box is widened to keep those.
Box triangleBox(const btVector3& a, const btVector3& b, const btVector3& c) {
  float slack =
      2e-4f * std::sqrt(std::max({(b - a).length2(), (c - b).length2(), (a - c).length2()})) + 1e-5f;
  Box box;
  for (int k = 0; k < 3; ++k) {
    box.lo[k] = std::min({a[k], b[k], c[k]}) - slack;
    box.hi[k] = std::max({a[k], b[k], c[k]}) + slack;
  }
  return box;
}

}  // namespace

struct MeshRayTree::Binary {
  Box box;
  uint32_t first = 0, count = 0;  // a leaf's triangles (count > 0)
  uint32_t left = 0, right = 0;   // an inner node's children
};

struct TreeBuilder {
  MeshRayTree& tree;
  const std::vector<btVector3>& vertices;
  const std::vector<int>& indices;
  std::vector<Box> boxes;       // per mesh triangle
  std::vector<uint32_t> order;  // mesh triangles in leaf order
  std::vector<MeshRayTree::Binary> binary;

  const btVector3& vertex(uint32_t t, int k) const {
    return vertices[static_cast<size_t>(indices[3 * size_t{t} + static_cast<size_t>(k)])];
  }

  uint32_t split(uint32_t begin, uint32_t end) {
    const auto index = static_cast<uint32_t>(binary.size());
    binary.emplace_back();
    MeshRayTree::Binary n;
    Box centres;
    for (uint32_t i = begin; i < end; ++i) {
      const Box& b = boxes[order[i]];
      n.box.add(b);
      Box c;
      for (int k = 0; k < 3; ++k) c.lo[k] = c.hi[k] = b.lo[k] + b.hi[k];
      centres.add(c);
    }
    if (end - begin <= kLeafSize) {
      n.first = begin;
      n.count = end - begin;
      binary[index] = n;
      return index;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (centres.hi[k] - centres.lo[k] > centres.hi[axis] - centres.lo[axis]) axis = k;
    const uint32_t mid = begin + (end - begin) / 2;
    auto centre = [&](uint32_t t) { return boxes[t].lo[axis] + boxes[t].hi[axis]; };
    std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                     [&](uint32_t x, uint32_t y) { return centre(x) < centre(y); });
    n.left = split(begin, mid);
    n.right = split(mid, end);
    binary[index] = n;
    return index;
  }

  int32_t leaf(const MeshRayTree::Binary& b) {
    const auto index = static_cast<int32_t>(tree.leaves_.size());
    MeshRayTree::Leaf& l = tree.leaves_.emplace_back();
    for (int32_t& t : l.triangle) t = -1;
    for (uint32_t c = 0; c < b.count; ++c) {
      const uint32_t t = order[b.first + c];
      btVector3 v[3];
      for (int k = 0; k < 3; ++k) v[k] = vertex(t, k);
      // As Bullet's triangle test computes it, so the same plane decides a hit.
      btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
      btScalar dist = v[0].dot(n);
      for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) l.v[i][k][c] = v[i][k];
        l.n[k][c] = n[k];
      }
      l.dist[c] = dist;
      l.triangle[c] = static_cast<int32_t>(t);
    }
    return index;
  }

  // A node of four from a binary node: its children, the larger ones opened
  // once more (a lone leaf at the root stays alone).
  int32_t fold(uint32_t b) {
    const auto index = static_cast<int32_t>(tree.nodes_.size());
    tree.nodes_.emplace_back();
    uint32_t kids[4] = {b};
    int count = 1;
    if (!binary[b].count) kids[0] = binary[b].left, kids[1] = binary[b].right, count = 2;
    while (count < 4) {
      int open = -1;
      for (int i = 0; i < count; ++i)
        if (!binary[kids[i]].count &&
            (open < 0 || binary[kids[i]].box.area() > binary[kids[open]].box.area()))
          open = i;
      if (open < 0) break;
      uint32_t inner = kids[open];
      kids[open] = binary[inner].left;
      kids[count++] = binary[inner].right;
    }
    MeshRayTree::Node n;
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 3; ++k) n.lo[k][c] = n.hi[k][c] = kNowhere;
      n.child[c] = ~0;
      if (c >= count) continue;
      const MeshRayTree::Binary& kid = binary[kids[c]];
      for (int k = 0; k < 3; ++k) {
        n.lo[k][c] = kid.box.lo[k];
        n.hi[k][c] = kid.box.hi[k];
      }
      n.child[c] = kid.count ? ~leaf(kid) : fold(kids[c]);
    }
    tree.nodes_[static_cast<size_t>(index)] = n;
    return index;
  }
};

void MeshRayTree::clear() {
  nodes_.clear();
  leaves_.clear();
  keys_.clear();
}

bool MeshRayTree::adoptOrder(btQuantizedBvh& bvh) {
  keys_.clear();
  if (!bvh.isQuantized() || leaves_.empty()) return false;
  size_t triangles = 0;
  int32_t last = -1;
  for (const Leaf& l : leaves_)
    for (int32_t t : l.triangle) last = std::max(last, t);
  std::vector<Key> byTriangle(static_cast<size_t>(last) + 1, Key{{}, {}, -1});
  for (const Leaf& l : leaves_)
    for (int c = 0; c < 4; ++c) triangles += l.triangle[c] >= 0;
  // Bullet's leaves in its array order, which its walk follows; the array's
  // unused tail (past the last node) holds nothing that counts.
  const auto& nodes = bvh.getQuantizedNodeArray();
  size_t seen = 0;
  for (int i = 0; i < nodes.size() && seen < triangles; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (!n.isLeafNode() || n.getPartId() != 0) continue;
    const int t = n.getTriangleIndex();
    if (t < 0 || t > last || byTriangle[static_cast<size_t>(t)].rank >= 0) continue;
    Key& k = byTriangle[static_cast<size_t>(t)];
    for (int a = 0; a < 3; ++a) {
      k.lo[a] = n.m_quantizedAabbMin[a];
      k.hi[a] = n.m_quantizedAabbMax[a];
    }
    k.rank = i;
    ++seen;
  }
  if (seen != triangles) return false;
  keys_.assign(4 * leaves_.size(), Key{{}, {}, -1});
  for (size_t l = 0; l < leaves_.size(); ++l)
    for (int c = 0; c < 4; ++c)
      if (leaves_[l].triangle[c] >= 0)
        keys_[4 * l + static_cast<size_t>(c)] = byTriangle[static_cast<size_t>(leaves_[l].triangle[c])];
  const unsigned short zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
  quantum_ = bvh.unQuantize(one) - bvh.unQuantize(zero);
  return true;
}

void MeshRayTree::build(const std::vector<btVector3>& vertices, const std::vector<int>& indices) {
  clear();
  const auto count = static_cast<uint32_t>(indices.size() / 3);
  if (count == 0) return;
  TreeBuilder b{*this, vertices, indices, {}, {}, {}};
  b.boxes.resize(count);
  b.order.resize(count);
  for (uint32_t t = 0; t < count; ++t) {
    b.boxes[t] = triangleBox(b.vertex(t, 0), b.vertex(t, 1), b.vertex(t, 2));
    b.order[t] = t;
  }
  b.binary.reserve(2 * size_t{count} / kLeafSize + 1);
  const uint32_t root = b.split(0, count);
  nodes_.reserve(b.binary.size() / 3 + 1);
  leaves_.reserve(b.binary.size() / 2 + 1);
  b.fold(root);
}

}  // namespace sl::phys
