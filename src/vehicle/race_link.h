// What the car needs from the race around it, as a narrow seam: the race
// HUD's switches (gamePause, isReady, levelComplete), its bonus counters, nitro
// bar and tips, and the tutorial's forced-guide state. The race HUD derives
// from CarHudLink and registers itself while it lives; without one the car
// talks to a silent default, so sandboxes and tests run with no HUD at all.
#pragma once

#include <cstdint>

namespace sl {
class SceneObject;
}

// Bonus tip kinds of the race HUD.
enum class TipType : int32_t {
  FlyTime = 0,
  DriftDis = 1,
  CityBreak = 2,
  SafeDrive = 3,
  BrushPast = 4,
  PerfectNitro = 5
};

// Pickup kinds of the track items; they select the nitro pickup flash. The
// track item component exposes this as its nested ItemType.
enum class ItemType : int32_t { NitroBlue = 0, Obstacle = 1, EndFlag = 2, NitroYellow = 3, None = 4 };

// The HUD's static race switches. GameUI exposes these same flags.
struct RaceSwitches {
  static inline bool gamePause = false;      // paused by the pause dialog or a tutorial step
  static inline bool isReady = false;        // the race is live (set by the count-down)
  static inline bool levelComplete = false;  // game over has happened
};

// The race HUD as the cars see it.
class CarHudLink {
 public:
  virtual ~CarHudLink();

  virtual void updateNitroBar(float /*value*/, bool /*tween*/) {}
  virtual void updateDriftDis(float /*dis*/) {}
  virtual void resetTip(TipType /*type*/, bool /*show*/) {}
  virtual void showNitro1Bg(bool /*show*/) {}
  virtual void showNitro2Bg(bool /*show*/) {}
  virtual void updateFlyTime(float /*seconds*/) {}
  // The HUD's base object; the nitro button highlights live under it.
  virtual sl::SceneObject* hudBase() { return nullptr; }

  // Race bonus counters (cleared by the HUD when a race starts).
  float totalFlyTime = 0;   // seconds
  float totalDriftDis = 0;  // metres
  int cityBreakCount = 0, safeDriveCount = 0, brushPastCount = 0, perfectNitroCount = 0, perfectDrift = 0;
  float reduceMaintainNum = 10;

  // Never null: the registered HUD, else the silent default.
  static CarHudLink& current();
  // The HUD registers itself (and passes nullptr when it goes away).
  static void setCurrent(CarHudLink* hud);
  // The silent default, for tests that read the counters it collected.
  static CarHudLink& fallback();
};

// The tutorial's forced-guide state, read by the button and tilt inputs.
struct CarGuideLink {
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
  static inline bool forceGuiding = false;
  static inline int32_t curGuideType = None;
  static inline bool touchMode = true;  // control mode is touch (false: tilt)
  // Closes the current guide step (the HUD's hideGuide); null: nothing to close.
  static inline void (*hideGuide)() = nullptr;
  // Whether the player's brake input and any steer input are held.
  static inline bool (*playerBrakePressed)() = nullptr;
  static inline bool (*playerSteerPressed)() = nullptr;
};
