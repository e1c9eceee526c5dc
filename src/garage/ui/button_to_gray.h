// ButtonToGray: greys a button out (opaque image, not interactable, so the
// button's disabled tint shows) and puts it back as it was.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

class ButtonToGray : public sl::Component {
 public:
  // Fields: "btnimg" (path of the Image), "btn" (path of the Button); both
  // default to the ones on this object.
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::Image> btnimg;
  sl::Ref<sl::Button> btn;
  sl::Color Oldcolor{1, 1, 1, 1};

  void SetGray();
  void ResetBtn();

 protected:
  void awake() override;
};
