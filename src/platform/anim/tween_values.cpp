// Per-kind value code of the tween engine: start capture, interpolation, the
// path curve and the shake pattern.
#include <algorithm>
#include <cmath>

#include "platform/anim/tween_internal.h"

namespace sl {

namespace {
constexpr int kPathSamplesPerSegment = 16;  // arc-length table resolution
constexpr float kLookAhead = 0.01f;         // fraction of the path a look-ahead aims past

// Runs from p1 at s 0 to p2 at s 1; p0 and p3 only bend it, giving the slope (p2 - p0) / 2 at the
// start, so neighbouring segments join without a kink.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float s) {
  float s2 = s * s, s3 = s2 * s;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * s + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * s2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * s3);
}

// Point at curve parameter u in [0, segments]: Catmull-Rom through every point,
// the ends mirrored so the curve starts and stops along its first and last legs.
Vec3 curveAt(const std::vector<Vec3>& p, float u) {
  const int n = static_cast<int>(p.size());
  if (n == 1) return p[0];
  int seg = std::clamp(static_cast<int>(u), 0, n - 2);
  float s = u - seg;
  auto at = [&](int i) {
    if (i < 0) return 2.f * p[0] - p[1];
    if (i >= n) return 2.f * p[n - 1] - p[n - 2];
    return p[i];
  };
  return catmullRom(at(seg - 1), at(seg), at(seg + 1), at(seg + 2), s);
}

Vec4 toVec4(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }
Vec4 mix4(const Vec4& a, const Vec4& b, float e) { return a + (b - a) * e; }

// Picks the offset at the end of a segment. t.shakeTo must still hold the previous offset when
// this is called, since the new direction is measured against it; on the first segment it is zero
// and the direction is free.
Vec3 shakeOffset(Tween& t, int segment, Random& random) {
  const int segments = std::max(1, static_cast<int>(std::round(t.duration * t.vibrato)));
  if (segment >= segments) return Vec3(0);  // the last segment returns home
  Vec3 dir = random.insideUnitSphere();
  if (sqrMagnitude(dir) < 1e-6f) dir = kUp;
  dir = glm::normalize(dir);
  // Mostly swing back across the rest position; randomness widens the cone.
  Vec3 prev = sqrMagnitude(t.shakeTo) > 1e-12f ? glm::normalize(t.shakeTo) : Vec3(0);
  // Randomness 0 gives cone 1, so the swing goes straight back through rest; 180 gives -1, so any
  // direction passes; 90 accepts the half of the sphere facing away from the last offset and pulls
  // other draws toward it.
  float cone = std::cos(t.randomness * kDeg2Rad);
  if (sqrMagnitude(prev) > 0 && glm::dot(dir, -prev) < cone) dir = glm::normalize(-prev + dir * (1 - cone));
  // Example: 5 segments fade 1, 0.8, 0.6, 0.4, 0.2.
  float fade = t.fadeOut ? 1.f - static_cast<float>(segment) / segments : 1.f;
  return dir * t.strength * fade;
}
}  // namespace

// index and generation stay as they are: resetting the generation would let old handles match the
// slot again. Callbacks are not touched either, since compact() emptied them before the slot
// became free.
void Tween::resetState() {
  target = TweenTarget();
  ease = kDefaultEase;
  duration = delayLeft = elapsed = 0;
  loops = 1;
  loopsDone = 0;
  loopType = LoopType::Restart;
  unscaled = relative = paused = started = false;
  start = end = Vec4(0);
  transform = nullptr;
  points.clear();
  arc.clear();
  look = PathLook::KeepRotation;
  lookTarget = nullptr;
  lookTargetLife.reset();
  shakeSegment = -1;
  shakeFrom = shakeTo = Vec3(0);
}

// Called by compact() once nothing is running from this slot, because a std::function must not be
// cleared during its own call. points and arc keep their memory for the next path.
void Tween::clearCallbacks() {
  getF = nullptr;
  setF = nullptr;
  getV2 = nullptr;
  setV2 = nullptr;
  getV3 = nullptr;
  setV3 = nullptr;
  getC = nullptr;
  setC = nullptr;
  onStart = onUpdate = onStepComplete = onComplete = nullptr;
  target = TweenTarget();
  lookTargetLife.reset();
}

