// The per-frame cost of the car effects that scale with the field: the tyre
// marks' mesh rebuilt from a full ring, and one car's headlight pool laid on
// the road (its four rays and 90 vertices). Prints microseconds per call.
#include <benchmark/benchmark.h>

#include "app/register_components.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "vehicle/car_controller.h"
#include "vehicle/headlight_pool.h"
#include "vehicle/skidmarks.h"

namespace {

void BM_SkidmarksRebuildFullRing(benchmark::State& state) {
  sl::World world;
  XSkidmarks& marks = XSkidmarks::ensure(world);
  int last = -1;
  for (int i = 0; i < marks.maxMarks; ++i)
    last = marks.AddSkidMark(sl::Vec3(0.1f * i, 0, 0.5f * i), sl::Vec3(0, 1, 0), 0.8f, i % 64 ? last : -1);
  for (auto _ : state) marks.rebuildMesh();
  state.counters["quads"] = static_cast<double>(marks.mesh()->data().indices.size() / 6);
}
BENCHMARK(BM_SkidmarksRebuildFullRing)->Unit(benchmark::kMicrosecond);

void BM_HeadlightPoolLay(benchmark::State& state) {
  sl::World world;
  sl::SceneObject* g = world.createObject("Ground");
  g->setLayer(sl::Layers::nameToLayer("Road"));
  const float h = 1000;
  g->addComponent<sl::MeshCollider>()->setMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                                               {0, 1, 2, 0, 2, 3});
  auto* car = world.instantiate("Car04")->getComponent<XCarController>();
  car->fx.nightLightOn = true;
  for (int i = 0; i < 5; ++i) world.frame(sl::Clock::kFixedStep);
  sl::SceneObject* poolObject = car->nightLightL ? car->nightLightL->find("RoadPool") : nullptr;
  XHeadlightPool* pool = poolObject ? poolObject->getComponent<XHeadlightPool>() : nullptr;
  if (!pool) {
    state.SkipWithError("the car template has no headlight pool");
    return;
  }
  for (auto _ : state) pool->lay();
}
BENCHMARK(BM_HeadlightPoolLay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
