// A car's own record of its race beyond its lap lists (when it finished, in
// which order it was knocked out), and the race's rules as a car sees them.
// The race director registers its CarRaceRules while a race runs; without one
// a car talks to the silent default, so sandboxes and tests run with no race.
#pragma once

class XCarController;

struct CarRaceState {
  bool finished = false;     // completed the match's laps (or survived an elimination)
  float finishTime = -1;     // race clock when it finished, seconds; -1 while racing
  int eliminatedOrder = -1;  // 0 for the first car knocked out; -1 while in the race
};

class CarRaceRules {
 public:
  virtual ~CarRaceRules();

  // Whether the car's race clock still runs (default: until it is knocked out).
  virtual bool clockRuns(const XCarController& car) const;
  // A validated finish-line crossing has just been counted for the car.
  virtual void lapCompleted(XCarController& /*car*/) {}
  // The player's rank changed while rank changes are shown.
  virtual void rankShown(XCarController& /*car*/, int /*rank*/) {}
  // A car was knocked out; for the player's car the race is over.
  virtual void carEliminated(XCarController& /*car*/) {}

  // Never null: the registered rules, else the silent default.
  static CarRaceRules& current();
  static void setCurrent(CarRaceRules* rules);
};
