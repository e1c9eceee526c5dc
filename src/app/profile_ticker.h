// ProfileTicker: a probe for the profile's crash and two-game tests (scene
// "ProfileTest"). Each frame it writes the frame's number under "TickFrame"
// and "TickEcho", and prints on stdout the last number the store has committed,
// so a test knows what the file must hold if the game dies now.
#pragma once

#include "platform/core/component.h"

class ProfileTicker : public sl::Component {
 public:
  static constexpr const char* FRAME_KEY = "TickFrame";
  static constexpr const char* ECHO_KEY = "TickEcho";  // same transaction: always equal to TickFrame

 protected:
  void update() override;

 private:
  int written_ = 0;
  int announced_ = 0;
};

void registerAppComponents();
