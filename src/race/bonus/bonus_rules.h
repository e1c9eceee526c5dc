// The rules of the two bonuses the car itself does not count: the brush past
// (passing close by another car, fast, without touching it) and the perfect
// drift (a long drift that ends clean). Plain state machines fed by the
// player's bonus watch (bonus_watch.h); docs/bonuses.md explains the numbers.
#pragma once

#include <array>
#include <cstdint>

// Brush pasts of the player against up to kMaxCars other cars, by slot.
class BrushPastRule {
 public:
  static constexpr int kMaxCars = 48;
  static constexpr float kMinSpeedKPH = 100;     // the player's speed at the pass
  static constexpr float kMaxSideGap = 1.5f;     // metres between the two cars' sides
  static constexpr float kContactWindow = 0.5f;  // s around the pass with no contact between them
  static constexpr float kRepeatTime = 3;        // s before the same car counts again
  static constexpr float kLookAhead = 12;        // metres: farther cars are not alongside

  // One look at another car: `ahead` is how far its centre is in front of the
  // player's along the player's heading (m), `sideGap` the room between the
  // cars' sides (m, negative when they overlap). A pass is the moment the car
  // goes from ahead to alongside-or-behind.
  void observe(int slot, float time, float ahead, float sideGap, float playerSpeedKPH);
  // A contact between the player and the car in `slot`.
  void contact(int slot, float time);
  // The slot's car left the race or was parked: its next look starts afresh.
  void forget(int slot);
  // Confirms the passes whose contact window is over; returns how many count.
  int settle(float time);
  void clear();

 private:
  struct Other {
    float prevAhead = 0;
    bool seen = false;
    float lastContact = -1e9f;
    float lastCounted = -1e9f;
    float passedAt = -1;  // >= 0: a pass waits for its contact window
  };
  std::array<Other, kMaxCars> cars_{};
};

// Perfect drifts: a drift of at least kMinDistance metres that swings back
// into Run with no barrier or car contact from its start to its end.
class PerfectDriftRule {
 public:
  static constexpr float kMinDistance = 40;  // metres

  // The car's drive states as this rule sees them (values of XCarController::CarState).
  enum class State : int32_t { Empty = 0, Run = 1, Reverse = 2, Drift = 3, DriftOver = 4 };

  // The car changes state; `driftDistance` is the drift's distance so far.
  // True when this change completes a perfect drift.
  bool stateChanged(State from, State to, float driftDistance);
  // A barrier or car contact.
  void contact();
  bool drifting() const { return active_; }

 private:
  bool active_ = false;
  bool spoiled_ = false;
};
