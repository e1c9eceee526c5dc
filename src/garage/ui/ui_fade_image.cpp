/*
 * Fades a graphic's alpha in a routine that closes part of the remaining gap on each physics step.
 * Enabling calls Play(), which replaces a running fade.
 */
#include "garage/ui/ui_fade_image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

void UIFadeImage::readFields(sl::FieldReader& r) {
  r.field("start", start_);
  r.field("end", end);
  r.field("speed", speed);
  // isfinite() is needed because NaN would pass both range comparisons.
  for (float v : {start_, end})
    if (!std::isfinite(v) || v < 0 || v > 1) r.fail("start and end must be alphas in 0..1");
  if (!std::isfinite(speed) || speed <= 0) r.fail("speed must be a positive number");
}

void UIFadeImage::awake() {
  if (auto* g = object().getComponent<sl::Graphic>()) graph = g->ref<sl::Graphic>();
}

void UIFadeImage::Play() {
  if (co) stopRoutine(co);
  co = 0;
  if (!isActiveAndEnabled()) return;
  co = startRoutine(CoFade());
}

void UIFadeImage::apply() {
  if (sl::Graphic* g = graph.get()) g->setAlpha(curValue);
}

sl::Routine UIFadeImage::CoFade() {
  curValue = start_;
  // With 0 to 1, speed 10 and steps of 0.02 s, a fifth of the gap closes each time: 0.2, 0.36,
  // 0.488. The shrinking steps need this threshold to finish.
  while (std::fabs(curValue - end) >= 0.0001f) {
    // At most the whole gap in one step, so a long frame cannot overshoot.
    curValue += (end - curValue) * std::min(1.f, speed * sl::Time::deltaTime());
    apply();
    co_await sl::NextPhysicsStep{};
  }
  curValue = end;
  apply();
  // Cleared so that the next Play() does not stop a finished routine.
  co = 0;
  setEnabled(false);  // once per enabling
}