// Called once per tween, from begin(). Cases that break share the relative step at the end; those
// that return either handle it themselves (rotation) or do not use it (path and shakes).
void captureStart(Tween& t) {
  Transform* tr = t.transform;
  switch (t.kind) {
    case TweenKind::Timer:
      break;
    case TweenKind::Float:
      t.start = Vec4(t.getF ? t.getF() : 0.f, 0, 0, 0);
      break;
    case TweenKind::Vec2:
      t.start = Vec4(t.getV2 ? t.getV2() : Vec2(0), 0, 0);
      break;
    case TweenKind::Vec3:
      t.start = Vec4(t.getV3 ? t.getV3() : Vec3(0), 0);
      break;
    case TweenKind::Color:
      t.start = t.getC ? toVec4(t.getC()) : Vec4(1);
      break;
    case TweenKind::Move:
      t.start = Vec4(tr->position(), 0);
      break;
    case TweenKind::MoveLocal:
      t.start = Vec4(tr->localPosition(), 0);
      break;
    case TweenKind::Scale:
      t.start = Vec4(tr->localScale(), 0);
      break;
    case TweenKind::Rotate:
    case TweenKind::RotateLocal: {
      t.startRot = t.kind == TweenKind::Rotate ? tr->rotation() : tr->localRotation();
      Vec3 endEuler(t.end);
      // Added as Euler angles before conversion: start angles (0, 90, 0) with a relative (0, 30,
      // 0) give (0, 120, 0).
      if (t.relative) endEuler += eulerFromQuat(t.startRot);
      t.endRot = quatFromEuler(endEuler);
      return;
    }
    case TweenKind::Path:
      t.points.insert(t.points.begin(), tr->position());
      return;
    case TweenKind::ShakePosition:
      t.start = Vec4(tr->localPosition(), 0);
      return;
    case TweenKind::ShakeRotation:
      t.start = Vec4(tr->localEulerAngles(), 0);
      t.startRot = tr->localRotation();
      return;
  }
  if (t.relative) t.end += t.start;
}

// Entry i holds the length of the curve up to parameter i / 16, summed from straight chords. Three
// points make 2 segments and 33 entries, the first being 0. It needs the start position already in
// points.
void buildPathTable(Tween& t) {
  t.arc.clear();
  const int segments = static_cast<int>(t.points.size()) - 1;
  if (segments < 1) {
    t.arc.push_back(0);
    return;
  }
  const int samples = segments * kPathSamplesPerSegment;
  t.arc.reserve(samples + 1);
  t.arc.push_back(0);
  Vec3 prev = t.points[0];
  float total = 0;
  for (int i = 1; i <= samples; ++i) {
    Vec3 p = curveAt(t.points, static_cast<float>(i) / kPathSamplesPerSegment);
    total += glm::length(p - prev);
    t.arc.push_back(total);
    prev = p;
  }
}

Vec3 pathPoint(const Tween& t, float fraction) {
  if (t.points.empty()) return Vec3(0);
  if (t.arc.size() < 2 || t.arc.back() <= 0) return t.points.back();
  const float want = std::clamp(fraction, 0.f, 1.f) * t.arc.back();
  auto hi = std::lower_bound(t.arc.begin(), t.arc.end(), want);
  if (hi == t.arc.begin()) return t.points.front();
  if (hi == t.arc.end()) return t.points.back();
  size_t i = static_cast<size_t>(hi - t.arc.begin());
  float a = t.arc[i - 1], b = t.arc[i];
  // Example: want 3 between a 2 at entry 1 and b 6 at entry 2 gives local 0.25, so u is 1.25 / 16,
  // about 0.078.
  float local = b > a ? (want - a) / (b - a) : 0.f;
  float u = (static_cast<float>(i - 1) + local) / kPathSamplesPerSegment;
  return curveAt(t.points, u);
}

