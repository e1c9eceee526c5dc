// Driving without a race: the "Sandbox" scene and free drive. XSandboxDriver
// builds the chosen car as the race director would, binds the keyboard to its
// inputs, releases it once it has settled on its springs (the engine then
// pulls by itself) and points the chase camera at it. It fills the
// race's context as a race would: its own switchboard HUD and the road.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "vehicle/car_setup.h"
#include "vehicle/race_link.h"

class XCarController;
namespace sl {
class Camera;
class World;
}  // namespace sl

class XSandboxDriver : public sl::Component {
 public:
  int carIndex = -1;               // -1: --car N, else the profile's current car
  sl::Ref<sl::SceneObject> spawn;  // where the car starts (this object when empty)
  sl::Ref<XCarController> car;
  bool released = false;
  bool showReadout = true;  // speed, state and nitro on screen

  void readFields(sl::FieldReader& r) override;
  // Builds the car now (normally done before the first frame).
  XCarController* spawnCar();

 protected:
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void joinRace();
  sl::Ref<sl::Component> readout_;
  ManualHud hud_;  // the race switches: live once the car is released
  bool joined_ = false;
};

// The sandbox's look at a track's layout: "C" (or --overview) lifts the chase
// camera's rig straight above the whole road loop, with the world's +z at the
// top of the picture, and back down behind the car. The chase camera on the
// same rig rests meanwhile.
class XOverviewCamera : public sl::Component {
 public:
  bool overview = false;

  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  sl::Camera* lens() const;
  void placeOverview();
  void setFog(bool following);
  void setChaseEnabled(bool enabled);

  float followFar_ = 0;  // the lens's far plane while following
  bool sceneFog_ = true, fogSaved_ = false;
};

// Adds a free-drive driver to the loaded scene when it has none.
void startFreeDrive(sl::World& world);
