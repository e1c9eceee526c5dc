// The seeded random source every random draw of the game goes through, so that
// `--seed N` makes a run repeatable. Draws are computed here, not by the
// standard library's distributions, so results match on every platform.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace sl {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5EED) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint32_t next();
  float value();  // [0, 1)
  float range(float minIncl, float maxIncl);
  int range(int minIncl, int maxExcl);  // maxExcl <= minIncl returns minIncl
  bool chance(float p) { return value() < p; }
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

  // The game-wide source.
  static Random& global();

 private:
  uint64_t seed_ = 0;
  uint64_t s_[2] = {0, 0};
};

}  // namespace sl
