// FxAutoDestruct: ends a one-shot effect (collision sparks) once every
// particle system on its object and below has finished: destroys the object,
// deactivates it (for a pooled effect) or only stops the particles.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sl {
class ParticleSystem;
}

class FxAutoDestruct : public sl::Component {
 public:
  enum class ActionWhenFinish { Destroy = 0, Deactivate = 1, Stop = 2 };
  static constexpr float kCheckInterval = 0.5f;  // scaled seconds between checks

  ActionWhenFinish finishAction = ActionWhenFinish::Destroy;

  void readFields(sl::FieldReader& r) override;

 protected:
  // Each enabling starts the check anew: the first look is a full interval later.
  void onEnable() override;

 private:
  sl::Routine CheckIfAlive();
  bool alive();

  std::vector<sl::ParticleSystem*> systems_;  // reused by every check
};
