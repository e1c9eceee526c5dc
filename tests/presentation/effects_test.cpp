// The car effects the template registry names, with the shipped templates:
// every car stands on its blob shadow, the shadow stays on the ground as a car
// rises or tilts, and one-shot sparks clear themselves away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/core/assets.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "presentation/fx_auto_destruct.h"
#include "presentation/shadow_projector.h"
#include "support/alloc_counter.h"
#include "support/bad_data.h"
#include "support/frame_step.h"
#include "support/temp_assets.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

using sl::Vec3;

namespace {

void frames(sl::World& w, float seconds) {
  for (float t = 0; t < seconds; t += kFrame) w.frame(kFrame);
}

sl::SceneObject* ground(sl::World& w, const char* layer, Vec3 at, Vec3 size, Vec3 euler = Vec3(0)) {
  sl::SceneObject* g = w.createObject(layer);
  g->setLayer(sl::Layers::nameToLayer(layer));
  g->transform().setPosition(at);
  g->transform().setEulerAngles(euler);
  g->addComponent<sl::BoxCollider>()->size = size;
  return g;
}

// The template registry as a shipped scene fills it.
XGamePrefabs* prefabsOf(sl::World& w, const std::string& scene) {
  const sl::Json doc = sl::Assets::loadJson("scenes/" + scene + ".json");
  for (const sl::Json& o : doc["objects"])
    for (const sl::Json& c : o.value("components", sl::Json::array()))
      if (c["type"] == "XGamePrefabs") {
        auto* p = w.createObject("Prefabs")->addComponent<XGamePrefabs>();
        p->projector = c.value("projector", "");
        p->fxImpact = c.value("fxImpact", "");
        p->fxDriftSmoke = c.value("fxDriftSmoke", "");
        return p;
      }
  return nullptr;
}

Vec3 up(const sl::Component& c) { return c.transform().up(); }

TEST(CarEffects, EveryCarOfTheCatalogueStandsOnItsShadow) {
  XGameConfigs cfg;
  cfg.load();
  for (const char* scene : {"Garage_new", "Sandbox"}) {
    SCOPED_TRACE(scene);
    sl::World world;
    XGamePrefabs* prefabs = prefabsOf(world, scene);
    ASSERT_NE(prefabs, nullptr);
    for (const std::string* t : {&prefabs->projector, &prefabs->fxImpact, &prefabs->fxDriftSmoke})
      EXPECT_TRUE(sl::Assets::exists("templates/" + *t + ".json")) << *t;
    // A triangle-mesh road, as the tracks' (ray casts stay exact over its whole size).
    sl::SceneObject* road = world.createObject("Road");
    road->setLayer(sl::Layers::nameToLayer("Road"));
    road->addComponent<sl::MeshCollider>()->setMesh(
        {{-200, 0, -20}, {-200, 0, 20}, {200, 0, 20}, {200, 0, -20}}, {0, 1, 2, 0, 2, 3});
    std::vector<XCarController*> cars;
    for (size_t i = 0; i < cfg.cars.size(); ++i) {
      sl::SceneObject* o = world.instantiate(cfg.cars[i].lowpoly);
      o->transform().setPosition(Vec3(-150 + 12.f * static_cast<float>(i), 0.05f, 0));
      cars.push_back(o->getComponent<XCarController>());
      ASSERT_NE(cars.back(), nullptr);
    }
    frames(world, 0.5f);  // the cars settle on their springs
    for (size_t i = 0; i < cars.size(); ++i) {
      SCOPED_TRACE(cfg.cars[i].lowpoly);
      sl::SceneObject& car = cars[i]->object();
      auto* projector = car.getComponentInChildren<ShadowProjector>();
      ASSERT_NE(projector, nullptr);
      const sl::BlobShadow* shadow = projector->shadow();
      ASSERT_NE(shadow, nullptr);
      EXPECT_TRUE(shadow->enabled());
      EXPECT_NEAR(shadow->transform().position().y, 0, 0.01f);
      EXPECT_GT(up(*shadow).y, 0.999f);
      EXPECT_GT(shadow->opacity, 0.5f);
      // Wider and longer than the car, so its soft edge shows round the body.
      const auto* box = car.getComponent<sl::BoxCollider>();
      EXPECT_GT(shadow->size.x, box->size.x * 1.2f);
      EXPECT_GT(shadow->size.y, box->size.z * 1.2f);
      // Under the car, and the only shadow it casts.
      const Vec3 d = shadow->transform().position() - car.transform().position();
      EXPECT_LT(std::hypot(d.x, d.z), 0.5f);
      std::vector<sl::MeshRenderer*> meshes;
      car.getComponentsInChildren<sl::MeshRenderer>(meshes, true);
      for (const sl::MeshRenderer* m : meshes) EXPECT_FALSE(m->castShadow) << m->object().name();
      // The engine note and the other clips come from the template.
      for (const auto* clip : {&cars[i]->engineClip, &cars[i]->skidClip, &cars[i]->impactClip,
                               &cars[i]->jet1Clip, &cars[i]->jet2Clip})
        EXPECT_TRUE(*clip);
      // Drift smoke from the template at every wheel.
      for (const auto* fx :
           {&cars[i]->fx.fxDriftFL, &cars[i]->fx.fxDriftFR, &cars[i]->fx.fxDriftRL, &cars[i]->fx.fxDriftRR}) {
        ASSERT_TRUE(*fx);
        EXPECT_EQ((*fx)->object().name(), prefabs->fxDriftSmoke);
        EXPECT_FALSE((*fx)->isPlaying());
      }
    }
  }
}

// A box standing for a car (its collider on "Vehicle", which the ray passes)
// with the shipped projector where a car puts it.
struct Projected : testing::Test {
  sl::World world;
  sl::SceneObject* body = nullptr;
  ShadowProjector* projector = nullptr;
  void SetUp() override {
    ground(world, "Road", Vec3(0, -0.5f, 0), Vec3(60, 1, 60));
    ground(world, "Road", Vec3(100, 0, 0), Vec3(20, 1, 40), Vec3(10, 0, 0));  // a ramp rising toward -z
    ground(world, "Item", Vec3(0, 0.5f, 20), Vec3(2, 1, 2));                  // a pickup: no shadow on it
    body = world.createObject("Car");
    body->setLayer(sl::Layers::nameToLayer("Vehicle"));
    body->addComponent<sl::BoxCollider>()->size = Vec3(2, 1.4f, 4.5f);
    sl::SceneObject* p = world.instantiate("Projector", &body->transform());
    p->transform().setLocalPosition(Vec3(0, 3.9f, -0.2f));
    p->transform().setLocalEulerAngles(Vec3(90, 0, 0));
    projector = p->getComponent<ShadowProjector>();
    world.frame(kFrame);
  }
  void place(Vec3 at, Vec3 euler = Vec3(0)) {
    body->transform().setPosition(at);
    body->transform().setEulerAngles(euler);
    world.frame(kFrame);
  }
};

TEST_F(Projected, ShadowLiesOnTheGroundBelowFadingAsTheCarRises) {
  ASSERT_NE(projector, nullptr);
  const sl::BlobShadow& shadow = *projector->shadow();
  const float full = shadow.opacity;
  const sl::Vec2 size = shadow.size;
  EXPECT_FLOAT_EQ(size.x, 2 * 1.5f);
  EXPECT_FLOAT_EQ(size.y, 4.5f * 1.3f);
  const Vec3 rampNormal = sl::quatFromEuler(Vec3(10, 0, 0)) * Vec3(0, 1, 0);
  const float rampTop = 0.5f / std::cos(10 * sl::kDeg2Rad);  // the ramp's surface above its middle
  struct Case {
    const char* what;
    Vec3 at, euler;
    float rise;  // metres above the ground; below 0: no shadow
    Vec3 normal;
  };
  const Case cases[] = {
      {"at rest", {3, 0, 2}, {}, 0, {0, 1, 0}},
      {"3 m up", {3, 3, 2}, {}, 3, {0, 1, 0}},
      {"above a pickup", {0, 0, 20.2f}, {}, 0, {0, 1, 0}},
      {"on the ramp", {100, rampTop, 0}, {10, 0, 0}, 0, rampNormal},
      {"6 m up", {3, 6.1f, 2}, {}, -1, {}},
      {"past the edge", {40, 0, 0}, {}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.at, c.euler);
    ASSERT_EQ(shadow.enabled(), c.rise >= 0);
    if (c.rise < 0) continue;
    // Straight below the projector, which sits 0.2 m behind the car's middle.
    const sl::Transform& car = body->transform();
    const Vec3 expected = c.at - 0.2f * car.forward() - c.rise * car.up();
    const Vec3 p = shadow.transform().position();
    EXPECT_NEAR(glm::distance(p, expected), 0, 0.01f);
    EXPECT_GT(glm::dot(up(shadow), c.normal), 0.9999f);
    EXPECT_GT(glm::dot(shadow.transform().forward(), car.forward()), 0.98f);
    const float t = c.rise / projector->reach;
    EXPECT_NEAR(shadow.opacity, full * (1 - t), 0.01f);
    EXPECT_NEAR(shadow.size.x, size.x * (1 + 0.5f * t), 0.01f);
  }
}

TEST_F(Projected, FollowingTheCarAllocatesNothing) {
  place(Vec3(3, 0, 2));
  testutil::AllocCounter allocs;
  for (int i = 0; i < 120; ++i) place(Vec3(3, 0.05f * static_cast<float>(i % 60), 2 + 0.1f * i));
  EXPECT_EQ(allocs.stop(), 0u);
}

TEST(CarEffects, ImpactSparksBurstAndThenClearThemselves) {
  sl::World world;
  sl::SceneObject* fx = world.instantiate("FxImpact");
  sl::Ref<sl::SceneObject> ref = fx->ref();
  world.frame(kFrame);
  auto* ps = fx->getComponent<sl::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_GT(ps->aliveCount(), 10);
  frames(world, 0.3f);
  EXPECT_TRUE(ref);
  frames(world, 1.5f);
  EXPECT_FALSE(ref);
}

// An effect already spent when it is switched on ends after one check, not at once.
TEST(CarEffects, SpentEffectEndsAtTheFirstCheck) {
  using Action = FxAutoDestruct::ActionWhenFinish;
  for (Action action : {Action::Destroy, Action::Deactivate, Action::Stop}) {
    sl::World world;
    sl::SceneObject* o = world.createObject("Fx");
    sl::Ref<sl::SceneObject> ref = o->ref();
    auto* ps = o->addComponent<sl::ParticleSystem>();
    ps->stop();
    auto* fx = o->addComponent<FxAutoDestruct>();
    fx->finishAction = action;
    fx->setEnabled(false);
    fx->setEnabled(true);
    frames(world, FxAutoDestruct::kCheckInterval - 0.1f);
    EXPECT_TRUE(ref && o->activeSelf());
    frames(world, 0.2f);
    EXPECT_EQ(!ref, action == Action::Destroy) << static_cast<int>(action);
    if (action != Action::Destroy) {
      EXPECT_EQ(o->activeSelf(), action == Action::Stop);
    }
  }
}

TEST(CarEffects, BadEffectDataIsOneLineNamingTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "ShadowProjector", "reach": 0})", "ShadowProjector.reach"},
      {R"({"type": "ShadowProjector", "groundLayers": ["Road", "Tarmac"]})", "ShadowProjector.groundLayers"},
      {R"({"type": "ShadowProjector", "fitMargin": [1.5, -1]})", "ShadowProjector.fitMargin"},
      {R"({"type": "FxAutoDestruct", "finishAction": 3})", "FxAutoDestruct.finishAction"},
  };
  testutil::TempAssets assets;
  sl::World world;
  for (auto [component, field] : cases) testutil::expectBadComponent(assets, world, component, field);
}

}  // namespace
