/*
 * A level is found by climbing equal steps from the car's configured sum; the configuration must
 * be loaded and carIdx valid, since neither is checked.
 */
#include "core/config/car_performance.h"

#include "core/config/game_configs.h"

float carBasePerformance(int carIdx) {
  const XGameConfigs::Car& car = XGameConfigs::instance->cars[carIdx];
  return car.topSpeed + car.acc + car.nosSpeed + car.handle;
}

int carPerformanceLevel(int carIdx, float performance) {
  const XGameConfigs& c = *XGameConfigs::instance;
  const float base = carBasePerformance(carIdx);
  const float step = c.topSpeedPerLevel + (3 - c.accPerLevel) + 3 * c.nosSpeedPerLevel + 3 * c.handlePerLevel;
  // With base 100 and step 10, a performance of 115 gives level 2: 110 is too low, 120 is enough.
  for (int level = 0; level < 30; ++level)
    if (performance <= base + static_cast<float>(level) * step) return level;
  return 30;
}
