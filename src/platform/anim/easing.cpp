/*
 * Maps linear progress to eased progress. Most eases are built from one "in" curve, which outOf
 * and inOut mirror into the other two forms; in-out back and in-out elastic have their own
 * formulas because their constants differ. evaluateEase settles the end points before choosing a
 * curve, and easeFromName turns a designer's text into the enum value.
 */
#include "platform/anim/easing.h"

#include <cctype>
#include <cmath>

namespace sl {
namespace {

constexpr float kPiF = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back eases (~10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPiF / 3;  // one period of the elastic wobble
constexpr float kElasticInOut = 2 * kPiF / 4.5f;

// Runs the curve at double speed and half height, then again mirrored through (0.5, 0.5). With
// inQuad, 0.25 gives 0.125 and 0.75 gives 0.875.
float inOut(float t, float (*in)(float)) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }

float inQuad(float t) { return t * t; }
float inCubic(float t) { return t * t * t; }
float inSine(float t) { return 1 - std::cos(t * kPiF / 2); }
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float inElastic(float t) {
  // The formula alone gives about -0.0005 at t = 0, so the ends are pinned.
  if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
  return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
}
// Plays the curve backwards and upside down: inQuad at 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
float outOf(float t, float (*in)(float)) { return 1 - in(1 - t); }

// Both halves reach 0.5 at t = 0.5, so the join has no jump.
float inOutBack(float t) {
  const float c = kBackInOut;
  if (t < 0.5f) return (std::pow(2 * t, 2.f) * ((c + 1) * 2 * t - c)) / 2;
  return (std::pow(2 * t - 2, 2.f) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
}
float inOutElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
  if (t < 0.5f) return -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2;
  return std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
}

}  // namespace

float evaluateEase(Ease e, float t) {
  // Progress outside 0..1 is held at the ends, which also makes both end values exact for every
  // ease.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return inQuad(t);
    case Ease::OutQuad:
      return outOf(t, inQuad);
    case Ease::InOutQuad:
      return inOut(t, inQuad);
    case Ease::InCubic:
      return inCubic(t);
    case Ease::OutCubic:
      return outOf(t, inCubic);
    case Ease::InOutCubic:
      return inOut(t, inCubic);
    case Ease::InSine:
      return inSine(t);
    case Ease::OutSine:
      return outOf(t, inSine);
    case Ease::InOutSine:
      return inOut(t, inSine);
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return outOf(t, inBack);
    case Ease::InOutBack:
      return inOutBack(t);
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return outOf(t, inElastic);
    case Ease::InOutElastic:
      return inOutElastic(t);
  }
  // Reached only by a value that is none of the enumerators; it is treated as linear.
  return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
  // Keys must be lower case, since only the caller's name is lowered before comparing.
  static constexpr std::pair<const char*, Ease> kNames[] = {
      {"linear", Ease::Linear},         {"inquad", Ease::InQuad},
      {"outquad", Ease::OutQuad},       {"inoutquad", Ease::InOutQuad},
      {"incubic", Ease::InCubic},       {"outcubic", Ease::OutCubic},
      {"inoutcubic", Ease::InOutCubic}, {"insine", Ease::InSine},
      {"outsine", Ease::OutSine},       {"inoutsine", Ease::InOutSine},
      {"inback", Ease::InBack},         {"outback", Ease::OutBack},
      {"inoutback", Ease::InOutBack},   {"inelastic", Ease::InElastic},
      {"outelastic", Ease::OutElastic}, {"inoutelastic", Ease::InOutElastic},
  };
  for (auto& [n, e] : kNames) {
    std::string_view key(n);
    // Equal lengths keep name[i] in bounds below and rule out prefix matches such as "in" for
    // "inquad".
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == key[i];
    if (same) return e;
  }
  return std::nullopt;
}

}  // namespace sl
