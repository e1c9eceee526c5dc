// HandleSlideSetActive: switches marker objects by a slider's value. Between
// Minval and Maxval the handle marker (`tipObj`) shows; above Maxval only
// `MaxObj`, below Minval only `MinObj`. The race HUD's nitro bar uses it: its
// handle gives way to "FULL" and "EMPTY" at the ends of the tank.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Slider;
class SceneObject;
}  // namespace sl

class HandleSlideSetActive : public sl::Component {
 public:
  sl::Ref<sl::Slider> sli;
  sl::Ref<sl::SceneObject> tipObj, MaxObj, MinObj;
  float Maxval = 0.96f;
  float Minval = 0.03f;

  void readFields(sl::FieldReader& r) override;
  // One frame's switch (public for tests).
  void apply();

 protected:
  void update() override { apply(); }
};

void registerHandleSlideSetActive();
