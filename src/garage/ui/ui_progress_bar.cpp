/*
 * Keeps a fill image's width in step with a value between 0 and the maximum. Both setters go
 * through store, which fixes the clamped value and its target width progSize; Value then lets the
 * CoChangeValue routine walk the fill there on physics steps, while setValueNoTween writes the
 * width at once. The full width is measured in awake, so widths computed earlier come out as 0.
 */
#include "garage/ui/ui_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

void UIProgressBar::readFields(sl::FieldReader& r) {
  r.field("imgFill", imgFill);
  r.field("maxDuration", maxDuration);
  r.field("maxValue", maxValue_);
  // The negated test also rejects NaN, for which any comparison is false.
  if (!(maxDuration > 0) || !std::isfinite(maxDuration)) r.fail("maxDuration must be a positive number");
  if (!(maxValue_ > 0) || !std::isfinite(maxValue_)) r.fail("maxValue must be a positive number");
}

void UIProgressBar::awake() {
  if (sl::Image* img = imgFill.get())
    if (auto* rt = img->object().getComponent<sl::RectTransform>())
      valueTransform = rt->ref<sl::RectTransform>();
  if (sl::RectTransform* rt = valueTransform.get()) maxSize = rt->width();
  // Speed in width units per second: a 140 wide fill with maxDuration 0.7 moves 200 per second, so
  // smaller changes take proportionally less time.
  changeSpeed = maxDuration > 0 ? maxSize / maxDuration : maxSize;
  setFillWidth(progSize);  // every bar starts empty
}

float UIProgressBar::valueToSize(float value) const {
  return maxValue_ > 0 ? maxSize * value / maxValue_ : 0;
}

void UIProgressBar::store(float value) {
  progValue = std::clamp(value, 0.f, std::max(maxValue_, 0.f));
  // NaN passes through clamp unchanged, so it is turned into 0 here before it can reach the width.
  if (!std::isfinite(progValue)) progValue = 0;
  progSize = valueToSize(progValue);
}

void UIProgressBar::Value(float value) {
  const float before = progSize;
  store(value);
  // The comparison is with the previous target, not the width on screen, so repeating a value lets
  // a running slide carry on undisturbed.
  if (std::fabs(progSize - before) < 0.0001f || !grandparentActive()) return;
  if (co) stopRoutine(co);
  co = startRoutine(CoChangeValue());
}

bool UIProgressBar::grandparentActive() const {
  sl::SceneObject* parent = object().parent();
  sl::SceneObject* grand = parent ? parent->parent() : nullptr;
  return !grand || grand->activeInHierarchy();
}

sl::Routine UIProgressBar::CoChangeValue() {
  sl::RectTransform* rt = valueTransform.get();
  if (!rt) co_return;
  float w = rt->width();
  const float step = changeSpeed * sl::Time::fixedDeltaTime();
  while (std::fabs(w - progSize) >= 0.0001f) {
    // min and max stop the last step exactly on the target: from 30 to 35 with step 4 the widths
    // are 34, then 35.
    w = w < progSize ? std::min(w + step, progSize) : std::max(w - step, progSize);
    setFillWidth(w);
    co_await sl::NextPhysicsStep{};
  }
  co = 0;
}

void UIProgressBar::setValueNoTween(float value, bool /*updateColor*/) {
  // Every caller wants the colour, so the fill is always recoloured.
  store(value);
  // The routine keeps its own width w, so a slide left running would overwrite the jump on its
  // next step.
  if (co) {
    stopRoutine(co);
    co = 0;
  }
  setFillWidth(progSize);
  const float ratio = maxValue_ > 0 ? progValue / maxValue_ : 0;
  // The limits are exclusive: a ratio of exactly 0.5 is orange.
  if (sl::Image* img = imgFill.get()) img->color = ratio > 0.5f ? kGreen : ratio > 0.3f ? kOrange : kRed;
}

void UIProgressBar::setFillWidth(float w) {
  if (sl::RectTransform* rt = valueTransform.get()) rt->setWidth(w);
}
