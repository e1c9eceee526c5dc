// Keyframed float curves set by designers: cubic Hermite between keys, with in
// and out tangents, clamped outside the first and last key.
#pragma once

#include <vector>

#include "platform/core/fields.h"

namespace sl {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float v);
  // Parses the JSON forms below; throws std::invalid_argument saying what is wrong.
  static AnimationCurve fromJson(const Json& j);

  float evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  void addKey(const Keyframe& k);
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

// JSON: [[time, value, inTangent, outTangent], ...] or [{"t":..,"v":..,"in":..,"out":..}, ...]
// (also wrapped as {"keys": [...]}); [time, value] keys have flat tangents, and a
// tangent written "inf" makes a stepped key (holds the left value).
template <>
struct FieldCodec<AnimationCurve> {
  static void read(const Json& j, AnimationCurve& c, FieldReader& r);
};

}  // namespace sl
