// Small general-purpose components the engine itself provides.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {

// Turns its object at a steady rate (degrees per second about a local axis).
class Rotator : public Component {
 public:
  void readFields(FieldReader& r) override;
  Vec3 axis{0, 1, 0};
  float degreesPerSecond = 90;

 protected:
  void update() override;
};

void registerCoreComponents();

}  // namespace sl
