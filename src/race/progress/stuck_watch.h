// Watches the racing cars for a car that stands still: per car, the longest
// stretch it moved slower than 1 m/s while racing, and the frames in which a
// position was not a finite number. The soak runs read both from the report.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/math.h"

class StuckWatch {
 public:
  static constexpr float kStillSpeed = 1;  // m/s: slower than this counts as standing

  // Starts the watch for `cars` cars (allocates here, never in observe()).
  void reset(std::size_t cars);
  // One frame of car `i`: its position after `dt` seconds. A car that is not
  // racing (not started, finished, knocked out) only has its position noted.
  void observe(std::size_t i, const sl::Vec3& position, float dt, bool racing);

  std::size_t size() const { return cars_.size(); }
  float longestStill(std::size_t i) const { return i < cars_.size() ? cars_[i].longest : 0; }
  float longestStillAny() const;
  int nonFiniteFrames() const { return nonFinite_; }

 private:
  struct Car {
    sl::Vec3 last{0};
    bool seen = false;
    float still = 0;    // s of the current stretch
    float longest = 0;  // s of the longest stretch
  };
  std::vector<Car> cars_;
  int nonFinite_ = 0;
};
