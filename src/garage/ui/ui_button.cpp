/*
 * Forwards a pointer click to the onClick handlers, passing the button itself.
 */
#include "garage/ui/ui_button.h"

void UIButton::OnPointerClick(sl::PointerEventData&) {
  if (!onClick.empty()) onClick.invoke(*this);
}
