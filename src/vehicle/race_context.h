// The race's seams in one place: every service a car (and the other vehicle
// parts) needs from the layers above it, each a small interface with a silent
// default, gathered in the context of the race the world is running. The race
// director, the sandbox and free drive fill it: the owner of a service
// registers it with its setter and clears it (setter with nullptr) when it
// goes away. The static `instance` fields of the one-of-a-kind components are
// how those owners find the real objects; car code asks only the context.
//
// A context marked as a race expects real services: a silent default used
// there logs one line, once per race. Scene switches start a new race.
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "vehicle/race_link.h"

class XAICar;
class XCarController;
class XRoadSystem;

// The AI driver, for the calls a car's recovery makes into its own driver.
class CarAiLink {
 public:
  virtual ~CarAiLink() = default;
  // Re-find the target after a reset (the driver checks it is active and enabled).
  virtual void resetPos(XAICar& /*driver*/) {}
  // Park (false) or re-arm (true) a traffic car.
  virtual void resetObstacleCar(XAICar& /*driver*/, bool /*show*/) {}
};

// Race progress: laps, ranking and the race clock.
class CarProgressLink {
 public:
  virtual ~CarProgressLink() = default;
  // Whether the car's race clock still runs (without a race: until it is eliminated).
  virtual bool raceClockRunning(const XCarController& car) const;
  // A validated finish-line crossing has just been counted for the car.
  virtual void lapCompleted(XCarController& /*car*/) {}
  // The player's rank changed while rank changes are shown.
  virtual void rankShown(XCarController& /*car*/, int /*rank*/) {}
  // A car was knocked out; for the player's car the race is over.
  virtual void carEliminated(XCarController& /*car*/) {}
};

// The chase camera.
class CarCameraLink {
 public:
  virtual ~CarCameraLink() = default;
  // Shake by `strength` per axis for `seconds`.
  virtual void shakeCam(const sl::Vec3& /*strength*/, float /*seconds*/) {}
};

// The audio player: voice lines by name and the player's sound volume.
class CarAudioLink {
 public:
  virtual ~CarAudioLink() = default;
  virtual void playSound(const char* /*name*/) {}
  virtual float soundVolume() const { return 1; }
};

// The tutorial's forced-guide state, read by the button and tilt inputs.
class CarGuideLink {
 public:
  // Guide steps the inputs look at (values of the tutorial's guide type).
  enum GuideType : int32_t {
    None = 0,
    GuideEnd = 1,
    SelectControl = 2,
    Direction = 3,
    Nitro1 = 4,
    Nitro2 = 5,
    Brake = 6,
    Drift = 7,
    Null = 8
  };
  virtual ~CarGuideLink() = default;
  virtual bool forceGuiding() const { return false; }
  virtual int32_t curGuideType() const { return None; }
  virtual bool touchMode() const { return true; }  // control mode is touch (false: tilt)
  // Closes the current guide step.
  virtual void hideGuide() {}
  // Whether the player's brake input and any steer input are held.
  virtual bool playerBrakePressed() const { return false; }
  virtual bool playerSteerPressed() const { return false; }
};

// Command-line choices for driving (--car N, --overview), for the whole run.
struct DriveOptions {
  int carIndex = -1;      // -1: the profile's current car
  bool overview = false;  // the follow camera starts above the track
};

class RaceContext : public sl::WorldSystem {
 public:
  // The context of `world` (added on first use: call it outside the world's
  // system calls, e.g. when a component is created).
  static RaceContext& of(sl::World& world);

  // Marked by the race director when it builds a race; a scene switch clears it.
  void setRace(bool race) { race_ = race; }
  bool isRace() const { return race_; }

  // Never null: the registered service, else its silent default.
  CarHudLink& hud() { return hud_ ? *hud_ : fallback(kHud, defaultHud_); }
  CarAiLink& aiDriver() { return ai_ ? *ai_ : fallback(kAi, defaultAi_); }
  CarProgressLink& progress() { return progress_ ? *progress_ : fallback(kProgress, defaultProgress_); }
  CarCameraLink& camera() { return camera_ ? *camera_ : fallback(kCamera, defaultCamera_); }
  CarAudioLink& audio() { return audio_ ? *audio_ : fallback(kAudio, defaultAudio_); }
  // Only the tutorial race has a guide: its absence is never reported.
  CarGuideLink& guide() { return guide_ ? *guide_ : defaultGuide_; }
  // The track's road network; null without one.
  XRoadSystem* road();

  bool hasHud() const { return hud_ != nullptr; }
  void setHud(CarHudLink* hud) { hud_ = hud; }
  void setAiDriver(CarAiLink* ai) { ai_ = ai; }
  void setProgress(CarProgressLink* progress) { progress_ = progress; }
  void setCamera(CarCameraLink* camera) { camera_ = camera; }
  void setAudio(CarAudioLink* audio) { audio_ = audio; }
  bool hasGuide() const { return guide_ != nullptr; }
  void setGuide(CarGuideLink* guide) { guide_ = guide; }
  void setRoad(XRoadSystem* road);
  // The command line's driving choices, set once by the app.
  const DriveOptions& options() const { return options_; }
  void setOptions(const DriveOptions& options) { options_ = options; }

  // A new scene is a new race: not marked, reports re-armed, the default
  // HUD's counters cleared. Registered services stay until their owners go.
  void beforeSceneUnload() override;

 private:
  enum Service : uint32_t { kHud = 1, kAi = 2, kProgress = 4, kCamera = 8, kAudio = 16, kRoad = 32 };
  template <class T>
  T& fallback(Service s, T& silent) {
    if (race_ && !(reported_ & s)) report(s);
    return silent;
  }
  void report(Service s);

  bool race_ = false;
  uint32_t reported_ = 0;
  CarHudLink* hud_ = nullptr;
  CarAiLink* ai_ = nullptr;
  CarProgressLink* progress_ = nullptr;
  CarCameraLink* camera_ = nullptr;
  CarAudioLink* audio_ = nullptr;
  CarGuideLink* guide_ = nullptr;
  sl::Ref<XRoadSystem> road_;
  DriveOptions options_;
  CarHudLink defaultHud_;
  CarAiLink defaultAi_;
  CarProgressLink defaultProgress_;
  CarCameraLink defaultCamera_;
  CarAudioLink defaultAudio_;
  CarGuideLink defaultGuide_;
};
