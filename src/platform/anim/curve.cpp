/*
 * Evaluates keyframed curves and builds them from keys or JSON. Lookup is a binary search, so the
 * keys must stay sorted by time: the constructor sorts, addKey inserts in place, and fromJson
 * rejects keys out of order. Parsing helpers throw std::invalid_argument through bad(), and the
 * field codec turns that into a field error.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/json_checks.h"

namespace sl {

// The sort is stable, so keys sharing a time keep their given order and evaluate() makes a jump
// there.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// With the slope as both tangents the Hermite segment is a straight line: (0, 0) to (2, 10) has
// slope 5 and gives 5 at t = 1. Equal times would divide by zero, so they get slope 0.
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
  // This must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (dt <= 0 || !std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs 0..1, hence the factor dt. With flat
  // tangents, values 0 and 10 give 1.5625 at s = 0.25.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (!(t > keys_.front().time)) return keys_.front().value;  // NaN too: no key lies after it
  if (t >= keys_.back().time) return keys_.back().value;
  // Past the clamps, t lies strictly between the first and last key, so both hi and hi - 1 exist.
  // A key exactly at t becomes the left end and yields its own value.
  auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  return hermite(*(hi - 1), *hi, t);
}

[[noreturn]] static void bad(const char* what) { throw std::invalid_argument(what); }

constexpr size_t kMaxKeys = 4096;
constexpr Range kKeyTime{-1e5, 1e5};  // seconds, or the curve's input (speed, angle)

// A key's time and value are finite numbers; a tangent may also be a step.
static float keyNumber(const Json& j, bool tangent = false) {
  float v = 0;
  // An empty result from readNumber means success.
  if (readNumber(j, v).empty()) return v;
  if (j.is_number()) bad("a curve key's number is beyond the range a curve holds");
  // Stepped keys are written as "inf" / "-inf" (JSON has no infinity).
  if (tangent && j.is_string() && (j == "inf" || j == "Infinity")) return INFINITY;
  if (tangent && j.is_string() && (j == "-inf" || j == "-Infinity")) return -INFINITY;
  bad("a curve key holds numbers (and \"inf\" only for a stepped tangent)");
}

static float keyTime(const Json& j) {
  float t = 0;
  if (!readNumber(j, t, kKeyTime).empty()) bad("a curve key's time is a number within -1e5..1e5");
  return t;
}

static Keyframe readKey(const Json& k) {
  Keyframe out;
  if (k.is_array()) {
    if (k.size() != 2 && k.size() != 4) bad("a curve key is [time, value] or [time, value, in, out]");
    out.time = keyTime(k[0]);
    out.value = keyNumber(k[1]);
    if (k.size() == 4) {
      out.inTangent = keyNumber(k[2], true);
      out.outTangent = keyNumber(k[3], true);
    }
    return out;
  }
  if (!k.is_object() || !k.contains("t") || !k.contains("v")) bad("a curve key needs \"t\" and \"v\"");
  out.time = keyTime(k["t"]);
  out.value = keyNumber(k["v"]);
  if (k.contains("in")) out.inTangent = keyNumber(k["in"], true);
  if (k.contains("out")) out.outTangent = keyNumber(k["out"], true);
  return out;
}

AnimationCurve AnimationCurve::fromJson(const Json& j) {
  const Json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
  if (!keys.is_array()) bad("expected a curve: an array of keys");
  if (keys.size() > kMaxKeys) bad("a curve holds at most 4096 keys");
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  for (const Json& k : keys) {
    out.push_back(readKey(k));
    // Written as a negated > so that equal times fail too: 0, 1, 1 is rejected at the third key.
    if (out.size() > 1 && !(out.back().time > out[out.size() - 2].time))
      bad("a curve's keys go in increasing time, one key per time");
  }
  return AnimationCurve(std::move(out));
}

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& c, FieldReader& r) {
  try {
    // The assignment happens only after the whole parse succeeds, so a bad curve leaves c
    // unchanged.
    c = AnimationCurve::fromJson(j);
  } catch (const std::invalid_argument& e) {
    r.fail(e.what());
  }
}

}  // namespace sl
