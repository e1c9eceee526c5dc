// What an AI driver needs to know of the race around it: whether there is a
// race at all (a driver drives only in one), the car leading the race (traffic
// wakes as it nears) and the player's car (the horn). The race director
// registers its view while it lives; without one there is no race.
#pragma once

class XCarController;

class AIRaceView {
 public:
  virtual ~AIRaceView();
  virtual bool racing() const { return false; }
  virtual XCarController* leader() const { return nullptr; }
  virtual XCarController* player() const { return nullptr; }

  static AIRaceView& current();
  static void setCurrent(AIRaceView* view);
};
