/*
 * Picks, by strict comparison with two thresholds read from the layout, which of three marker
 * objects is active for the slider's current value.
 */
#include "race/hud/handle_slide_set_active.h"

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace {
// Only a change is written: the switch runs every frame.
void switchTo(const sl::Ref<sl::SceneObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void HandleSlideSetActive::readFields(sl::FieldReader& r) {
  r.field("sli", sli);
  r.field("tipObj", tipObj);
  r.field("MaxObj", MaxObj);
  r.field("MinObj", MinObj);
  r.field("Maxval", Maxval);
  r.field("Minval", Minval);
  // The negated test also rejects a NaN bound. With the bounds crossed, say Minval 0.8 and Maxval
  // 0.2, a value of 0.5 would count as both above and below.
  if (!(Minval <= Maxval)) r.fail("Minval", "must not be above Maxval");
}

void HandleSlideSetActive::apply() {
  const sl::Slider* s = sli.get();
  if (!s || !tipObj) return;
  const float v = s->value();
  const bool above = v > Maxval;
  const bool below = v < Minval;
  // A value exactly on a bound, such as 0.96 by default, still shows the handle.
  switchTo(tipObj, !above && !below);
  switchTo(MaxObj, above);
  switchTo(MinObj, below);
}

void registerHandleSlideSetActive() {
  sl::ComponentRegistry::instance().add<HandleSlideSetActive>("HandleSlideSetActive");
}
