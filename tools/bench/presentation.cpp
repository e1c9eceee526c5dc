// The car shadows' share of a frame: one frame of 20 boxes standing for cars
// on a triangle-mesh road, with and without a shadow projector on each (its
// ray to the ground and the shadow's placing). Prints microseconds per frame.
#include <benchmark/benchmark.h>

#include "app/register_components.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace {

constexpr int kCars = 20;

void BM_FrameOfCars(benchmark::State& state) {
  const bool shadows = state.range(0) != 0;
  sl::World world;
  sl::SceneObject* g = world.createObject("Road");
  g->setLayer(sl::Layers::nameToLayer("Road"));
  const float h = 1000;
  g->addComponent<sl::MeshCollider>()->setMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                                               {0, 1, 2, 0, 2, 3});
  for (int i = 0; i < kCars; ++i) {
    sl::SceneObject* car = world.createObject("Car");
    car->setLayer(sl::Layers::nameToLayer("Vehicle"));
    car->transform().setPosition({static_cast<float>(i % 5) * 6, 0, static_cast<float>(i / 5) * 10});
    car->addComponent<sl::BoxCollider>()->size = {1.9f, 1.3f, 4.4f};
    if (!shadows) continue;
    sl::SceneObject* p = world.instantiate("Projector", &car->transform());
    p->transform().setLocalPosition({0, 3.9f, -0.2f});
    p->transform().setLocalEulerAngles({90, 0, 0});
  }
  world.frame(1 / 60.f);
  for (auto _ : state) world.frame(1 / 60.f);
  state.counters["cars"] = kCars;
}
BENCHMARK(BM_FrameOfCars)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMicrosecond);

// Registered before the library's main runs.
const bool kRegistered = [] {
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
