// ItemSpin: turns and bobs a pick-up's model so that it reads as something to
// take from far down the road. It moves its own object (the model under the
// item), never the item with its trigger.
#pragma once

#include "platform/core/component.h"

class ItemSpin : public sl::Component {
 public:
  float degreesPerSecond = 120;
  float bobHeight = 0.15f;  // metres up and down
  float bobPeriod = 1.6f;   // s

  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
  void update() override;

 private:
  float baseY_ = 0;
  float t_ = 0;
};

void registerItemSpin();
