/*
 * Turns a catalogue index into a plain CarSetup value, then writes such a value into a car's
 * drive, drift and paint fields. The two steps share no state, so a caller may adjust the setup in
 * between.
 */
#include "vehicle/car_setup.h"

#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "platform/render/mesh_renderer.h"
#include "profile/xuser.h"
#include "vehicle/car_controller.h"

CarSetup carSetupFor(int index) {
  CarSetup s;
  const XGameConfigs* cfg = XGameConfigs::instance;
  // Without a catalogue or with an index outside it, the struct's defaults go back with painted
  // false, which leaves the car's material colour alone.
  if (!cfg || index < 0 || index >= static_cast<int>(cfg->cars.size())) return s;
  const XGameConfigs::Car& car = cfg->cars[index];
  s.templateName = car.lowpoly;
  s.color = car.color;
  s.painted = true;
  if (XUser* user = XUser::instance; user && index < static_cast<int>(user->cars.size())) {
    const XUser::CarData& data = user->GetCarData(index);
    s.topSpeedKPH = data.TopSpeed();
    s.accSeconds = data.Acc();
    s.nosSpeedKPH = data.NosSpeed();
    s.handle = data.Handle();
    s.color = data.color;
  } else {
    s.topSpeedKPH = car.topSpeed;
    s.accSeconds = car.acc;
    s.nosSpeedKPH = car.nosSpeed;
    s.handle = car.handle;
  }
  return s;
}

void assignCarArguments(XCarController& car, const CarSetup& s) {
  car.drive.topSpeedKPH = s.topSpeedKPH;
  // Acceleration is inverse to the time: accSeconds of 4 gives twice that of 8. Zero or less keeps
  // the car's present value and avoids the division.
  car.drive.maxAcceleration =
      s.accSeconds > 0 ? XReadOnly::KMH2Acc / s.accSeconds : car.drive.maxAcceleration;
  car.drive.maxSteerAngle = s.handle;
  car.drift.nitroAddMaxSpeed = s.nosSpeedKPH;
  if (s.painted && car.bodyRenderer && car.bodyRenderer->material)
    car.bodyRenderer->material->color = s.color;
}
