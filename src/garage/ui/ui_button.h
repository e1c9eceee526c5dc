// UIDataCart pins a value to a control (a paint swatch's colour index), and
// UIButton is a clickable one: its onClick carries the button itself, so one
// handler can serve a whole list and read the value of the entry clicked.
#pragma once

#include "core/global/xglobal.h"
#include "platform/core/component.h"
#include "platform/ui/ui_events.h"

class UIDataCart : public sl::Component {
 public:
  XGlobal::XVariant bindData;
};

class UIButton : public UIDataCart, public sl::PointerClickHandler {
 public:
  using ClickDelegate = sl::UIEvent<UIButton&>;
  ClickDelegate onClick;  // add / remove handlers

  void OnPointerClick(sl::PointerEventData& eventData);
  void onPointerClick(sl::PointerEventData& e) override { OnPointerClick(e); }
};
