// UIProgressBar: a stat bar whose fill image's width shows a value out of
// MaxValue. Setting Value slides the fill there (a full sweep in maxDuration);
// setValueNoTween jumps and colours the fill green, orange or red by the ratio.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

class UIProgressBar : public sl::Component {
 public:
  // Fields: "imgFill" (path of the fill Image), "maxDuration", "maxValue".
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::Image> imgFill;
  float maxDuration = 0.7f;
  sl::Ref<sl::RectTransform> valueTransform;
  sl::RoutineHandle co = 0;
  float maxSize = 0;
  float changeSpeed = 0;
  float progValue = 0;
  float progSize = 0;

  float MaxValue() const { return maxValue_; }
  void MaxValue(float v) { maxValue_ = v; }
  float Value() const { return progValue; }
  // Clamps to 0..MaxValue and slides the fill there, unless the change is too
  // small to see or the bar's grandparent is inactive (then only the value is
  // stored, and the fill does not catch up later).
  void Value(float value);
  void setValueNoTween(float value, bool updateColor);
  float valueToSize(float value) const;
  sl::Routine CoChangeValue();

  static constexpr sl::Color kGreen{0, 1, 0, 1};
  static constexpr sl::Color kOrange{1, 0.5f, 0, 1};
  static constexpr sl::Color kRed{1, 0, 0, 1};

 protected:
  void awake() override;

 private:
  void store(float value);
  void setFillWidth(float w);
  bool grandparentActive() const;
  float maxValue_ = 1;
};
