// Falling rain on a wet track: a particle pool of thin streaks that rides
// along above and ahead of the main camera, so the rain is everywhere the
// player looks while only a small volume is simulated.
#pragma once

#include "platform/core/component.h"

namespace sl {
class ParticleSystem;
}

class XTrackRain : public sl::Component {
 public:
  // strength 0..1: from a drizzle to a downpour.
  void setup(float strength);

 protected:
  void lateUpdate() override;

 private:
  sl::ParticleSystem* rain_ = nullptr;
};
