// Meshes, cameras, particles and the render system's gathering, headless.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_chunks.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/particles.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "support/alloc_counter.h"

namespace {

using sl::Vec3;

// Relies on each solid being convex and centred in its bounds, so the vector from the centre to a
// triangle's middle points outward on every face. Both the cross product of the edges and the
// stored vertex normal must agree with it: the first catches a flipped index order, the second a
// normal that points inward.
TEST(Primitives, FacesAreClockwiseFromOutsideWithOutwardNormals) {
  struct Case {
    const char* name;
    sl::MeshData mesh;
  };
  const Case cases[] = {
      {"box", sl::makeBox({2, 1, 3})},
      {"sphere", sl::makeSphere(1.5f, 10)},
      {"cylinder", sl::makeCylinder(1, 2, 9)},
  };
  for (const Case& c : cases) {
    const sl::MeshData& m = c.mesh;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
    Vec3 centre = m.bounds().center();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
           d = m.positions[m.indices[i + 2]];
      Vec3 n = glm::cross(b - a, d - a);
      if (glm::length(n) < 1e-6f) continue;  // pole slivers
      Vec3 mid = (a + b + d) / 3.f - centre;
      EXPECT_GT(glm::dot(n, mid), 0) << c.name << " triangle " << i / 3;
      EXPECT_GT(glm::dot(m.normals[m.indices[i]], mid), 0) << c.name << " normal " << i / 3;
    }
  }
  sl::MeshData plane = sl::makePlane({4, 4}, 2);
  for (const Vec3& n : plane.normals) EXPECT_EQ(n, sl::kUp);
}

// A mirroring matrix reverses the order in which a triangle's corners run, so append has to
// compensate or the copy would be inside out. The loop checks the second half of the indices
// alone: that copy is centred on the origin, so a triangle's middle doubles as its outward
// direction, which would not hold for the copy moved to x = 10.
TEST(MeshData, AppendTransformsAndKeepsMirroredFacesOutward) {
  sl::MeshData a = sl::makeBox({1, 1, 1});
  sl::MeshData m;
  m.append(a, glm::translate(sl::Mat4(1), Vec3{10, 0, 0}));
  m.append(a, glm::scale(sl::Mat4(1), Vec3{-1, 1, 1}));  // mirrored copy
  ASSERT_EQ(m.positions.size(), a.positions.size() * 2);
  // The moved copy sets the maximum: 10 plus half the box's width of 1. The mirrored copy reaches
  // no further than 0.5.
  EXPECT_FLOAT_EQ(m.bounds().max.x, 10.5f);
  size_t half = a.indices.size();
  for (size_t i = half; i + 2 < m.indices.size(); i += 3) {
    Vec3 p0 = m.positions[m.indices[i]], p1 = m.positions[m.indices[i + 1]],
         p2 = m.positions[m.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), (p0 + p1 + p2) / 3.f), 0);
  }
}

// The world must be declared before render, because members are initialised in order and the
// render system is created from the world. The null system still gathers and counts, so tests can
// run world.frame without a window and then read its stats.
struct RenderWorld : testing::Test {
  sl::World world;
  sl::RenderSystem* render = world.addSystem(sl::RenderSystem::createNull(world, {1280, 720}));

  sl::Camera* camera(Vec3 pos, Vec3 euler = {0, 0, 0}) {
    sl::SceneObject* o = world.createObject("Cam");
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    return o->addComponent<sl::Camera>();
  }
  sl::MeshRenderer* box(Vec3 pos, int layer = 0) {
    sl::SceneObject* o = world.createObject("Box");
    o->setLayer(layer);
    o->transform().setPosition(pos);
    auto* r = o->addComponent<sl::MeshRenderer>();
    r->mesh = sl::Mesh::create(sl::makeBox({1, 1, 1}));
    return r;
  }
};

TEST_F(RenderWorld, CameraSeesWorldRightOnTheRightAndForwardInFront) {
  sl::Camera* cam = camera({0, 0, 0});
  Vec3 right = cam->worldToScreenPoint({2, 0, 10}, {1280, 720});
  Vec3 up = cam->worldToScreenPoint({0, 2, 10}, {1280, 720});
  Vec3 ahead = cam->worldToScreenPoint({0, 0, 10}, {1280, 720});
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  // z is the distance ahead of the camera in world units rather than a normalised depth, so a
  // point 10 units away reads 10 and one behind the camera reads negative.
  EXPECT_NEAR(ahead.z, 10, 1e-4);
  EXPECT_GT(right.x, 640);
  EXPECT_LT(up.y, 360);  // screen y runs down
  EXPECT_LT(cam->worldToViewportPoint({0, 0, -5}, {1280, 720}).z, 0);
  // Turned right by 90 degrees, +x is straight ahead.
  cam->transform().setEulerAngles({0, 90, 0});
  EXPECT_NEAR(cam->worldToScreenPoint({10, 0, 0}, {1280, 720}).x, 640, 1e-2);
  EXPECT_EQ(sl::Camera::main(), cam);
}

TEST_F(RenderWorld, DrawsOnlyEnabledVisibleRenderersInTheCullingMask) {
  camera({0, 0, 0});
  sl::MeshRenderer* a = box({0, 0, 5});
  box({0, 0, -5});    // behind: culled
  box({0, 0, 8}, 8);  // in front, layer 8
  world.frame(1 / 60.f);
  EXPECT_EQ(render->stats().drawCalls, 2);
  EXPECT_EQ(render->stats().culled, 1);
  a->setEnabled(false);
  world.frame(1 / 60.f);
  EXPECT_EQ(render->stats().drawCalls, 1);
  // Clears bit 8 and leaves the other layers on. With a enabled again the count stays at 1, but it
  // is now the layer 0 box that draws instead of the layer 8 one.
  world.findComponent<sl::Camera>()->cullingMask = ~(1u << 8);
  a->setEnabled(true);
  world.frame(1 / 60.f);
  EXPECT_EQ(render->stats().drawCalls, 1);
  a->object().setActive(false);
  world.frame(1 / 60.f);
  EXPECT_EQ(render->stats().drawCalls, 0);
}

