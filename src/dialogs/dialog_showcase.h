// The dialog showcase (scene "UIDialogTest"): every popup of this folder on
// one canvas over a profile with some progress, opened by the keys 1..7
// (tasks, achievements, login reward, shop diamonds, shop VIP, free rewards,
// inner shop) so a person or a screenshot script can judge each. Not used by
// the game.
#pragma once

#include "platform/core/component.h"

class DialogShowcase : public sl::Component {
 public:
  void readFields(sl::FieldReader& r) override;
  bool demoProfile = true;  // seed progress, a login day and some diamonds

 protected:
  void start() override;
  void update() override;

 private:
  void open(int which);
  void seed();
};
