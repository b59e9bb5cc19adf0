#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Checks of the physics components' values, at load and at run time. Private.

#include <cmath>
#include <string>

#include "engine/field_codec.h"
#include "engine/math.h"
#include "engine/world.h"

namespace engine::detail {

inline void require(bool ok, const LoadContext& ctx, const char* field, const std::string& what) {
    if (ok) return;
    DataLocation where = ctx.location;
    where.field = field;
    where.fail(what);
}

inline void requireNotNegative(float value, const LoadContext& ctx, const char* field) {
    require(value >= 0, ctx, field, "must not be negative, got " + std::to_string(value));
}

inline void requirePositive(float value, const LoadContext& ctx, const char* field) {
    require(value > 0, ctx, field, "must be above 0, got " + std::to_string(value));
}

inline void requireNotNegative(const Vec3& value, const LoadContext& ctx, const char* field) {
    require(value.x >= 0 && value.y >= 0 && value.z >= 0, ctx, field, "no part may be negative");
}

// A value set at run time that must be finite and 0 or more: a bad one is
// logged and refused, and the setting stays as it was.
inline bool acceptNotNegative(Component& component, float value, const char* what) {
    if (value >= 0 && std::isfinite(value)) return true;
    component.world().log().error("'" + component.describe() + "': " + what + " must be 0 or more; it stays as it was");
    return false;
}

}  // namespace engine::detail
