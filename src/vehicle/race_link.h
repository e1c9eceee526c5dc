// The race HUD as the cars see it: the race switches (statics of the race
// HUD), its bonus counters, nitro bar and tips. The race HUD derives from
// CarHudLink and registers itself in the race's context (race_context.h)
// while it lives; without one the cars talk to a silent default, so sandboxes
// and tests run with no HUD at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  PerfectNitro = 5,
  PerfectDrift = 6  // a long drift ended clean (the race's bonus watch)
};

// Pickup kinds of the track items; they select the nitro pickup flash. The
// track item component exposes this as its nested ItemType.
enum class ItemType : int32_t { NitroBlue = 0, Obstacle = 1, EndFlag = 2, NitroYellow = 3, None = 4 };

// The race switches as the race HUD holds them.
struct RaceSwitches {
  bool gamePause = false;      // paused by the pause dialog or a tutorial step
  bool isReady = false;        // the race is live (set by the count-down)
  bool levelComplete = false;  // game over has happened
};

class CarHudLink {
 public:
  virtual ~CarHudLink() = default;

  // The switches that gate every car's per-frame and per-step work.
  virtual RaceSwitches switches() const { return {}; }
  virtual void updateNitroBar(float /*value*/, bool /*tween*/) {}
  virtual void updateDriftDis(float /*dis*/) {}
  virtual void resetTip(TipType /*type*/, bool /*show*/) {}
  virtual void showNitro1Bg(bool /*show*/) {}
  virtual void showNitro2Bg(bool /*show*/) {}
  virtual void updateFlyTime(float /*seconds*/) {}
  // The HUD's base object; the nitro button highlights live under it.
  virtual sl::SceneObject* hudBase() { return nullptr; }
  // Game over: the chase camera's finish effects (template names) on the HUD camera.
  virtual void showCompleteFx(const std::vector<std::string>& /*effects*/) {}

  // Race bonus counters (cleared by the HUD when a race starts).
  float totalFlyTime = 0;   // seconds
  float totalDriftDis = 0;  // metres
  int cityBreakCount = 0, safeDriveCount = 0, brushPastCount = 0, perfectNitroCount = 0, perfectDrift = 0;
  float reduceMaintainNum = 10;
};

// A HUD without a screen whose switches its owner sets by hand: what the
// sandbox and free drive (no race HUD), tools and tests register.
class ManualHud : public CarHudLink {
 public:
  RaceSwitches raceSwitches;
  RaceSwitches switches() const override { return raceSwitches; }
};
