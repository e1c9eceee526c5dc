// A preview camera for a built track: behind the grid or high above the whole
// loop. Track screenshots and the track preview scenes use it; races use the
// chase camera instead.
#pragma once

#include <string>

#include "platform/core/component.h"

class XTrackView : public sl::Component {
 public:
  void readFields(sl::FieldReader& r) override;
  std::string view = "grid";  // "grid" or "above"

 protected:
  void start() override;
};
