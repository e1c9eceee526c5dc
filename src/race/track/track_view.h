// A preview camera for a built track: behind the grid or high above the whole
// loop. Track screenshots and the track preview scenes use it; races use the
// chase camera instead.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

class XTrackView : public sl::Component {
 public:
  void readFields(sl::FieldReader& r) override;
  std::string view = "grid";  // "grid", "above" or "road"
  // "road": the camera stands at `eye` (metres back, right, up) from the
  // centre line at fraction `at` of the lap and looks along the race.
  float at = 0;
  sl::Vec3 eye{-30, 0, 6};

 protected:
  void start() override;
};
