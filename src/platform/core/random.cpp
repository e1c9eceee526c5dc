/*
 * Generates repeatable random numbers from one 64-bit seed. setSeed() expands the seed into two
 * state words, next() advances them, and the other draws are built on next(), so results depend on
 * the order and number of earlier calls.
 */
#include "platform/core/random.h"

#include <cmath>

namespace sl {

static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  // The generator would stay at zero forever from an all-zero state. splitmix gives different
  // outputs for two successive steps, so the two words cannot both be zero.
  uint64_t x = seed;
  s_[0] = splitmix(x);
  s_[1] = splitmix(x);
}

// xoroshiro128+
uint32_t Random::next() {
  uint64_t s0 = s_[0], s1 = s_[1];
  uint64_t result = s0 + s1;
  s1 ^= s0;
  s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  s_[1] = (s1 << 37) | (s1 >> 27);
  // The upper half is returned because the lowest bits of this generator are its weakest.
  return static_cast<uint32_t>(result >> 32);
}

// 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never rounds up to
// 1.
float Random::value() { return (next() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float minIncl, float maxIncl) {
  float u = (next() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
  return minIncl + (maxIncl - minIncl) * u;
}

int Random::range(int minIncl, int maxExcl) {
  if (maxExcl <= minIncl) return minIncl;
  uint32_t span = static_cast<uint32_t>(maxExcl - minIncl);
  // Scales the draw by multiplying instead of taking a remainder: for range(0, 6), a draw of
  // 0x80000000 gives 3.
  return minIncl + static_cast<int>((static_cast<uint64_t>(next()) * span) >> 32);
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 v(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    // Points in the corners of the cube are redrawn, which keeps the spread even but makes the
    // number of draws vary.
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 v(range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Random& Random::global() {
  static Random r;
  return r;
}

}  // namespace sl
