// What an autoplay career collects each time it arrives in the garage: today's
// login reward and every completed mission reward, as a player would from the
// two dialogs. The run keeps a tally for the race report.
#pragma once

#include <string>

#include "platform/core/assets.h"

namespace GarageCollect {

struct Collected {
  int missions = 0;  // rewards collected
  int gold = 0;      // from missions and the login gift
  int diamonds = 0;
  std::string login;  // today's gift ("500 gold", "car Onyx Drifter"), "" when none waited
};

// Collects both and adds them to the tally.
Collected collectInGarage();
// The tally since the last call, as the report's "collected" object
// ({"missions", "gold", "diamonds", "login": [gifts]}), then starts a new one.
sl::Json takeReport();

}  // namespace GarageCollect
