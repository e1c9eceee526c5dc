/*
 * Switches a button off and on again, restoring the image colour that awake() saved.
 */
#include "garage/ui/button_to_gray.h"

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"

void ButtonToGray::readFields(sl::FieldReader& r) {
  r.field("btnimg", btnimg);
  r.field("btn", btn);
}

void ButtonToGray::awake() {
  if (!btnimg)
    if (auto* i = object().getComponent<sl::Image>()) btnimg = i->ref<sl::Image>();
  if (!btn)
    if (auto* b = object().getComponent<sl::Button>()) btn = b->ref<sl::Button>();
  // Saved only here, so ResetBtn() overwrites a colour set later by other code.
  if (sl::Image* i = btnimg.get()) Oldcolor = i->color;
}

void ButtonToGray::SetGray() {
  // Only alpha changes: (1, 1, 1, 0.5) becomes (1, 1, 1, 1).
  if (sl::Image* i = btnimg.get()) i->color = sl::Color(Oldcolor.r, Oldcolor.g, Oldcolor.b, 1);
  if (sl::Button* b = btn.get()) b->setInteractable(false);
}

void ButtonToGray::ResetBtn() {
  if (sl::Image* i = btnimg.get()) i->color = Oldcolor;
  if (sl::Button* b = btn.get()) b->setInteractable(true);
}
