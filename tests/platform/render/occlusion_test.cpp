// Occlusion culling: what occluder boxes hide, and that they never hide
// anything a camera could see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/occlusion.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"

namespace {

using sl::Vec3;

struct OcclusionWorld {
  sl::World world;
  sl::RenderSystem* render = world.addSystem(sl::RenderSystem::createNull(world, {1280, 720}));

  OcclusionWorld() { world.createObject("Cam")->addComponent<sl::Camera>(); }  // at the origin, along +z
  sl::Occluder* occluder(Vec3 center, Vec3 size) {
    auto* o = world.createObject("Wall")->addComponent<sl::Occluder>();
    o->boxes.push_back({center, size});
    return o;
  }
  void item(Vec3 pos, Vec3 size) {
    sl::SceneObject* o = world.createObject("Item");
    o->transform().setPosition(pos);
    o->addComponent<sl::MeshRenderer>()->mesh = sl::Mesh::create(sl::makeBox(size));
  }
};

TEST(Occlusion, CullsOnlyWhatIsWhollyBehindAnOccluder) {
  // A wall 20 m wide, 10 m high, its front face 19 m ahead: its edges are seen
  // at x / z = 10 / 19 and y / z = 5 / 19, so 40 m ahead it hides |x| < 21 and
  // |y| < 10.5.
  struct Case {
    const char* name;
    Vec3 pos, size;
    bool hidden;
  };
  const Case cases[] = {
      {"behind", {0, 0, 40}, {1, 1, 1}, true},
      {"behind, near the edge", {20, 0, 40}, {1, 1, 1}, true},
      {"beside, partly out", {21, 0, 40}, {1, 1, 1}, false},
      {"in front", {0, 0, 10}, {1, 1, 1}, false},
      {"behind, poking out above", {0, 9, 40}, {1, 4, 1}, false},
      {"through the wall", {0, 0, 20}, {1, 1, 4}, false},
      {"around the camera", {0, 0, 30}, {1, 1, 80}, false},
  };
  for (const Case& c : cases) {
    OcclusionWorld w;
    w.occluder({0, 0, 20}, {20, 10, 2});
    w.item(c.pos, c.size);
    w.world.frame(1 / 60.f);
    EXPECT_EQ(w.render->stats().occluded, c.hidden ? 1 : 0) << c.name;
    EXPECT_EQ(w.render->stats().drawCalls, c.hidden ? 0 : 1) << c.name;
  }
}

TEST(Occlusion, WallsReachingBehindTheCameraStillOcclude) {
  // A long wall beside the camera, from behind it to far ahead.
  OcclusionWorld w;
  w.occluder({6, 0, 20}, {2, 20, 100});
  w.item({15, 0, 30}, {2, 2, 2});
  w.item({-15, 0, 30}, {2, 2, 2});  // on the open side
  w.world.frame(1 / 60.f);
  EXPECT_EQ(w.render->stats().occluded, 1);
  EXPECT_EQ(w.render->stats().drawCalls, 1);
}

TEST(Occlusion, OnlyEnabledOccludersOnDrawnLayersOnScreenCameras) {
  OcclusionWorld w;
  sl::Occluder* o = w.occluder({0, 0, 20}, {20, 10, 2});
  w.item({0, 0, 40}, {1, 1, 1});
  w.world.frame(1 / 60.f);
  ASSERT_EQ(w.render->stats().occluded, 1);
  o->setEnabled(false);
  w.world.frame(1 / 60.f);
  EXPECT_EQ(w.render->stats().occluded, 0);
  o->setEnabled(true);
  o->object().setLayer(5);
  w.world.findComponent<sl::Camera>()->cullingMask = ~(1u << 5);  // the camera does not draw the wall's layer
  w.world.frame(1 / 60.f);
  EXPECT_EQ(w.render->stats().occluded, 0);
}

// Ray from `from` to `to` enters the box (unit cube mapped by m) before `to`.
bool blocked(const sl::Mat4& m, Vec3 from, Vec3 to) {
  sl::Mat4 inv = glm::inverse(m);
  Vec3 a = Vec3(inv * sl::Vec4(from, 1)), b = Vec3(inv * sl::Vec4(to, 1));
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    float d = b[k] - a[k];
    if (std::abs(d) < 1e-9f) {
      if (std::abs(a[k]) > 0.5f) return false;
      continue;
    }
    float u = (-0.5f - a[k]) / d, v = (0.5f - a[k]) / d;
    t0 = std::max(t0, std::min(u, v));
    t1 = std::min(t1, std::max(u, v));
  }
  return t0 < t1 && t0 < 1 - 1e-4f;
}

