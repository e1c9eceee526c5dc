// ItemTally: what the track items did in the running race, for the race
// report and the tests: pick-ups taken and obstacles smashed by the player
// and by the AI cars, and the player's laps the finish flag counted. One per
// world; a scene switch starts it afresh.
#pragma once

#include "platform/core/world.h"

class ItemTally : public sl::WorldSystem {
 public:
  static ItemTally& of(sl::World& world);

  int playerPickups = 0, aiPickups = 0;
  int playerSmashes = 0, aiSmashes = 0;
  int playerFlagLaps = 0;  // crossings the race counted as a completed lap

  void beforeSceneUnload() override { *this = ItemTally(); }
};
