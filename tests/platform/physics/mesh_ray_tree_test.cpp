// Our mesh tree stands in for Bullet's mesh queries, so it must answer them
// exactly as Bullet does: the same nearest hit, normal and hit count for rays,
// and the same triangles in the same order for contact boxes. Checked on a
// road-like grid plus a soup of large, small, sliver and flat triangles.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/mesh_ray_tree.h"

using sl::phys::MeshRayTree;

namespace {

struct Mesh {
  std::vector<btVector3> v;
  std::vector<int> idx;
};

Mesh roadAndSoup(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(0, 1);
  Mesh m;
  const int rows = 301, cols = 11;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m.v.emplace_back(-8 + 16.f * c / 10, 2 * std::sin(r / 15.f), float(r));
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < 10; ++c) {
      int a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
      m.idx.insert(m.idx.end(), {a, d, b, b, d, e});
    }
  for (int i = 0; i < 3000; ++i) {
    btVector3 c(u(rng) * 40 - 20, u(rng) * 20 - 5, u(rng) * 300);
    float s = i % 10 == 0 ? 30 : (i % 3 ? 2 : 0.05f);
    int base = static_cast<int>(m.v.size());
    for (int k = 0; k < 3; ++k) m.v.push_back(c + btVector3(u(rng) - .5f, u(rng) - .5f, u(rng) - .5f) * s);
    if (i % 7 == 0) m.v[base + 2] = m.v[base] + (m.v[base + 1] - m.v[base]) * 0.5f + btVector3(0, 1e-4f, 0);
    if (i % 5 == 0)
      for (int k = 0; k < 3; ++k) m.v[base + k].setY(c.y());
    m.idx.insert(m.idx.end(), {base, base + 1, base + 2});
  }
  return m;
}

struct BulletRay : btTriangleRaycastCallback {
  btVector3 normal{0, 0, 0};
  int triangle = -1, count = 0;
  bool all;
  BulletRay(const btVector3& f, const btVector3& t, bool every)
      : btTriangleRaycastCallback(f, t, kF_UseGjkConvexCastRaytest), all(every) {}
  btScalar reportHit(const btVector3& n, btScalar f, int, int tri) override {
    ++count;
    normal = n;
    triangle = tri;
    return all ? m_hitFraction : f;
  }
};

struct Recorder : btTriangleCallback {
  std::vector<int> idx;
  std::vector<btVector3> v;
  void processTriangle(btVector3* t, int, int i) override {
    idx.push_back(i);
    v.insert(v.end(), t, t + 3);
  }
};

struct MeshRayTreeVsBullet : testing::Test {
  std::mt19937 rng{42};
  std::uniform_real_distribution<float> u{0, 1};
  Mesh mesh = roadAndSoup(rng);
  btTriangleIndexVertexArray array{
      static_cast<int>(mesh.idx.size() / 3),      mesh.idx.data(),  12, static_cast<int>(mesh.v.size()),
      reinterpret_cast<btScalar*>(mesh.v.data()), sizeof(btVector3)};
  btBvhTriangleMeshShape shape{&array, true, true};
  MeshRayTree tree;
  void SetUp() override { tree.build(mesh.v, mesh.idx); }
};

TEST_F(MeshRayTreeVsBullet, RaysFindTheSameNearestHitNormalAndHitCount) {
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    btVector3 from(u(rng) * 44 - 22, u(rng) * 30 - 8, u(rng) * 310 - 5), to;
    if (i % 2)
      to = from + btVector3(0, -1.2f, 0) * (1 + u(rng) * 3);  // spring rays
    else
      to = btVector3(u(rng) * 44 - 22, u(rng) * 30 - 8, u(rng) * 310 - 5);
    if (i % 5 == 0) {  // rays lying in an axis plane
      from.setY(std::round(from.y()));
      to.setY(from.y());
    }
    for (bool all : {false, true}) {
      BulletRay ref(from, to, all);
      shape.performRaycast(&ref, from, to);
      float best = 1;
      btVector3 normal(0, 0, 0);
      int count = 0;
      tree.cast(from, to, 1.f, [&](const btVector3& n, float f, int) {
        ++count;
        if (f < best || !all) {
          best = f;
          normal = n;
        }
        return all ? 1.f : f;
      });
      if (all) {
        ASSERT_EQ(count, ref.count) << "ray " << i << ": every-hit count";
        continue;
      }
      ASSERT_EQ(best < 1, ref.triangle >= 0) << "ray " << i;
      if (ref.triangle < 0) continue;
      ++hits;
      // Two implementations of one test: the physics library may fuse its
      // multiply-adds (it does on ARM), which moves the fraction by a few
      // 1e-5 on a long ray (millimetres); the triangle and normal still agree.
      ASSERT_NEAR(best, ref.m_hitFraction, 1e-4f) << "ray " << i;
      ASSERT_LT((normal - ref.normal).length(), 1e-3f) << "ray " << i;
    }
  }
  EXPECT_GT(hits, 5000) << "the rays should mostly hit something";
}

TEST_F(MeshRayTreeVsBullet, ContactBoxesGetTheSameTrianglesInTheSameOrder) {
  ASSERT_TRUE(tree.adoptOrder(*shape.getOptimizedBvh()));
  int answered = 0;
  for (int i = 0; i < 10000; ++i) {
    btVector3 c(u(rng) * 60 - 30, u(rng) * 40 - 15, u(rng) * 340 - 20), h(u(rng) * 3, u(rng), u(rng) * 3);
    if (i % 50 == 0) h *= 20;
    if (i % 2) c.setY(2 * std::sin(c.z() / 15.f) + u(rng) - 0.5f);
    if (i % 7 == 0) c.setY(-40 - u(rng) * 10);  // far below the tree: clamped
    Recorder ref, ours;
    shape.processAllTriangles(&ref, c - h, c + h);
    if (!tree.overlapping(*shape.getOptimizedBvh(), c - h, c + h,
                          [&](btVector3* t, int k) { ours.processTriangle(t, 0, k); }))
      continue;  // too many for one query: Bullet answers it
    ++answered;
    ASSERT_EQ(ours.idx, ref.idx) << "box " << i;
    ASSERT_EQ(ours.v.size(), ref.v.size()) << "box " << i;
    for (size_t k = 0; k < ref.v.size(); ++k)
      ASSERT_EQ(ours.v[k], ref.v[k]) << "box " << i << " vertex " << k;
  }
  EXPECT_GT(answered, 9000);
}

}  // namespace
