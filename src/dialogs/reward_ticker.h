// RewardTicker: a probe for the reward crash test (scene "RewardCrashTest").
// Frame 0 sets a known balance and collects the login gift; every frame then
// exchanges diamonds for gold once and completes and collects the next
// achievement, writing the frame's number under "RwdFrame" in the same frame.
// It prints on stdout the last number the store has committed, so the test
// knows what a file killed now must hold at least.
#pragma once

#include "platform/core/component.h"

class RewardTicker : public sl::Component {
 public:
  static constexpr const char* FRAME_KEY = "RwdFrame";
  static constexpr int kStartDiamonds = 100000;

 protected:
  void update() override;

 private:
  int written_ = 0;  // frames done
  int announced_ = 0;
};
