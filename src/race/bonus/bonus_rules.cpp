/*
 * Decides two bonuses from the events it is fed, with no access to the cars themselves. observe()
 * only marks a pass as pending; settle() has to be called regularly to count it once its contact
 * window has closed, and contact() can cancel it until then. A drift is judged at the state change
 * that ends it.
 */
#include "race/bonus/bonus_rules.h"

namespace {
bool valid(int slot) { return slot >= 0 && slot < BrushPastRule::kMaxCars; }
}  // namespace

void BrushPastRule::observe(int slot, float time, float ahead, float sideGap, float playerSpeedKPH) {
  if (!valid(slot)) return;
  Other& o = cars_[slot];
  // The car must have been less than 12 m ahead at the last look, so a jump from farther away is
  // no pass.
  const bool wasAhead = o.seen && o.prevAhead > 0 && o.prevAhead < kLookAhead;
  o.prevAhead = ahead;
  o.seen = true;
  if (!wasAhead || ahead > 0) return;
  if (playerSpeedKPH < kMinSpeedKPH || sideGap >= kMaxSideGap) return;
  if (o.passedAt >= 0 || time - o.lastCounted < kRepeatTime) return;
  o.passedAt = time;
}

void BrushPastRule::contact(int slot, float time) {
  if (!valid(slot)) return;
  Other& o = cars_[slot];
  o.lastContact = time;
  o.passedAt = -1;  // touched around the pass: no brush past
}

void BrushPastRule::forget(int slot) {
  if (valid(slot)) cars_[slot].seen = false;
}

int BrushPastRule::settle(float time) {
  int counted = 0;
  for (Other& o : cars_) {
    // A pass at 10.0 s is settled from 10.5 s on; a contact at 9.6 s still spoils it, one at 9.4 s
    // does not.
    if (o.passedAt < 0 || time - o.passedAt < kContactWindow) continue;
    // A contact just before the pass spoils it as much as one just after.
    if (o.lastContact < o.passedAt - kContactWindow) {
      o.lastCounted = o.passedAt;
      ++counted;
    }
    o.passedAt = -1;
  }
  return counted;
}

void BrushPastRule::clear() { cars_.fill(Other{}); }

bool PerfectDriftRule::stateChanged(State from, State to, float driftDistance) {
  const bool inDrift = from == State::Drift || from == State::DriftOver;
  // Going from DriftOver back to Drift continues the same drift, so an earlier contact still
  // counts against it.
  if (to == State::Drift && !inDrift) {
    active_ = true;
    spoiled_ = false;
    return false;
  }
  if (!active_ || to == State::Drift || to == State::DriftOver) return false;
  active_ = false;
  return to == State::Run && !spoiled_ && driftDistance >= kMinDistance;
}

void PerfectDriftRule::contact() {
  if (active_) spoiled_ = true;
}
