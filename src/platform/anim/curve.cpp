#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sl {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float v) { return AnimationCurve({{0, v, 0, 0}}); }

void AnimationCurve::addKey(const Keyframe& k) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                             [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time)
    *it = k;  // one key per time: the new one wins
  else
    keys_.insert(it, k);
}

// Cubic Hermite on one segment; an infinite tangent on either side holds the
// left key's value (a stepped key).
static float hermite(const Keyframe& a, const Keyframe& b, float t) {
  float dt = b.time - a.time;
  if (dt <= 0 || !std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (!(t > keys_.front().time)) return keys_.front().value;  // NaN too: no key lies after it
  if (t >= keys_.back().time) return keys_.back().value;
  auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  return hermite(*(hi - 1), *hi, t);
}

[[noreturn]] static void bad(const char* what) { throw std::invalid_argument(what); }

static float keyNumber(const Json& j) {
  if (j.is_number()) return j.get<float>();
  // Stepped keys are written as "inf" / "-inf" (JSON has no infinity).
  if (j.is_string() && (j == "inf" || j == "Infinity")) return INFINITY;
  if (j.is_string() && (j == "-inf" || j == "-Infinity")) return -INFINITY;
  bad("a curve key holds numbers (or \"inf\" for a stepped tangent)");
}

static Keyframe readKey(const Json& k) {
  Keyframe out;
  if (k.is_array()) {
    if (k.size() != 2 && k.size() != 4) bad("a curve key is [time, value] or [time, value, in, out]");
    out.time = keyNumber(k[0]);
    out.value = keyNumber(k[1]);
    if (k.size() == 4) {
      out.inTangent = keyNumber(k[2]);
      out.outTangent = keyNumber(k[3]);
    }
    return out;
  }
  if (!k.is_object() || !k.contains("t") || !k.contains("v")) bad("a curve key needs \"t\" and \"v\"");
  out.time = keyNumber(k["t"]);
  out.value = keyNumber(k["v"]);
  if (k.contains("in")) out.inTangent = keyNumber(k["in"]);
  if (k.contains("out")) out.outTangent = keyNumber(k["out"]);
  return out;
}

AnimationCurve AnimationCurve::fromJson(const Json& j) {
  const Json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
  if (!keys.is_array()) bad("expected a curve: an array of keys");
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  for (const Json& k : keys) out.push_back(readKey(k));
  return AnimationCurve(std::move(out));
}

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& c, FieldReader& r) {
  try {
    c = AnimationCurve::fromJson(j);
  } catch (const std::invalid_argument& e) {
    r.fail(e.what());
  }
}

}  // namespace sl
