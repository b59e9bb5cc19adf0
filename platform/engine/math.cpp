/*
 * Builds and compares rotations and steps values toward targets, in degrees outside and radians
 * inside. Near-zero lengths get a fixed answer instead of a division, and cosines are clamped
 * before acos or asin, since rounding just past 1 would give NaN.
 */
#include "math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
constexpr float kTiny = 1e-6f;
}  // namespace

Quat identityRotation() { return Quat(1, 0, 0, 0); }

Quat angleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < kTiny) return identityRotation();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat fromEuler(const Vec3& degrees) {
    // The rightmost factor acts first, so the turn about Z is applied before X and Y.
    return angleAxis(degrees.y, kUp) * angleAxis(degrees.x, kRight) * angleAxis(degrees.z, kForward);
}

Vec3 toEuler(const Quat& rotation) {
    // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm indexes a matrix by column first; this swaps the order to match the formulas above.
    auto at = [&m](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0;
    float z = 0;
    // Within about a quarter degree of straight up or down, cos x is almost 0 and y and z turn
    // about the same axis. The other branch leaves z at 0 and gives the whole turn to y.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapDegrees360(x * kRadToDeg), wrapDegrees360(y * kRadToDeg), wrapDegrees360(z * kRadToDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < kTiny || !std::isfinite(len)) return identityRotation();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < kTiny) {
        // Forward parallel to up: pick any right that is square to forward.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
    // cosine of half the angle: for a 90 degree turn against identity it is 0.707, and acos gives
    // 45, doubled below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    const float angle = 2.0f * std::acos(d) * kRadToDeg;
    return angle < 1e-3f ? 0.0f : angle;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= 0.0f || maxDegrees >= angle) return to;
    if (maxDegrees <= 0.0f) return from;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < kTiny || lb < kTiny) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    const float unsignedAngle = angleBetween(a, b);
    // A cross product square to the axis, as for parallel vectors, counts as positive, so opposite
    // vectors give 180 and not -180.
    const float sign = glm::dot(axis, glm::cross(a, b)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

float moveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep) {
    const Vec3 delta = target - current;
    const float dist = glm::length(delta);
    if (dist <= maxStep || dist < kTiny) return target;
    return current + delta / dist * maxStep;
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float wrapDegrees360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360 in a float, which would
    // fall outside [0, 360).
    if (d >= 360.0f) d = 0.0f;
    return d;
}

float wrapDegrees180(float degrees) {
    float d = wrapDegrees360(degrees);
    // 270 becomes -90, while 180 stays 180.
    return d > 180.0f ? d - 360.0f : d;
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
