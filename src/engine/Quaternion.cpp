/*
 * Builds rotations from axis angles and Euler angles, combines and applies them, and turns them
 * back into Euler angles. Angles are degrees outside and radians inside.
 */
#include "engine/Quaternion.hpp"

#include <cmath>
#include <numbers>

namespace tessera {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Maps -90 to 270, and values within 1e-4 of a full turn to 0, so rounding noise doesn't show as
// 359.9999.
float wrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
  Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
  Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
  return qy * qx * qz;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Quaternion p{v.x, v.y, v.z, 0.0f};
  // inverse() only negates x, y and z, which is the true inverse for unit quaternions alone.
  Quaternion r = (*this) * p * inverse();
  return {r.x, r.y, r.z};
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): y * x * z order.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine slightly past 1, where asin gives NaN.
  sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
  float ex = std::asin(sinX);
  float ey = 0.0f;
  float ez = 0.0f;
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // With x near 90 degrees, y and z turn about the same axis, so z stays 0 and y takes both:
    // (90, 30, 10) reads as about (90, 20, 0).
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
  }
  return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

}  // namespace tessera
