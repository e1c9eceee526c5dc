/*
 * Runs the warm-up first, then the repeating interval, which starts counting on the call after
 * TimerShown.
 */
#include "race/progress/elimination_clock.h"

EliminationClock::Tick EliminationClock::advance(float dt) {
  if (warmingUp()) {
    readyEliminateTime -= dt;
    if (readyEliminateTime > kDone) return Tick::None;
    // Below zero, so warmingUp() stays false from here on.
    readyEliminateTime = -1;
    return Tick::TimerShown;
  }
  eliminationTime -= dt;
  if (eliminationTime >= kDone) return Tick::None;
  eliminationTime = ELIMINATION_TIME;
  return Tick::Eliminate;
}