TEST_F(RenderWorld, ParticlesEmitByRateAndBurstWithinTheirPool) {
  camera({0, 0, -10});
  sl::SceneObject* o = world.createObject("Fx");
  auto* ps = o->addComponent<sl::ParticleSystem>();
  ps->maxParticles = 50;
  ps->emissionRate = 30;
  ps->lifetime = {0.5f, 0.5f};
  ps->bursts = {{0.25f, 10}};
  ps->play();
  for (int i = 0; i < 15; ++i) world.frame(1 / 60.f);  // 0.25 s: 7 by rate plus the burst
  // At 30 per second, 0.25 s yields 7.5 particles; the tolerance of one absorbs the fraction and
  // the rounding of the summed frame times.
  EXPECT_NEAR(ps->aliveCount(), 7 + 10, 1);
  ps->emissionRate = 1000;
  for (int i = 0; i < 5; ++i) world.frame(1 / 60.f);
  EXPECT_EQ(ps->aliveCount(), 50);  // the pool is the limit
  ps->stop();
  for (int i = 0; i < 40; ++i) world.frame(1 / 60.f);
  EXPECT_EQ(ps->aliveCount(), 0);  // all lived their 0.5 s
  // Size and colour follow the particle's age.
  sl::Particle p;
  p.size = 2;
  p.lifetime = 1;
  p.age = 0.5f;
  // At half its lifetime a particle sits midway between the start and end values, and that
  // midpoint scales the particle's own size of 2.
  EXPECT_FLOAT_EQ(ps->sizeOf(p), 2 * (ps->sizeStart + ps->sizeEnd) / 2);
  EXPECT_FLOAT_EQ(ps->colorOf(p).a, (ps->colorStart.a + ps->colorEnd.a) / 2);
}

TEST_F(RenderWorld, FramesAllocateNothingOnceWarm) {
  camera({0, 2, -10});
  for (int i = 0; i < 20; ++i) box({float(i % 5) * 2, 0, float(i / 5) * 2})->castShadow = true;
  world.createObject("Wall")->addComponent<sl::Occluder>()->boxes.push_back({{4, 0, 12}, {30, 10, 1}});
  sl::SceneObject* o = world.createObject("Fx");
  auto* ps = o->addComponent<sl::ParticleSystem>();
  ps->emissionRate = 200;
  o->addComponent<sl::LightSprite>();
  o->addComponent<sl::ScreenOverlay>()->color = {1, 1, 1, 0.5f};
  auto font = sl::Font::get(18);
  render->canvas().addPainter([&](sl::Canvas& c) {
    c.drawText(*font, "Lap 1/3  00:12:34", {10, 30}, {1, 1, 1, 1});
  });
  for (int i = 0; i < 120; ++i) world.frame(1 / 60.f);
  // Counting starts after 120 frames, so storage may grow during the warm-up but not in the 60
  // frames measured.
  testutil::AllocCounter count;
  for (int i = 0; i < 60; ++i) world.frame(1 / 60.f);
  EXPECT_EQ(count.stop(), 0u);
  EXPECT_GT(render->stats().particles, 0);
}

}  // namespace

namespace {

TEST(MeshChunks, SplitLargeMeshesIntoBoundsCoveringEveryTriangleOnce) {
  sl::MeshData m = sl::makePlane({400, 100}, 60);  // 7200 triangles over a long strip
  sl::ChunkedMesh c = sl::buildChunks(m);
  ASSERT_GT(c.chunks.size(), 3u);
  ASSERT_EQ(c.indices.size(), m.indices.size());
  size_t covered = 0;
  for (const sl::MeshChunk& ch : c.chunks) {
    covered += ch.indexCount;
    // The chunks reorder the indices only: a chunk's range is read from c.indices, while the
    // vertices still come from the original mesh.
    for (uint32_t k = ch.firstIndex; k < ch.firstIndex + ch.indexCount; ++k) {
      EXPECT_LE(glm::distance(m.positions[c.indices[k]], ch.center), ch.radius + 1e-3f);
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(m.positions[c.indices[k]], ch.min)) &&
                  glm::all(glm::lessThanEqual(m.positions[c.indices[k]], ch.max)));
    }
  }
  EXPECT_EQ(covered, m.indices.size());
  // The same triangles' corners, each once.
  std::vector<uint32_t> a(m.indices), b(c.indices);
  // Chunking may change the order of the triangles, so both lists are sorted before they are
  // compared; equal lists mean no corner was lost or duplicated.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

TEST_F(RenderWorld, CamerasCullTheUnseenChunksOfABigMesh) {
  sl::SceneObject* o = world.createObject("Track");
  auto* r = o->addComponent<sl::MeshRenderer>();
  r->mesh = sl::Mesh::create(sl::makePlane({1000, 1000}, 80));  // 12800 triangles
  sl::Camera* cam = camera({-450, 5, -450}, {10, 45, 0});       // in a corner, looking inward
  cam->farClip = 300;
  world.frame(1 / 60.f);
  EXPECT_GT(render->stats().drawCalls, 0);
  EXPECT_LT(render->stats().triangles, 12800 / 2);
  // The mesh is the only renderer here, so whatever is culled must be a part of it rather than a
  // whole object.
  EXPECT_GT(render->stats().culled, 0);
}

}  // namespace
