// The race HUD, the audio player and the chase camera as the race director
// sees them. Each later part registers its implementation while it lives;
// without one the director talks to a silent default that keeps the timing
// (a flash's callbacks fire at their times with nothing drawn), so a race
// starts and runs headless.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

class XCarController;
namespace sl {
class Transform;
}

class RaceHud {
 public:
  using Action = std::function<void()>;
  virtual ~RaceHud();

  // The count-down of the race start; calls `countDownComplete` on "GO".
  // The default runs the start sequence on the primitives below.
  virtual void startCountDown(Action countDownComplete);
  // Shows or hides the count-down child "3", "2", "1" or "GO" (num empty: the whole display).
  virtual void setCountDown(const std::string& /*num*/, bool /*show*/) {}
  // The white flash: after delayShow it fades in over showTime (then showComplete),
  // holds delayHide, fades out over hideTime (then hideComplete).
  virtual void showWhiteBgMask(float delayShow, float showTime, Action showComplete, float delayHide,
                               float hideTime, Action hideComplete);
  // After "GO": the HUD root on, the control-mode chooser "Control-Option" off.
  virtual void showRaceUI() {}
  virtual void resetGuideBtn(bool /*show*/) {}
  virtual void showGuide(int /*guideType*/) {}
  // Binds the player's car to the controls (default: the desktop keys).
  virtual void bindPlayerCar(XCarController& car);

  virtual void updateReverseState(bool /*show*/) {}
  virtual void updateLap(int /*lap*/) {}
  virtual void updateRankIdx(int /*idx*/, bool /*showTip*/) {}
  virtual void resetFrontCar(bool /*show*/, const std::string& /*carName*/, const sl::Vec3& /*pos*/,
                             int /*dis*/) {}
  virtual void updateFrontCarTip(const sl::Vec3& /*pos*/, int /*dis*/) {}
  virtual void showEliminationTip(int /*racerCount*/) {}
  // The elimination timer: shown at the end of the warm-up with whole seconds left.
  virtual void updateEliminationTimer(int /*seconds*/) {}
  // Game over, once per race (the default runs the sequence without drawing).
  virtual void gameOver();

  static RaceHud& current();
  static void setCurrent(RaceHud* hud);
};

class RaceAudio {
 public:
  virtual ~RaceAudio();
  // Names are views so that a sound played mid-race allocates nothing.
  virtual void playSound(std::string_view /*name*/) {}
  virtual void stopSound(std::string_view /*name*/) {}
  virtual void playMusic(std::string_view /*name*/) {}
  virtual void applySettings(bool /*musicOn*/, bool /*soundOn*/, float /*musicVolume*/,
                             float /*soundVolume*/) {}

  static RaceAudio& current();
  static void setCurrent(RaceAudio* audio);
};

// The chase camera: flown along the start paths, then following the player.
class RaceCamera {
 public:
  virtual ~RaceCamera();
  // The transform the fly-bys move; null without a camera.
  virtual sl::Transform* flyTransform() { return nullptr; }
  virtual void follow(XCarController* /*car*/) {}
  // The camera button: the next of the chase camera's modes (it keeps the
  // mode in the profile).
  virtual void changeMode() {}
  // Game over: the chase camera's finish effects.
  virtual void showCompleteFx() {}

  static RaceCamera& current();
  static void setCurrent(RaceCamera* camera);
};
