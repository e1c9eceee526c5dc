// The clock of an elimination race: a warm-up, then one car knocked out at
// the end of every interval until one is left.
#pragma once

class EliminationClock {
 public:
  static constexpr float ELIMINATION_TIME = 20;  // s, the warm-up and each interval
  static constexpr float kDone = 0.01f;          // s left that count as run out

  enum class Tick {
    None,        // still counting
    TimerShown,  // the warm-up has just ended: the timer appears
    Eliminate,   // an interval has just ended: knock out the last car
  };

  float readyEliminateTime = ELIMINATION_TIME;  // warm-up left; -1 once over
  float eliminationTime = ELIMINATION_TIME;     // interval left

  Tick advance(float dt);
  bool warmingUp() const { return readyEliminateTime >= 0; }
  int secondsLeft() const { return static_cast<int>(eliminationTime); }
};
