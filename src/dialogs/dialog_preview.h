// DialogPreview: opens a dialog by its bus message a few frames after a scene
// starts, so a preview scene shows it for screenshots and layout work.
#pragma once

#include "platform/core/component.h"

class DialogPreview : public sl::Component {
 public:
  // Fields: "message" (the MsgType value that opens the dialog), "afterFrames".
  void readFields(sl::FieldReader& r) override;
  int message = 0;
  int afterFrames = 2;

 protected:
  void update() override;

 private:
  int frames_ = 0;
};
