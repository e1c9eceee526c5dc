// Physics figures for the race: ray casts per second against a 50,000-triangle
// road mesh (spread over the road, and as driving cars cast them), and the
// cost of one physics step with 10 car-sized bodies and 40 ray casts (their
// spring rays), with the heap blocks allocated per step.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/race_load.h"
#include "support/alloc_counter.h"

namespace {

using namespace sl;

constexpr int kLanes = 10;
constexpr float kRoadLength = 2500;  // 2500 rows x 10 lanes x 2 = 50,000 triangles

SceneObject* buildRoad(World& w) {
  SceneObject* road = w.createObject("Road");
  road->setLayer(Layers::nameToLayer("Road"));
  phystest::RoadStrip s = phystest::makeRoadStrip(kRoadLength, 16, 1, kLanes);
  auto* mesh = road->addComponent<MeshCollider>();
  mesh->setMesh(std::move(s.vertices), std::move(s.indices));
  return road;
}

// The road in a world whose physics has stepped once, ready for ray casts.
void readyRoad(World& w) {
  PhysicsWorld::of(w);
  buildRoad(w);
  w.frame(Clock::kFixedStep);
}

void reportRays(benchmark::State& state, long hits) {
  const double n = static_cast<double>(state.iterations());
  state.counters["rays/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / n;
}

// Rays from points spread along the road (a fixed sequence: no random draws).
Vec3 rayOrigin(long i, float height) {
  float z = static_cast<float>((i * 7919) % 2400) + 50.f + static_cast<float>(i % 13) * 0.37f;
  float x = static_cast<float>(i % 29) * 0.5f - 7.f;
  return {x, phystest::roadHeight(z) + height, z};
}

void BM_RaycastRoadMesh50k_SuspensionRay(benchmark::State& state) {
  World w;
  readyRoad(w);
  const unsigned mask = Layers::mask({"Road"});
  long i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::raycast(rayOrigin(i++, 0.6f), -kUp, hit, 1.2f, mask);
  }
  reportRays(state, hits);
}
BENCHMARK(BM_RaycastRoadMesh50k_SuspensionRay);

// The spring rays of ten cars driving along the road: four rays a car, the
// cars a little further on at every step, as a race casts them (the rays
// above jump about the whole road, which costs more memory traffic).
void BM_RaycastRoadMesh50k_SuspensionRaysOfDrivingCars(benchmark::State& state) {
  World w;
  readyRoad(w);
  const unsigned mask = Layers::mask({"Road"});
  long i = 0, hits = 0;
  for (auto _ : state) {
    long step = i / 40, car = i / 4 % 10, wheel = i % 4;
    float z = 50.f + static_cast<float>(car) * 6.f + static_cast<float>(step % 10000) * 0.2f;
    z += wheel / 2 ? 1.3f : -1.3f;
    float x = static_cast<float>(car % 2) * 4.f - 2.f + (wheel % 2 ? 0.8f : -0.8f);
    RaycastHit hit;
    hits += Physics::raycast({x, phystest::roadHeight(z) + 0.6f, z}, -kUp, hit, 1.2f, mask);
    ++i;
  }
  reportRays(state, hits);
}
BENCHMARK(BM_RaycastRoadMesh50k_SuspensionRaysOfDrivingCars);

void BM_RaycastRoadMesh50k_LongSlantedRay(benchmark::State& state) {
  World w;
  readyRoad(w);
  long i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::raycast(rayOrigin(i++, 30.f), {0.3f, -1, 0.8f}, hit, 200);
  }
  reportRays(state, hits);
}
BENCHMARK(BM_RaycastRoadMesh50k_LongSlantedRay);

// One frame of one physics step: the cars' physicsStep calls (40 spring rays
// and 10 velocity writes), the simulation, the notifications.
void BM_StepTenCarsFortyRays(benchmark::State& state) {
  World w;
  PhysicsWorld& physics = PhysicsWorld::of(w);
  phystest::RaceLoad load;
  load.build(w, kRoadLength, kLanes);
  for (int i = 0; i < 400; ++i) w.frame(Clock::kFixedStep);  // settle, fill pools
  load.restart();
  size_t bulletBefore = physicsLibraryAllocations();
  testutil::AllocCounter counter;
  long steps = 0;
  for (auto _ : state) {
    w.frame(Clock::kFixedStep);
    if (++steps % 4000 == 0) load.restart();  // stay on the road
  }
  size_t ours = counter.stop();
  size_t bullet = physicsLibraryAllocations() - bulletBefore;
  double n = static_cast<double>(state.iterations());
  state.counters["steps/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["allocs/step"] = static_cast<double>(ours + bullet) / n;
  state.counters["pairs"] = physics.touchingPairCount();
}
BENCHMARK(BM_StepTenCarsFortyRays)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  log::init(log::Level::Warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
