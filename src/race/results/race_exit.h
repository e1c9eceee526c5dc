// Leaving the race scene: the race again ("RestartGame") or the garage
// ("BackToGarage"). The loading screen, a layer above, serves both while it
// lives; without it the scenes load directly.
#pragma once

#include <string>

namespace sl {
class World;
}

class RaceExit {
 public:
  static constexpr const char* kGarageScene = "Garage_new";

  virtual ~RaceExit();
  virtual void restartRace(sl::World& world, const std::string& scene);
  virtual void backToGarage(sl::World& world);

  static RaceExit& current();
  static void setCurrent(RaceExit* exit);
};
