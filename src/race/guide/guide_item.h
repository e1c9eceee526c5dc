// The tutorial's forced-guide state: `forceGuiding` (the tutorial is running:
// the HUD's buttons are locked and the car's inputs dismiss guide steps) and
// `curGuideType` (the step being shown). The race director sets them when it
// builds the tutorial race; cars read them through their race context's guide.
#pragma once

#include <cstdint>

#include "vehicle/race_context.h"

class GuideItem {
 public:
  static inline bool forceGuiding = false;
  static inline int32_t curGuideType = CarGuideLink::None;
};
