/*
 * Samples the player's car after each physics step into a CSV file. installCarTelemetry opens the
 * file before the world takes the system, so a failed open adds nothing. From then on
 * afterSimulate looks the car up when it holds none, and skips the step without a row while there
 * is no car, transform or rigid body.
 */
#include "vehicle/car_telemetry.h"

#include <cmath>

#include "core/config/read_only.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "vehicle/car_controller.h"

bool CarTelemetry::open(const std::string& path) { return file_.open(path) && file_.print("%s\n", kHeader); }

XCarController* CarTelemetry::findPlayerCar(sl::World& world) {
  for (sl::SceneObject* root : world.roots()) {
    auto* car = root->getComponentInChildren<XCarController>(true);
    if (car && !car->isAI) return car;
  }
  return nullptr;
}

void CarTelemetry::afterSimulate() {
  if (!file_.isOpen() || file_.failed()) return;
  XCarController* car = car_.get();
  if (!car) {
    sl::World* w = sl::World::current();
    car = w ? findPlayerCar(*w) : nullptr;
    if (!car) return;
    car_ = car->ref<XCarController>();
  }
  if (!car->trans || !car->rigid) return;
  const sl::Vec3 p = car->trans->position();
  // The length covers all three axes, so a falling car shows speed even when it makes no headway.
  const float kph = glm::length(car->rigid->velocity()) * XReadOnly::Mps2Kph;
  // The values must stay in kHeader's column order; states go out as their enum numbers and
  // floating as 1 or 0.
  const bool written = file_.print(
      "%.2f,%.3f,%.3f,%.3f,%.2f,%d,%.3f,%.3f,%.3f,%d,%d\n", sl::Time::clock().fixedTime, p.x, p.y, p.z, kph,
      static_cast<int>(car->drive.state), car->CalcCarAngle(), car->drive.steerAngle, car->drift.totalNitro,
      static_cast<int>(car->drift.nitroState), car->contact.floating ? 1 : 0);
  if (!written) {
    // Rows already lost: a run that goes on would only pretend to record.
    if (sl::World* w = sl::World::current()) w->requestQuit(1);
    return;
  }
  ++rows_;
}

CarTelemetry* installCarTelemetry(sl::World& world, const std::string& path, std::string& error) {
  auto t = std::make_unique<CarTelemetry>();
  if (!t->open(path)) {
    error = "telemetry: " + t->error();
    return nullptr;
  }
  return world.addSystem(std::move(t));
}
