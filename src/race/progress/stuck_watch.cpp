#include "race/progress/stuck_watch.h"

#include <algorithm>
#include <cmath>

void StuckWatch::reset(std::size_t cars) {
  cars_.assign(cars, Car{});
  nonFinite_ = 0;
}

void StuckWatch::observe(std::size_t i, const sl::Vec3& position, float dt, bool racing) {
  if (i >= cars_.size()) return;
  Car& c = cars_[i];
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    ++nonFinite_;
    return;  // keep the last good position: a later finite one is measured from it
  }
  const bool measured = c.seen && racing && dt > 0;
  // A reset onto the road moves the car far in one frame: that ends a stretch too.
  const float step = kStillSpeed * dt;
  if (measured && sl::sqrMagnitude(position - c.last) < step * step) {
    c.still += dt;
    c.longest = std::max(c.longest, c.still);
  } else {
    c.still = 0;
  }
  c.last = position;
  c.seen = true;
}

float StuckWatch::longestStillAny() const {
  float m = 0;
  for (const Car& c : cars_) m = std::max(m, c.longest);
  return m;
}
