// XCarCamera: the chase camera of a race (and of free drive). A rig that
// follows the player's car from behind and above, lagging in yaw and height,
// pulling back on nitro, widening its lens with speed and swinging with a
// drift. Its child "SceneCamera" holds the lens, which carries the crash shake
// and the nitro radial blur. The player cycles three modes; the profile keeps
// the choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/helpers/multicast_event.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"

namespace sl {
class Camera;
class RadialBlur;
class RigidBody;
}  // namespace sl

// How one mode follows: distances and heights in metres, rates per second,
// fields of view in degrees (vertical).
struct CameraSet {
  float distance = 6;  // behind the car without nitro
  float height = 2.5f;
  float heightOffset = 1.5f;  // of the point looked at (modes 1 and 2)
  float heightFollowSpeed = 10;
  float rotationFollowSpeed = 2.5f;
  float minimumFOV = 50;  // at standstill
  float maximumFOV = 55;  // at kFullFovSpeed and above
  float nitro1Distance = 6.5f;
  float nitro1DisSpeed = 4;  // also the rate back to `distance`
  float nitro2Distance = 7;
  float nitro2DisSpeed = 5;
};

class XCarCamera : public sl::Component, public CarCameraLink {
 public:
  using CarState = XCarController::CarState;
  using NosState = XCarController::NosState;

  // The chase views, in the order the camera button cycles them.
  enum class CameraMode : int32_t {
    Mode1 = 0,  // looks at the point `heightOffset` above the car
    Mode2 = 1,  // the same with the second set's numbers
    Mode3 = 2,  // a fixed downward pitch instead of the look-at
  };
  static constexpr int kModeCount = 3;
  static constexpr float kFullFovSpeed = 50;     // m/s (180 km/h): the widest lens
  static constexpr float kFovSmoothTime = 0.3f;  // s
  static constexpr float kTravelSpeedSqr = 4;    // (m/s)²: faster, the camera follows the travel
  static constexpr float kDriftAim = 0.3f;       // share from the body toward the travel
  static constexpr float kMode3Pitch = 9.5f;     // degrees, nose down
  static constexpr const char* kModeKey = "V";   // desktop shortcut for the camera button

  // The camera of the running scene.
  static sl::Ref<XCarCamera> instance;

  // ---- designer data ------------------------------------------------------
  sl::Ref<XCarController> car;           // when empty before the first frame: the player's car
  std::vector<CameraSet> cameraModeSet;  // one per mode; empty: three default sets
  float blurMaxAmount = 0.2f;            // blur strength while nitro runs
  float blurFadeTime = 0.5f;             // s, in and out
  std::vector<std::string> completeFx;   // finish effect templates for the HUD

  // ---- state ----------------------------------------------------------------
  sl::Ref<sl::RigidBody> carRigid;
  CameraMode curMode = CameraMode::Mode1;
  CameraSet curSet;
  float curDis = 6;
  float curFovVelocity = 0;  // smoothing state of the field of view
  float curMaxFOV = 55;
  sl::Transform* trans = nullptr;      // the rig; the start fly-bys tween it
  sl::Ref<sl::Camera> sceneCam;        // the lens on the child "SceneCamera"
  sl::Ref<sl::RadialBlur> radialBlur;  // on the lens's object, if any

  void readFields(sl::FieldReader& r) override;

  // Listener on the followed car's nitro stage: starts or ends the blur.
  void OnNosStateChanged(NosState st);
  // Shakes the lens by `shakePos` per axis for `shakeTime` seconds (crashes),
  // unless the player switched shaking off.
  void shakeCam(const sl::Vec3& shakePos, float shakeTime) override;
  // Hands the finish effects to the HUD (game over).
  void showCompleteFx();
  // Next mode, saved in the profile.
  void changeCamMode();
  static CameraMode intToMode(int mode);
  // Takes the mode's set; the distance jumps to it.
  void updateModeSet(CameraMode mode);

  // Follows `c` from now on (null: nothing) and listens to its nitro.
  void setCar(XCarController* c);
  // Jumps behind the car at once, lens at its settled width.
  void snap();

  // The pieces of the follow, for the tests: the field of view the lens
  // heads for at `speed` m/s, and the yaw (degrees) the rig turns toward.
  static float targetFov(const CameraSet& set, float speed);
  static float targetYaw(const sl::Quat& carRotation, const sl::Vec3& velocity, CarState state);
  // The follow distance and its catch-up rate in a nitro stage.
  static void distanceFor(const CameraSet& set, NosState st, float& distance, float& rate);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  bool live() const;  // a car to follow and the race running
  void follow(float dt);
  void place(float yaw, float height);
  void startBlur();
  void stopBlur();
  void listenTo(XCarController* c);
  XCarController* findPlayerCar() const;

  sl::Ref<XCarController> listened_;
  MulticastEvent<NosState>::Id nosListener_ = 0;
  RaceContext* context_ = nullptr;
  bool started_ = false;
};
