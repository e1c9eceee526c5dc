// UIFadeImage: fades the graphic on its object from `start` to `end` alpha each
// time the component is enabled, easing out, then switches itself off.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"

class UIFadeImage : public sl::Component {
 public:
  // Fields: "start", "end" (alpha), "speed" (share of the gap closed per second).
  void readFields(sl::FieldReader& r) override;

  float start_ = 0;  // field "start"
  float end = 1;
  float speed = 10;
  float curValue = 0;
  sl::RoutineHandle co = 0;
  sl::Ref<sl::Graphic> graph;

  // Restarts the fade from `start`.
  void Play();

 protected:
  void awake() override;
  void onEnable() override { Play(); }

 private:
  sl::Routine CoFade();
  void apply();
};
