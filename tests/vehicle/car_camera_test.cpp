// The chase camera: lens width, where it aims, the nitro pull-back, the modes
// and the profile, the nitro blur and the crash shake.
#include <cmath>

#include "car_rig.h"
#include "platform/anim/tween.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "profile/local_db.h"
#include "support/temp_assets.h"
#include "vehicle/car_camera.h"

namespace vehicletest {
namespace {

using Mode = XCarCamera::CameraMode;
using sl::Vec3;

// A released car and a chase camera built as the scenes build it: the rig,
// its lens "SceneCamera" with a radial blur. The profile's camera settings
// are the test's and put back afterwards.
struct CameraRig : CarRig {
  // Raw pointers into the rig's world, which owns the objects. The crash shake test destroys the
  // camera, and from then on cam must not be used.
  XCarCamera* cam = nullptr;
  sl::Camera* lens = nullptr;
  sl::RadialBlur* blur = nullptr;
  // These initialisers run before the constructor body, so they catch the profile's values before
  // the body overwrites them.
  int savedMode = LocalDB::camMode;
  bool savedBlur = LocalDB::blurState, savedShake = LocalDB::shockState;

  // The base is built without its release, so the camera is already in the world when
  // settleAndRelease starts the race. The stored mode is written before the camera is added, which
  // lets a test choose the starting mode through the profile.
  explicit CameraRig(int storedMode = 0) : CarRig(false, false) {
    LocalDB::camMode = storedMode;
    LocalDB::blurState = LocalDB::shockState = true;
    sl::SceneObject* rigObject = world.createObject("CarCamera");
    sl::SceneObject* lensObject = world.createObject("SceneCamera", &rigObject->transform());
    lens = lensObject->addComponent<sl::Camera>();
    blur = lensObject->addComponent<sl::RadialBlur>();
    cam = rigObject->addComponent<XCarCamera>();
    settleAndRelease();
    // Stage one burns 10 units a second and stage two 20. The pull-back test spends about 21 and
    // then 40 units, so its stages end when the test ends them and not on an empty tank.
    car->drift.totalNitro = 100;  // a full tank: the stages last
  }
  ~CameraRig() {
    LocalDB::camMode = savedMode;
    LocalDB::blurState = savedBlur;
    LocalDB::shockState = savedShake;
  }
  // Rounds to the nearest whole step, because a float quotient just under a whole number would
  // lose a step if cut off. With steps of 0.02 s, 0.1 s gives 5 frames.
  void seconds(float s) { frames(static_cast<int>(std::lround(s / sl::Clock::kFixedStep))); }
  // Horizontal distance from the rig to the car.
  float followDistance() const {
    // Height is left out, so the result can be compared with the camera's curDis, however high the
    // rig stands.
    Vec3 d = car->trans->position() - cam->transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
};

// A velocity on the flat: yaw 0 runs along +z and yaw 90 along +x, so along(90, 1.9f) is about
// (1.9, 0, 0).
Vec3 along(float yawDegrees, float speed) {
  const float r = yawDegrees * sl::kDeg2Rad;
  return Vec3(std::sin(r), 0, std::cos(r)) * speed;
}

TEST(CarCamera, LensWidensWithSpeedUpTo180KmH) {
  // The default set runs from 50 to 55 degrees in a straight line over 0 to 180 km/h. 90 km/h is
  // 25 m/s, half the range, hence 52.5; 300 km/h is held at 55.
  const CameraSet set;
  EXPECT_FLOAT_EQ(XCarCamera::targetFov(set, 0), 50);
  EXPECT_FLOAT_EQ(XCarCamera::targetFov(set, 90 / 3.6f), 52.5f);
  EXPECT_FLOAT_EQ(XCarCamera::targetFov(set, 180 / 3.6f), 55);
  EXPECT_FLOAT_EQ(XCarCamera::targetFov(set, 300 / 3.6f), 55);

  // A car standing still: the lens eases from the scene's width down to 50.
  CameraRig rig;
  rig.car->rigid->setVelocity(Vec3(0));
  rig.car->setEnabled(false);  // parked: nothing pulls
  // 58 lies outside the 50 to 55 range, so the lens has a clear way to go. Five steps later it
  // must have left 58 without having reached 50.
  rig.lens->fieldOfView = 58;
  rig.seconds(0.1f);
  EXPECT_GT(rig.lens->fieldOfView, 50.5f) << "smoothed, not jumped";
  EXPECT_LT(rig.lens->fieldOfView, 58);
  rig.seconds(3);
  EXPECT_NEAR(rig.lens->fieldOfView, 50, 0.05f);
}

TEST(CarCamera, AimsAlongTheTravelAboveWalkingPaceAndBehindTheBodyWhenReversing) {
  const sl::Quat body = sl::quatFromEuler(Vec3(0, 0, 0));
  // yaw is the expected aim in degrees. The body faces yaw 0, so it is also the turn away from the
  // body.
  struct Case {
    const char* what;
    Vec3 velocity;
    State state;
    float yaw;
  } cases[] = {
      {"crawling sideways: the body", along(90, 1.9f), State::Run, 0},
      {"driving: the travel", along(20, 10), State::Run, 20},
      {"reversing fast: the body", along(180, 10), State::Reverse, 0},
      {"reversing while sliding: the body", along(150, 10), State::Reverse, 0},
      {"30 degree drift: 30 % toward the travel", along(-30, 25), State::Drift, -9},
      {"swinging back: the same aim", along(-30, 25), State::DriftOver, -9},
      {"slow drift: the body", along(-30, 1.5f), State::Drift, 0},
  };
  // deltaAngle gives a signed difference, so an aim of 351 degrees reads as -9. The drift rows
  // follow from 30 % of a travel direction 30 degrees to the left: 0.3 * -30 = -9.
  for (const Case& c : cases)
    EXPECT_NEAR(sl::deltaAngle(0, XCarCamera::targetYaw(body, c.velocity, c.state)), c.yaw, 0.05f) << c.what;
}

TEST(CarCamera, FollowsTheCarRotatedAndPullsBackForEachNitroStage) {
  CameraRig rig;
  rig.seconds(2);
  EXPECT_NEAR(rig.followDistance(), 6, 0.05f);
  EXPECT_NEAR(sl::deltaAngle(rig.yaw(), rig.cam->transform().eulerAngles().y), 0, 1) << "behind the car";

  // The stage is set directly, not by a button press, so the test alone decides when it starts and
  // ends.
  rig.car->setNitroState(Nos::Step1, false);
  rig.seconds(0.1f);
  // The way from 6 to 6.5 is half a metre. After five steps between a tenth and four fifths of it
  // must be done, which rules out both a jump and a camera that has not begun to move.
  EXPECT_GT(rig.cam->curDis, 6.05f);
  EXPECT_LT(rig.cam->curDis, 6.4f) << "eases back, no jump";
  rig.seconds(2);
  EXPECT_NEAR(rig.cam->curDis, 6.5f, 0.01f);
  // curDis is the distance the camera works with; followDistance measures where the rig really
  // stands. Both must agree once the easing is over.
  EXPECT_NEAR(rig.followDistance(), 6.5f, 0.05f);

  rig.car->setNitroState(Nos::Step2, false);
  rig.seconds(2);
  EXPECT_NEAR(rig.cam->curDis, 7, 0.01f);

  rig.car->setNitroState(Nos::None, false);
  rig.seconds(0.1f);
  // The way back is eased as well: from 7 toward 6, five steps may end anywhere between 6.3 and
  // 6.95.
  EXPECT_LT(rig.cam->curDis, 6.95f);
  EXPECT_GT(rig.cam->curDis, 6.3f);
  rig.seconds(2.5f);
  EXPECT_NEAR(rig.cam->curDis, 6, 0.01f);
}

TEST(CarCamera, StandsStillUntilTheRaceIsLiveSoTheStartFlyBysOwnTheRig) {
  CameraRig rig;
  // The rig has already released the car, so the switch is taken back to return to the time before
  // the start.
  rig.hud.raceSwitches.isReady = false;
  sl::Transform& t = *XCarCamera::instance->trans;
  // The tween moves the same transform the camera steers. It ends after 1 s and the test waits 1.2
  // s, so the end point is still there only if the camera has written nothing over it.
  sl::tween::path(t, {Vec3(0, 20, 0), Vec3(30, 20, 30)}, 1);
  rig.seconds(1.2f);
  EXPECT_NEAR(glm::distance(t.position(), Vec3(30, 20, 30)), 0, 0.01f);
  rig.hud.raceSwitches.isReady = true;
  // Ended before the camera takes over, so that two writers never share the transform.
  sl::tween::killAll(t);
  const float above = rig.cam->curSet.height;
  // The rig hangs at a height of 20 and the car is on the road at 0. After a single frame it must
  // still be more than 10 m above its normal height, so the height is eased and not set.
  rig.frames(1);
  EXPECT_GT(t.position().y - rig.car->trans->position().y, above + 10) << "the height lags";
  rig.seconds(4);
  EXPECT_NEAR(t.position().y - rig.car->trans->position().y, above, 0.05f);
  EXPECT_NEAR(sl::deltaAngle(rig.yaw(), t.eulerAngles().y), 0, 1) << "caught up behind the car";
}

TEST(CarCamera, ModeButtonCyclesAndTheProfileKeepsTheLastMode) {
  // Stored modes count from zero: 1 is Mode2, and the three changes below run 2, 0, 1.
  CameraRig rig(1);
  EXPECT_EQ(rig.cam->curMode, Mode::Mode2);
  rig.cam->changeCamMode();
  EXPECT_EQ(rig.cam->curMode, Mode::Mode3);
  // The fallback of -1 is no valid mode, so a value that was never written cannot pass for a
  // stored one.
  EXPECT_EQ(LocalDB::store().getInt(LocalDB::CAMERA_MODE, -1), 2);
  rig.cam->changeCamMode();
  rig.cam->changeCamMode();
  EXPECT_EQ(rig.cam->curMode, Mode::Mode2) << "three changes: back at the start";
  EXPECT_EQ(LocalDB::camMode, 1);
  EXPECT_EQ(LocalDB::store().getInt(LocalDB::CAMERA_MODE, -1), 1);

  // Mode 3 holds its pitch; the others look at the point above the car.
  rig.cam->changeCamMode();
  // One frame is enough, since the pitch is held at its fixed value and not eased towards.
  rig.frames(1);
  EXPECT_NEAR(rig.cam->transform().eulerAngles().x, XCarCamera::kMode3Pitch, 0.01f);
  rig.cam->changeCamMode();
  rig.frames(1);
  // From the camera to the point heightOffset above the car. The forward axis must lie within a
  // tenth of a degree of it.
  const Vec3 look =
      rig.car->trans->position() + Vec3(0, rig.cam->curSet.heightOffset, 0) - rig.cam->transform().position();
  EXPECT_LT(sl::angleBetween(rig.cam->transform().forward(), look), 0.1f);
  EXPECT_NEAR(rig.cam->transform().eulerAngles().z, 0, 0.01f) << "no roll";
}

TEST(CarCamera, AStoredModeOutsideTheThreeStartsInModeOne) {
  // Valid numbers are 0 to 2, so 3 is the first one too high and -1 the first one too low.
  for (int bad : {7, 3, -1}) EXPECT_EQ(XCarCamera::intToMode(bad), Mode::Mode1) << bad;
  CameraRig rig(7);
  EXPECT_EQ(rig.cam->curMode, Mode::Mode1);
}

TEST(CarCamera, NitroFadesTheBlurInOnceAndOutWhenItEnds) {
  CameraRig rig;
  EXPECT_FALSE(rig.blur->enabled()) << "off until nitro";
  rig.car->setNitroState(Nos::Step1, false);
  // Checked before any frame has run: the blur is switched on within the state change itself, and
  // its strength then grows over the following frames.
  EXPECT_TRUE(rig.blur->enabled());
  rig.seconds(0.25f);
  const float halfWay = rig.blur->strength;
  EXPECT_GT(halfWay, 0.02f);
  EXPECT_LT(halfWay, 0.18f);
  rig.car->setNitroState(Nos::Step2, false);
  // A restarted fade would be back near 0 after one frame, well under halfWay.
  rig.frames(1);
  EXPECT_GE(rig.blur->strength, halfWay) << "stage two does not restart the fade";
  rig.seconds(0.3f);
  // The fade ends exactly on 0.2, less than 0.6 s after stage one began, although stage two came
  // in between.
  EXPECT_FLOAT_EQ(rig.blur->strength, 0.2f);

  rig.car->setNitroState(Nos::None, false);
  rig.seconds(0.25f);
  EXPECT_TRUE(rig.blur->enabled()) << "still fading out";
  EXPECT_LT(rig.blur->strength, 0.2f);
  rig.seconds(0.3f);
  EXPECT_FALSE(rig.blur->enabled());
  EXPECT_FLOAT_EQ(rig.blur->strength, 0);
}

TEST(CarCamera, BlurSettingOffMeansNitroNeverBlurs) {
  CameraRig rig;
  // Set after the rig is built, so the camera has to look at the setting when nitro comes and may
  // not keep the value it was created with.
  LocalDB::blurState = false;
  rig.car->setNitroState(Nos::Step1, false);
  rig.car->setNitroState(Nos::Step2, false);
  rig.seconds(1);
  EXPECT_FALSE(rig.blur->enabled());
  EXPECT_EQ(rig.blur->strength, 0);
}

TEST(CarCamera, CrashShakeHonoursTheShakeSwitchAndSettlesBack) {
  CameraRig rig;
  sl::Transform& lensT = rig.lens->transform();
  // The car reaches the camera through the race's context.
  CarCameraLink& link = rig.race().camera();
  EXPECT_EQ(&link, static_cast<CarCameraLink*>(rig.cam));

  LocalDB::shockState = false;
  float most = 0;
  link.shakeCam(Vec3(0.1f, 0.1f, 0), 0.2f);
  // The offset is read before the frame runs, so the first sample is the state right after the
  // call. Twelve steps are 0.24 s and outlast the 0.2 s shake. The second pass goes on with the
  // same maximum, which the first has shown to be 0.
  for (int i = 0; i < 12; ++i, rig.frames(1)) most = std::max(most, glm::length(lensT.localPosition()));
  EXPECT_EQ(most, 0) << "shake switched off";

  LocalDB::shockState = true;
  link.shakeCam(Vec3(0.1f, 0.1f, 0), 0.2f);
  for (int i = 0; i < 12; ++i, rig.frames(1)) most = std::max(most, glm::length(lensT.localPosition()));
  EXPECT_GT(most, 0.01f);
  // The offset (0.1, 0.1, 0) has a length of about 0.141, so 0.15 is the full swing with a little
  // room.
  EXPECT_LE(most, 0.15f);
  rig.seconds(0.2f);
  // An exact comparison: the lens must return to its place with no remainder, or repeated crashes
  // would add up.
  EXPECT_EQ(lensT.localPosition(), Vec3(0));

  // Gone, the camera leaves the context: the car shakes nothing, safely.
  rig.world.destroy(&rig.cam->object());
  rig.frames(1);
  // The camera is gone, so link serves only as an address to compare and must not be called.
  EXPECT_NE(&rig.race().camera(), &link);
  EXPECT_EQ(XCarCamera::instance.get(), nullptr);
}

TEST(CarCamera, BadModeSetsAreRefusedInOneLineNamingTheField) {
  // Each row breaks one rule: a negative distance, text for a number, a maximum below its minimum,
  // a fourth set where three are allowed, and a blur amount that is too large.
  const std::pair<const char*, const char*> cases[] = {
      {R"("cameraModeSet": [{"distance": -1}])", "distance"},
      {R"("cameraModeSet": [{"height": "high"}])", "height"},
      {R"("cameraModeSet": [{"minimumFOV": 60, "maximumFOV": 50}])", "maximumFOV"},
      {R"("cameraModeSet": [{}, {}, {}, {}])", "cameraModeSet"},
      {R"("blurMaxAmount": 3)", "blurMaxAmount"},
  };
  // Declared before the world, so the world is destroyed first and the folder outlives what was
  // loaded from it.
  testutil::TempAssets assets;
  sl::World world;
  for (auto [field, name] : cases) {
    // The same file is overwritten for each row, so the template has to be read afresh every time
    // for the error to name the new field.
    assets.write("templates/Cam.json",
                 std::string(R"({"name": "Cam", "components": [{"type": "XCarCamera", )") + field + "}]}");
    try {
      // Reaching the next line means the bad value was accepted, which is the failure here.
      world.instantiate("Cam");
      ADD_FAILURE() << field;
    } catch (const sl::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(name), std::string::npos) << what;
      EXPECT_NE(what.find("Cam.json"), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace vehicletest
