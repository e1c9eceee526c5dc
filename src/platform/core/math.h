// Maths types and the engine's rotation conventions, shared by every subsystem.
//
// World space: x right, y up, z forward (a car's nose is its local +z). Euler
// angles are in degrees and compose as yaw about y outermost, then pitch about x,
// then roll about z: R = Ry(yaw) * Rx(pitch) * Rz(roll). Positive yaw turns the
// nose from +z toward +x (to the right); positive pitch lowers the nose. Angles
// read back from a rotation lie in [0, 360); use deltaAngle() for signed
// differences.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static Color fromHex(unsigned rgb, float alpha = 1);
  bool operator==(const Color&) const = default;
};

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll).
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that points +z along `forward` with +y as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// Angle in degrees between two vectors, in [0, 180].
float angleBetween(const Vec3& a, const Vec3& b);
// Shortest signed difference from `from` to `to` in degrees, in (-180, 180].
float deltaAngle(float from, float to);
// `degrees` wrapped into [0, 360).
float wrapAngle(float degrees);

float clamp01(float v);
float lerp(float a, float b, float t);         // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);  // clamped to [0, 1]
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Quat slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
float sqrMagnitude(const Vec3& v);

}  // namespace sl
