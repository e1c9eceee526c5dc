// One physics step of one car: the controller's drive step and its four
// spring rays, on a flat road, driving with steering and a nitro stage.
// Prints microseconds per step; the Bullet simulation itself is left out.
#include <benchmark/benchmark.h>

#include "app/register_components.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/race_context.h"
#include "vehicle/wheel_suspension.h"

namespace {

struct BenchCar {
  sl::World world;
  ManualHud hud;
  XCarController* car = nullptr;
  XCarInput* steer = nullptr;

  BenchCar() {
    sl::SceneObject* g = world.createObject("Ground");
    g->setLayer(sl::Layers::nameToLayer("Road"));
    const float h = 10000;
    g->addComponent<sl::MeshCollider>()->setMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                                                 {0, 1, 2, 0, 2, 3});
    car = world.instantiate("Car04")->getComponent<XCarController>();
    car->drive.autoGas = false;
    steer = world.createObject("Steer")->addComponent<XAICarInput>();
    car->inputSteerR = steer->ref<XCarInput>();
    RaceContext::of(world).setHud(&hud);
    for (int i = 0; i < 110; ++i) world.frame(sl::Clock::kFixedStep);
    hud.raceSwitches.isReady = true;
    car->readyGo();
    for (int i = 0; i < 150; ++i) world.frame(sl::Clock::kFixedStep);
    steer->inputValue = 0.3f;
    car->drift.totalNitro = 100;
    car->setNitroState(XCarController::NosState::Step1, false);
  }
  ~BenchCar() { RaceContext::of(world).setHud(nullptr); }
  void step() {
    car->DriveStep();
    for (auto* s :
         {car->suspensionFL.get(), car->suspensionFR.get(), car->suspensionRL.get(), car->suspensionRR.get()})
      s->WheelSuspension();
  }
};

void BM_CarPhysicsStep(benchmark::State& state) {
  BenchCar b;
  long n = 0;
  for (auto _ : state) {
    b.step();
    // Keep the car on its drive: a real step between batches of car work.
    if (++n % 50 == 0) {
      state.PauseTiming();
      b.world.frame(sl::Clock::kFixedStep);
      b.car->drift.totalNitro = 100;
      state.ResumeTiming();
    }
  }
  state.counters["speed_kph"] = b.car->drive.currentSpeed * 3.6;
}
BENCHMARK(BM_CarPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same step inside the whole frame loop with the simulation, for scale.
void BM_CarFrameWithSimulation(benchmark::State& state) {
  BenchCar b;
  for (auto _ : state) {
    b.world.frame(sl::Clock::kFixedStep);
    b.car->drift.totalNitro = 100;
  }
}
BENCHMARK(BM_CarFrameWithSimulation)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  sl::log::init(sl::log::Level::Warn);
  registerAllComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
