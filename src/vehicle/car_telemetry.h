// Telemetry for designers and tests: one CSV row per physics step of the
// player's car, written after the simulation so that the row shows where the
// step left the car.
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/world.h"

class XCarController;

class CarTelemetry : public sl::WorldSystem {
 public:
  static constexpr const char* kHeader =
      "t,x,y,z,speed_kph,state,car_angle,steer_angle,nitro,nitro_state,floating";

  // Opens `path` and writes the header; false when it cannot be opened.
  bool open(const std::string& path);
  ~CarTelemetry() override;
  void afterSimulate() override;
  long rows() const { return rows_; }

 private:
  XCarController* findPlayerCar(sl::World& world);
  std::FILE* file_ = nullptr;
  sl::Ref<XCarController> car_;
  long rows_ = 0;
};

// Adds telemetry to the world; false (with the reason logged) when the file
// cannot be written.
bool installCarTelemetry(sl::World& world, const std::string& path);