static void applyPath(Tween& t, float e) {
  Transform& tr = *t.transform;
  Vec3 pos = pathPoint(t, e);
  tr.setPosition(pos);
  Vec3 dir(0);
  if (t.look == PathLook::LookAhead) {
    // Within the last hundredth there is nothing ahead to aim at, so the direction comes from a
    // point just behind; e 0.995 looks from 0.985.
    dir = e + kLookAhead <= 1.f ? pathPoint(t, e + kLookAhead) - pos : pos - pathPoint(t, e - kLookAhead);
  } else if (t.look == PathLook::LookAtTarget && t.lookTarget && !t.lookTargetLife.expired()) {
    dir = t.lookTarget->position() - pos;
  }
  if (sqrMagnitude(dir) > 1e-10f) tr.setRotation(lookRotation(glm::normalize(dir), kUp));
}

static void applyShake(Tween& t, float lin, Random& random) {
  const float segT = lin * t.duration * t.vibrato;
  const int seg = static_cast<int>(segT);
  // A long frame can skip segments; each one is still drawn in turn, as each offset depends on the
  // one before. Example: lin 0.35, duration 1 and vibrato 10 give segT 3.5, halfway through
  // segment 3.
  while (t.shakeSegment < seg) {
    ++t.shakeSegment;
    t.shakeFrom = t.shakeTo;
    t.shakeTo = shakeOffset(t, t.shakeSegment, random);
  }
  float s = segT - seg;
  s = s * s * (3 - 2 * s);  // smooth swing between the shake points
  Vec3 off = t.shakeFrom + (t.shakeTo - t.shakeFrom) * s;
  if (t.kind == TweenKind::ShakePosition)
    t.transform->setLocalPosition(Vec3(t.start) + off);
  else
    t.transform->setLocalRotation(t.startRot * quatFromEuler(off));
}

// Reached from finish() only, so a tween killed without completing leaves the transform at its
// current offset.
void finishShake(Tween& t) {
  if (!t.transform || (t.target.tracked && t.target.life.expired())) return;
  if (t.kind == TweenKind::ShakePosition) t.transform->setLocalPosition(Vec3(t.start));
  if (t.kind == TweenKind::ShakeRotation) t.transform->setLocalRotation(t.startRot);
}

void applyTween(Tween& t, float e, float lin, Random& random) {
  Transform* tr = t.transform;
  switch (t.kind) {
    case TweenKind::Timer:
      break;
    case TweenKind::Float:
      if (t.setF) t.setF(t.start.x + (t.end.x - t.start.x) * e);
      break;
    case TweenKind::Vec2:
      if (t.setV2) t.setV2(Vec2(mix4(t.start, t.end, e)));
      break;
    case TweenKind::Vec3:
      if (t.setV3) t.setV3(Vec3(mix4(t.start, t.end, e)));
      break;
    case TweenKind::Color:
      if (t.setC) {
        Vec4 c = mix4(t.start, t.end, e);
        t.setC(Color(c.x, c.y, c.z, c.w));
      }
      break;
    case TweenKind::Move:
      tr->setPosition(Vec3(mix4(t.start, t.end, e)));
      break;
    case TweenKind::MoveLocal:
      tr->setLocalPosition(Vec3(mix4(t.start, t.end, e)));
      break;
    case TweenKind::Scale:
      tr->setLocalScale(Vec3(mix4(t.start, t.end, e)));
      break;
    case TweenKind::Rotate:
      // slerp takes the shorter arc, so going from 0 to 270 degrees about one axis turns 90
      // degrees the other way.
      tr->setRotation(glm::slerp(t.startRot, t.endRot, e));
      break;
    case TweenKind::RotateLocal:
      tr->setLocalRotation(glm::slerp(t.startRot, t.endRot, e));
      break;
    case TweenKind::Path:
      applyPath(t, e);
      break;
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
      applyShake(t, lin, random);
      break;
  }
}

}  // namespace sl
