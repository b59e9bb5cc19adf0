#pragma once

// Value-type maths for the game: vectors and quaternions from glm, with the
// conventions of this engine.
//
// Axes: +X is right, +Y is up, +Z is forward. A positive turn about +Y turns
// forward toward right (yaw), a positive turn about +X tilts forward down (pitch).
// Euler angles are in degrees and applied in the order Z, then X, then Y
// (rotation = turn(Y) * turn(X) * turn(Z)); read back, each lies in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat identityRotation();
Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& rotation);
Quat angleAxis(float degrees, const Vec3& axis);

// The rotation whose forward is `forward` and whose up is as close to `up` as it
// can be; identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Turns `from` toward `to` by at most `maxDegrees`; lands exactly on `to`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations, in [0, 180].
float angleBetween(const Quat& a, const Quat& b);
// Angle in degrees between two vectors, in [0, 180]; 0 when either is (near) zero.
float angleBetween(const Vec3& a, const Vec3& b);
// Signed angle about `axis` from `a` to `b`, in (-180, 180].
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);

// Moves `current` toward `target` by at most `maxStep`; lands exactly on it.
float moveTowards(float current, float target, float maxStep);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep);

float clamp01(float value);
float wrapDegrees360(float degrees);
// Degrees in (-180, 180].
float wrapDegrees180(float degrees);
bool isFinite(const Vec3& v);

}  // namespace engine
