// A car's performance as the race director hands it over: the catalogue's
// template and stats with the player's upgrades, copied onto a freshly built
// car. The race director, the sandbox and free drive build cars this way.
#pragma once

#include <string>

#include "platform/core/math.h"

class XCarController;

struct CarSetup {
  std::string templateName = "Car00";
  float topSpeedKPH = 200, accSeconds = 7, nosSpeedKPH = 6, handle = 20;
  sl::Color color{0.8f, 0.1f, 0.1f, 1};
  bool painted = false;
};

// Car `index` of the catalogue with the player's upgrades when the player
// model exists, else the catalogue's base values (Car00's defaults without one).
CarSetup carSetupFor(int index);
// Copies the performance onto a freshly built car, as a race does.
void assignCarArguments(XCarController& car, const CarSetup& setup);