TEST(Occlusion, HiddenBoxesAreBehindOccludersAlongEveryRay) {
  // Random rotated occluders and items, seen in perspective and orthographic:
  // every point sampled on a box said to be hidden must have an occluder
  // between it and the camera.
  sl::Random rng(7);
  for (bool ortho : {false, true}) {
    Vec3 eye{0, 2, 0};
    sl::Mat4 view = glm::lookAt(eye, Vec3{0, 2, 1}, Vec3{0, 1, 0});
    sl::Mat4 proj = ortho ? glm::ortho(-40.f, 40.f, -22.5f, 22.5f, 0.3f, 300.f)
                          : glm::perspective(1.f, 16.f / 9.f, 0.3f, 300.f);
    sl::OcclusionBuffer ob;
    ob.begin(proj * view, 16.f / 9.f);
    std::vector<sl::Mat4> boxes;
    for (int i = 0; i < 12; ++i) {
      Vec3 c{rng.range(-40.f, 40.f), rng.range(0.f, 10.f), rng.range(ortho ? 5.f : -20.f, 80.f)};
      sl::Mat4 m =
          glm::translate(sl::Mat4(1), c) *
          glm::mat4_cast(sl::quatFromEuler({rng.range(-20.f, 20.f), rng.range(0.f, 360.f), 0})) *
          glm::scale(sl::Mat4(1), Vec3{rng.range(2.f, 30.f), rng.range(4.f, 30.f), rng.range(2.f, 30.f)});
      boxes.push_back(m);
      ob.addBox(m);
    }
    int hidden = 0;
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
      Vec3 c{rng.range(-60.f, 60.f), rng.range(-5.f, 20.f), rng.range(1.f, 150.f)};
      Vec3 half{rng.range(0.2f, 4.f), rng.range(0.2f, 4.f), rng.range(0.2f, 4.f)};
      sl::Mat4 m = glm::mat4_cast(sl::quatFromEuler({0, rng.range(0.f, 360.f), 0}));
      m[3] = sl::Vec4(c, 1);
      if (!ob.hidden(m, -half, half)) continue;
      ++hidden;
      for (int s = 0; s < 64; ++s) {
        Vec3 local{rng.range(-1.f, 1.f) * half.x, rng.range(-1.f, 1.f) * half.y,
                   rng.range(-1.f, 1.f) * half.z};
        local[s % 3] = (s & 8 ? 1.f : -1.f) * half[s % 3];  // on the surface
        Vec3 p = Vec3(m * sl::Vec4(local, 1));
        sl::Vec4 q = proj * view * sl::Vec4(p, 1);
        if (std::abs(q.x) > q.w || std::abs(q.y) > q.w) continue;  // off screen: not drawn anyway
        // Orthographic rays run along the view axis from the near plane.
        Vec3 from = ortho ? Vec3{p.x, p.y, eye.z + 0.3f} : eye;
        bool any = false;
        for (const sl::Mat4& b : boxes) any = any || blocked(b, from, p);
        ++checked;
        ASSERT_TRUE(any) << (ortho ? "orthographic" : "perspective") << " item " << i << " point " << s;
      }
    }
    EXPECT_GT(hidden, 100) << (ortho ? "orthographic" : "perspective");
    EXPECT_GT(checked, hidden * 32) << (ortho ? "orthographic" : "perspective");
  }
}

}  // namespace
