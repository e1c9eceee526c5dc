/*
 * Implements the rotation, angle, interpolation and vector helpers on top of glm. Degenerate
 * input, such as a zero axis, a zero normal or equal interpolation bounds, takes an early return
 * instead of a division by zero, and arguments to asin and acos are limited so that rounding
 * cannot push them out of range. quatFromEuler() and eulerFromQuat() must keep the same
 * composition order.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace sl {

Color Color::fromHex(unsigned rgb, float alpha) {
  return Color(((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha);
}

Quat angleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat quatFromEuler(const Vec3& d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.f);
  if (a < 0) a += 360.f;
  // A remainder of -1e-6 plus 360 rounds to exactly 360 in float, which the half-open range
  // excludes.
  if (a >= 360.f) a -= 360.f;
  return a;
}

Vec3 eulerFromQuat(const Quat& q) {
  // R = Ry(yaw) Rx(pitch) Rz(roll): forward = (cx sy, -sx, cx cy),
  // right.y = sz cx, up.y = cz cx.
  Quat n = glm::normalize(q);
  Vec3 f = n * kForward;
  Vec3 r = n * kRight;
  Vec3 u = n * kUp;
  float sx = std::clamp(-f.y, -1.f, 1.f);
  float pitch = std::asin(sx);
  float yaw, roll;
  // 0.9999 is a pitch of about 89.2 degrees; beyond it cx is too small to tell yaw and roll apart.
  if (std::abs(sx) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: put the whole heading into yaw.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrapAngle(pitch * kRad2Deg), wrapAngle(yaw * kRad2Deg), wrapAngle(roll * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes, so an axis that cannot be parallel to
  // f replaces it: kForward when f is nearly vertical, else kUp.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRad2Deg;
}

float deltaAngle(float from, float to) {
  // From 10 to 350 wraps to 340 and returns -20; from 350 to 10 returns 20.
  float d = wrapAngle(to - from);
  return d > 180.f ? d - 360.f : d;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
  float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  // Dividing by the squared length lets the normal have any length.
  return v - normal * (glm::dot(v, normal) / n2);
}

float sqrMagnitude(const Vec3& v) { return glm::dot(v, v); }

}  // namespace sl
