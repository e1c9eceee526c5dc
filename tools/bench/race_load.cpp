// A race's simulation load, headless: ten cars (six on the grid, four more
// spread along the road as traffic) lapping a real track, each steered from
// path node to path node. Prints how many times faster than real
// time the whole frame loop runs on one core (frames of 1/60 s, physics at
// 50 steps a second), which the race is budgeted to keep above 200.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/register_components.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/race_link.h"
#include "vehicle/sandbox.h"

namespace {

constexpr float kFrame = 1.f / 60;

struct Driver {
  XCarController* car = nullptr;
  XAICarInput* left = nullptr;
  XAICarInput* right = nullptr;
  int target = -1;  // the path node it heads for
};

struct RaceLoad {
  sl::World world;
  ManualHud hud;
  XRoadSystem* road = nullptr;
  std::vector<Driver> drivers;

  explicit RaceLoad(const char* track) {
    auto* builder = world.createObject("Track")->addComponent<XTrackBuilder>();
    builder->build(track);
    road = builder->roadSystem();
    RaceContext& race = RaceContext::of(world);  // as the race director fills it
    race.setHud(&hud);
    race.setRoad(road);
    for (size_t i = 0; i < road->startingPoints.size(); ++i) {
      const sl::Transform& slot = road->startingPoints[i]->transform();
      add(slot.position(), slot.rotation(), i > 0);
    }
    // Traffic: four cars a quarter of the loop apart, facing along the road.
    const int n = road->nodeCount();
    for (int k = 1; k <= 4; ++k) {
      const int node = n * k / 5;
      const sl::Vec3 p = road->nodePosition(node) + sl::Vec3(0, 0.6f, 0);
      const sl::Vec3 d = road->GetPathNodeDirection(node);
      add(p, sl::lookRotation(glm::normalize(sl::Vec3(d.x, 0, d.z))), true);
    }
    for (float t = 0; t < 2.2f; t += kFrame) world.frame(kFrame);  // settle, then frozen
    hud.raceSwitches.isReady = true;
    for (Driver& d : drivers) d.car->readyGo();
  }
  ~RaceLoad() { RaceContext::of(world).setHud(nullptr); }

  void add(const sl::Vec3& at, const sl::Quat& facing, bool ai) {
    sl::SceneObject* o = world.instantiate(carSetupFor(0).templateName);
    o->transform().setPositionAndRotation(at, facing);
    Driver d;
    d.car = o->getComponent<XCarController>();
    d.car->isAI = ai;
    d.left = world.createObject("SteerL")->addComponent<XAICarInput>();
    d.right = world.createObject("SteerR")->addComponent<XAICarInput>();
    d.car->inputSteerL = d.left->ref<XCarInput>();
    d.car->inputSteerR = d.right->ref<XCarInput>();
    drivers.push_back(d);
  }

  // Head for a path node and take the next one on coming near it, as a
  // driver follows the road; a lost car looks for the nearest node again.
  void steer() {
    for (Driver& d : drivers) {
      const sl::Vec3 p = d.car->trans->position();
      if (d.target < 0 || sl::sqrMagnitude(road->nodePosition(d.target) - p) > 80 * 80) {
        const int near = road->GetNearestPathNode(p, 8);
        d.target = near < 0 ? -1 : road->GetNextIndex(near);
      }
      if (d.target < 0) continue;
      if (sl::sqrMagnitude(road->nodePosition(d.target) - p) < 20 * 20)
        d.target = road->GetNextIndex(d.target);
      const sl::Vec3 to = road->nodePosition(d.target) - p;
      const sl::Vec3 local = glm::inverse(d.car->trans->rotation()) * to;
      const float s = std::clamp(std::atan2(local.x, local.z) / 0.4f, -1.f, 1.f);
      d.right->inputValue = std::max(0.f, s);
      d.left->inputValue = std::max(0.f, -s);
    }
  }
};

void BM_RaceLoadTenCars(benchmark::State& state) {
  RaceLoad race("LV1_City");
  for (auto _ : state) {
    race.steer();
    race.world.frame(kFrame);
  }
  float kph = 0;
  for (const Driver& d : race.drivers) kph += d.car->drive.currentSpeedKPH;
  state.counters["mean_kph"] = kph / race.drivers.size();
  state.counters["cars"] = static_cast<double>(race.drivers.size());
  // Simulated seconds per second of one core.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceLoadTenCars)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
