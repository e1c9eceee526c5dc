// Private to sl_physics: a bounding-box tree over a mesh collider's triangles
// for ray casts, which also answers Bullet's contact queries by box. Bullet's
// own tree answers a short spring ray in hundreds of nanoseconds (one-triangle
// leaves walked in a fixed order, one box at a time); this one tests four
// boxes at once and four triangles at once, with their planes ready, walks the
// nearest box first and skips boxes beyond the nearest hit so far.
#pragma once

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btVector3.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace sl::phys {

class MeshRayTree {
 public:
  // `indices` holds whole triangles into `vertices` (all valid).
  void build(const std::vector<btVector3>& vertices, const std::vector<int>& indices);
  void clear();
  bool empty() const { return nodes_.empty(); }

  // Every triangle the segment from..to (mesh space) crosses nearer than
  // `limit` (a fraction of the segment) is passed to
  // `report(normal, fraction, triangleIndex)`, which returns the new limit.
  // Crossing, normal and edge tolerance are Bullet's own triangle ray test
  // (its normal faces the ray's start), so hits match its mesh shapes.
  template <class Report>
  void cast(const btVector3& from, const btVector3& to, float limit, Report&& report) const;

  // Contact queries by box, answered as Bullet's mesh tree `bvh` (built over
  // the same triangles) answers them: the same triangles, in the same order.
  // False (and box queries left to Bullet) if its tree is not the expected kind.
  bool adoptOrder(btQuantizedBvh& bvh);
  bool answersBoxes() const { return !keys_.empty(); }
  // Every triangle whose Bullet box overlaps the box, by
  // `report(vertices, triangleIndex)` in Bullet's order; false, reporting
  // nothing, when more triangles overlap than one query keeps.
  template <class Report>
  bool overlapping(const btQuantizedBvh& bvh, const btVector3& lo, const btVector3& hi,
                   Report&& report) const;

 private:
  typedef float Lanes __attribute__((vector_size(16)));
  typedef int LaneMask __attribute__((vector_size(16)));

  // Four children's boxes, one axis a row. A child is a node (>= 0) or a leaf
  // (~leaf); unused slots have a box no ray enters.
  struct alignas(64) Node {
    Lanes lo[3], hi[3];
    int32_t child[4];
  };
  // Up to four triangles, one a lane: vertices (vertex, axis), Bullet's
  // unnormalised plane and the mesh's triangle number; unused lanes are all
  // zero, a plane no ray crosses, and number -1.
  struct alignas(64) Leaf {
    Lanes v[3][3];
    Lanes n[3], dist;
    int32_t triangle[4];
  };
  struct Binary;

  [[gnu::always_inline]] static LaneMask crossings(const Leaf& leaf, const Lanes (&from)[3],
                                                   const Lanes (&to)[3], float limit, Lanes& fraction,
                                                   Lanes& side);

  // Each lane: a < b ? a : b, and a > b ? a : b.
  static Lanes smaller(Lanes a, Lanes b) {
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
  }
  static Lanes larger(Lanes a, Lanes b) {
#if defined(__SSE__)
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
  }
  // A triangle's place in Bullet's tree (leaves are walked in this order)
  // and its box there, quantised.
  struct Key {
    uint16_t lo[3], hi[3];
    int32_t rank;
  };

  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  std::vector<Key> keys_;  // four a leaf, by lane
  btVector3 quantum_;      // one step of Bullet's quantised boxes, per axis

  friend struct TreeBuilder;
};

// Bullet's btTriangleRaycastCallback::processTriangle for four triangles at
// once, with the same arithmetic in the same order: the lanes the segment
// crosses nearer than `limit`, at `fraction`, with `side` the signed distance
// of the ray's start from the plane (the normal is flipped where it is <= 0).
inline MeshRayTree::LaneMask MeshRayTree::crossings(const Leaf& l, const Lanes (&from)[3],
                                                    const Lanes (&to)[3], float limit, Lanes& fraction,
                                                    Lanes& side) {
  auto dot = [](const Lanes(&a)[3], const Lanes(&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  Lanes a = dot(l.n, from) - l.dist;
  Lanes b = dot(l.n, to) - l.dist;
  LaneMask hit = !(a * b >= 0);
  Lanes f = a / (a - b);
  hit &= f < limit;
  Lanes tolerance = dot(l.n, l.n) * -0.0001f;
  Lanes s = 1 - f;
  Lanes p[3], d[3][3];
  for (int k = 0; k < 3; ++k) p[k] = s * from[k] + f * to[k];
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) d[v][k] = l.v[v][k] - p[k];
  for (int e = 0; e < 3; ++e) {
    const Lanes(&x)[3] = d[e];
    const Lanes(&y)[3] = d[(e + 1) % 3];
    Lanes c[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    hit &= dot(c, l.n) >= tolerance;
  }
  fraction = f;
  side = a;
  return hit;
}

template <class Report>
void MeshRayTree::cast(const btVector3& from, const btVector3& to, float limit, Report&& report) const {
  if (nodes_.empty() || !(limit > 0)) return;
  btVector3 d = to - from;
  Lanes start[3], end[3], inverse[3];
  for (int a = 0; a < 3; ++a) {
    start[a] = Lanes{} + from[a];
    end[a] = Lanes{} + to[a];
    // Finite along axes the ray does not move on, so no lane turns NaN.
    inverse[a] = Lanes{} + (std::abs(d[a]) < 1e-30f ? 1e30f : 1 / d[a]);
  }
  struct Pending {
    int32_t child;
    float t;
  };
  Pending stack[96];  // three per level at most, and the tree is far shallower than 32 levels
  int depth = 0;
  int32_t at = 0;
  for (;;) {
    if (at >= 0) {
      const Node& n = nodes_[static_cast<size_t>(at)];
      Lanes near = Lanes{}, far = Lanes{} + limit;
      for (int a = 0; a < 3; ++a) {
        Lanes t0 = (n.lo[a] - start[a]) * inverse[a];
        Lanes t1 = (n.hi[a] - start[a]) * inverse[a];
        near = larger(smaller(t0, t1), near);
        far = smaller(larger(t1, t0), far);
      }
      LaneMask in = near <= far;
      // The nearest child next, the others later.
      int best = -1;
      for (int c = 0; c < 4; ++c) {
        if (!in[c]) continue;
        if (best < 0 || near[c] < near[best]) {
          if (best >= 0) stack[depth++] = {n.child[best], near[best]};
          best = c;
        } else {
          stack[depth++] = {n.child[c], near[c]};
        }
      }
      if (best >= 0) {
        at = n.child[best];
        continue;
      }
    } else {
      const Leaf& l = leaves_[static_cast<size_t>(~at)];
      Lanes fraction, side;
      LaneMask hit = crossings(l, start, end, limit, fraction, side);
      if (hit[0] | hit[1] | hit[2] | hit[3])
        for (int c = 0; c < 4; ++c) {
          // An earlier report may have moved the limit nearer.
          if (!hit[c] || !(fraction[c] < limit)) continue;
          btVector3 normal(l.n[0][c], l.n[1][c], l.n[2][c]);
          normal.normalize();
          limit = report(side[c] <= 0 ? -normal : normal, fraction[c], l.triangle[c]);
          if (!(limit > 0)) return;
        }
    }
    // Next: a pending box still nearer than the nearest hit.
    do {
      if (depth == 0) return;
      --depth;
    } while (stack[depth].t > limit);
    at = stack[depth].child;
  }
}

template <class Report>
bool MeshRayTree::overlapping(const btQuantizedBvh& bvh, const btVector3& lo, const btVector3& hi,
                              Report&& report) const {
  // Bullet's query box, and around it what may overlap it once quantised.
  unsigned short qlo[3], qhi[3];
  bvh.quantizeWithClamp(qlo, lo, 0);
  bvh.quantizeWithClamp(qhi, hi, 1);
  btVector3 widen = quantum_ * 3 + btVector3(0.002f, 0.002f, 0.002f);
  btVector3 from = bvh.unQuantize(qlo) - widen, to = bvh.unQuantize(qhi) + widen;
  Lanes boxLo[3], boxHi[3];
  for (int a = 0; a < 3; ++a) {
    boxLo[a] = Lanes{} + from[a];
    boxHi[a] = Lanes{} + to[a];
  }
  struct Found {
    int32_t rank;
    uint32_t slot;
  };
  constexpr int kMaxFound = 256;
  Found found[kMaxFound];
  int count = 0;
  int32_t stack[96];
  int depth = 0;
  stack[depth++] = 0;
  while (depth) {
    const int32_t at = stack[--depth];
    if (at < 0) {
      const uint32_t leaf = static_cast<uint32_t>(~at);
      for (uint32_t c = 0; c < 4; ++c) {
        const Key& k = keys_[4 * leaf + c];
        if (k.rank < 0 || !testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, k.lo, k.hi)) continue;
        if (count == kMaxFound) return false;
        // Kept in rank order as they come (a query finds a few dozen at most).
        int i = count++;
        for (; i > 0 && found[i - 1].rank > k.rank; --i) found[i] = found[i - 1];
        found[i] = {k.rank, 4 * leaf + c};
      }
      continue;
    }
    const Node& n = nodes_[static_cast<size_t>(at)];
    LaneMask in = (n.lo[0] <= boxHi[0]) & (n.hi[0] >= boxLo[0]);
    in &= (n.lo[1] <= boxHi[1]) & (n.hi[1] >= boxLo[1]);
    in &= (n.lo[2] <= boxHi[2]) & (n.hi[2] >= boxLo[2]);
    for (int c = 3; c >= 0; --c)
      if (in[c]) stack[depth++] = n.child[c];
  }
  for (int i = 0; i < count; ++i) {
    const Leaf& l = leaves_[found[i].slot / 4];
    const uint32_t c = found[i].slot % 4;
    btVector3 v[3];
    for (int k = 0; k < 3; ++k) v[k].setValue(l.v[k][0][c], l.v[k][1][c], l.v[k][2][c]);
    report(v, l.triangle[c]);
  }
  return true;
}

}  // namespace sl::phys
