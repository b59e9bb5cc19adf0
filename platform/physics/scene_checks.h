/*
 * Reports a bad loaded value at its own field: the numeric checks build the message and pass it
 * through require, which fails at a copy of the load location, so the caller's context keeps the
 * field it had.
 */
#pragma once

// Helpers for the load-time checks of the physics components. Private.

#include <string>

#include "engine/field_codec.h"
#include "engine/math.h"

namespace engine::detail {

inline void require(bool ok, const LoadContext& ctx, const char* field, const std::string& what) {
    if (ok) return;
    DataLocation where = ctx.location;
    where.field = field;
    where.fail(what);
}

// NaN fails the comparison, so it is refused along with negative values; 0 passes.
inline void requireNotNegative(float value, const LoadContext& ctx, const char* field) {
    require(value >= 0, ctx, field, "must not be negative, got " + std::to_string(value));
}

inline void requirePositive(float value, const LoadContext& ctx, const char* field) {
    require(value > 0, ctx, field, "must be above 0, got " + std::to_string(value));
}

inline void requireNotNegative(const Vec3& value, const LoadContext& ctx, const char* field) {
    require(value.x >= 0 && value.y >= 0 && value.z >= 0, ctx, field, "no part may be negative");
}

}  // namespace engine::detail
