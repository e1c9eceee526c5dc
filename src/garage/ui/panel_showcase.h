// The panel showcase (scene "UIPanelTest", layout assets/ui/PanelShowcase.json):
// a garage bar, a car card with stat bars, a results popup with animated stars
// and the race controls, built from the framework, the display face and the
// icon atlas, so a person or a screenshot can judge them together. Not used by
// the game.
#pragma once

#include "platform/core/component.h"

class PanelShowcase : public sl::Component {
 protected:
  void start() override;

 private:
  void fillStats();
  void wireDialog();
};
