#include "vehicle/car_telemetry.h"

#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "vehicle/car_controller.h"

CarTelemetry::~CarTelemetry() {
  if (file_) std::fclose(file_);
}

bool CarTelemetry::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  std::fprintf(file_, "%s\n", kHeader);
  return true;
}

XCarController* CarTelemetry::findPlayerCar(sl::World& world) {
  for (sl::SceneObject* root : world.roots()) {
    auto* car = root->getComponentInChildren<XCarController>(true);
    if (car && !car->isAI) return car;
  }
  return nullptr;
}

void CarTelemetry::afterSimulate() {
  if (!file_) return;
  XCarController* car = car_.get();
  if (!car) {
    sl::World* w = sl::World::current();
    car = w ? findPlayerCar(*w) : nullptr;
    if (!car) return;
    car_ = car->ref<XCarController>();
  }
  if (!car->trans || !car->rigid) return;
  const sl::Vec3 p = car->trans->position();
  const float kph = glm::length(car->rigid->velocity()) * XReadOnly::Mps2Kph;
  std::fprintf(file_, "%.2f,%.3f,%.3f,%.3f,%.2f,%d,%.3f,%.3f,%.3f,%d,%d\n", sl::Time::clock().fixedTime, p.x,
               p.y, p.z, kph, static_cast<int>(car->drive.state), car->CalcCarAngle(), car->drive.steerAngle,
               car->drift.totalNitro, static_cast<int>(car->drift.nitroState), car->contact.floating ? 1 : 0);
  ++rows_;
}

bool installCarTelemetry(sl::World& world, const std::string& path) {
  auto t = std::make_unique<CarTelemetry>();
  if (!t->open(path)) {
    sl::log::error("cannot write telemetry to '{}'", path);
    return false;
  }
  world.addSystem(std::move(t));
  return true;
}
