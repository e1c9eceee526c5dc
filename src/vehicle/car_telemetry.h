// Telemetry for designers and tests: one CSV row per physics step of the
// player's car, written after the simulation so that the row shows where the
// step left the car.
#pragma once

#include <string>

#include "platform/core/output_file.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

class XCarController;

class CarTelemetry : public sl::WorldSystem {
 public:
  static constexpr const char* kHeader =
      "t,x,y,z,speed_kph,state,car_angle,steer_angle,nitro,nitro_state,floating";

  // Opens `path` and writes the header; false (see error()) when it cannot.
  bool open(const std::string& path);
  void afterSimulate() override;
  long rows() const { return rows_; }
  // Flushes and closes the file; false when any row failed to reach it.
  bool close() { return file_.close(); }
  // Why the telemetry failed, in one line; empty while all is well.
  const std::string& error() const { return file_.error(); }

 private:
  XCarController* findPlayerCar(sl::World& world);
  sl::OutputFile file_;
  sl::Ref<XCarController> car_;
  long rows_ = 0;
};

// Adds telemetry to the world; with the file written to the end it is the
// caller's to close() and check. A write that fails mid-run (a full disk)
// ends the run with status 1. Throws nothing: returns null, with `error` set,
// when the file cannot be created.
CarTelemetry* installCarTelemetry(sl::World& world, const std::string& path, std::string& error);
