// Driving without a race: the "Sandbox" scene and free drive. XSandboxDriver
// builds the chosen car as the race director would, binds the keyboard to its
// inputs, releases it once it has settled on its springs (the engine then
// pulls by itself) and points a simple follow camera at it. It fills the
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
class World;
}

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

// Follows a car from behind and above, looking along its travel. "C" swaps
// to an overview straight down on the whole road loop and back, for looking
// at a track's layout.
class XFollowCamera : public sl::Component {
 public:
  sl::Ref<XCarController> target;
  float distance = 6.5f, height = 2.4f, lookHeight = 1.1f;
  float yawFollow = 4, heightFollow = 8;  // per second
  bool overview = false;

  void readFields(sl::FieldReader& r) override;
  // Jumps behind the target at once.
  void snap();

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void placeOverview();
  void setFog(bool following);

  float yaw_ = 0, height_ = 0;
  float followFar_ = 0;  // the lens's far plane while following
  bool sceneFog_ = true, fogSaved_ = false;
  bool placed_ = false;
};

// Adds a free-drive driver to the loaded scene when it has none.
void startFreeDrive(sl::World& world);
