#pragma once

// How scene fields are read from JSON. Each field type has a FieldCodec; a
// component type lists its fields once (see type_registry.h) and the loader
// reads them through these codecs. Other layers add codecs for their own types
// (resources, widgets) by specialising FieldCodec.

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json_limits.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/scene_data_error.h"

namespace engine {

class Entity;
class World;

// Finds an entity of the file being loaded by its id; fails with a clear error.
class EntityResolver {
public:
    virtual ~EntityResolver() = default;
    virtual Entity* resolve(const std::string& id, const DataLocation& at) const = 0;
};

// What the loader knows while it reads one field.
struct LoadContext {
    DataLocation location;
    World* world = nullptr;
    const EntityResolver* entities = nullptr;
    // Work that must wait until every entity of the file exists (references).
    std::vector<std::function<void()>>* deferred = nullptr;

    [[noreturn]] void fail(const std::string& what) const { location.fail(what); }
    void later(std::function<void()> work) const { deferred->push_back(std::move(work)); }
    Entity* resolveEntity(const std::string& id) const { return entities->resolve(id, location); }
};

std::string jsonTypeName(const nlohmann::json& value);

template <class T, class Enable = void>
struct FieldCodec;  // no codec: a compile error names the type

// Enumerations list their names by specialising EnumNames:
//   template <> struct EnumNames<Mode> {
//       static constexpr std::array<std::pair<std::string_view, Mode>, 2> values{{{"Walk", Mode::Walk}, ...}};
//   };
// Scene data may give an enum by name or by its number.
template <class E>
struct EnumNames;

template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& j, bool& out, const LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonTypeName(j));
        out = j.get<bool>();
    }
};

// Whole numbers of type T lie from its smallest to its largest value; the
// range goes into the message when a number falls outside it.
template <class T>
[[noreturn]] void failOutOfRange(const std::string& number, const LoadContext& ctx) {
    ctx.fail("the number " + number + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
             std::to_string(std::numeric_limits<T>::max()) + ")");
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const nlohmann::json& j, T& out, const LoadContext& ctx) {
        if (j.is_number_unsigned()) return readUnsigned(j.get<unsigned long long>(), out, ctx);
        if (j.is_number_integer()) return readSigned(j.get<long long>(), out, ctx);
        if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>()) return readWholeFloat(j.get<double>(), out, ctx);
        ctx.fail("expected a whole number, got " + jsonTypeName(j));
    }

private:
    static void readUnsigned(unsigned long long value, T& out, const LoadContext& ctx) {
        if (value > static_cast<unsigned long long>(std::numeric_limits<T>::max())) failOutOfRange<T>(std::to_string(value), ctx);
        out = static_cast<T>(value);
    }
    static void readSigned(long long value, T& out, const LoadContext& ctx) {
        if (value < 0 && !std::is_signed_v<T>) failOutOfRange<T>(std::to_string(value), ctx);
        if (value >= 0) return readUnsigned(static_cast<unsigned long long>(value), out, ctx);
        if (value < static_cast<long long>(std::numeric_limits<T>::min())) failOutOfRange<T>(std::to_string(value), ctx);
        out = static_cast<T>(value);
    }
    // Both bounds are exact as doubles: the smallest value is 0 or a power of
    // two, and so is one past the largest.
    static void readWholeFloat(double value, T& out, const LoadContext& ctx) {
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double pastLargest = (static_cast<double>(std::numeric_limits<T>::max() / 2) + 1.0) * 2.0;
        if (!(value >= lowest && value < pastLargest)) failOutOfRange<T>(numberText(value), ctx);
        out = static_cast<T>(value);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const nlohmann::json& j, T& out, const LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
        const double value = j.get<double>();
        if (!std::isfinite(value)) ctx.fail("expected a finite number");
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            ctx.fail("the number " + numberText(value) + " is out of range (a finite number of at most " +
                     numberText(static_cast<double>(std::numeric_limits<T>::max())) + " in size)");
        out = static_cast<T>(value);
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& j, std::string& out, const LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text, got " + jsonTypeName(j));
        out = j.get<std::string>();
    }
};

// Vectors are arrays of 2, 3 or 4 finite numbers.
template <int N>
void readFloats(const nlohmann::json& j, float* out, const LoadContext& ctx) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N))
        ctx.fail("expected an array of " + std::to_string(N) + " numbers, got " + jsonTypeName(j));
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.fail("expected an array of numbers, item " + std::to_string(i) + " is " + jsonTypeName(j[i]));
        // A float holds less than a double: 1e39 is as infinite here as 1e999.
        const double value = j[i].get<double>();
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) ctx.fail("expected finite numbers");
        out[i] = static_cast<float>(value);
    }
}

template <>
struct FieldCodec<Vec2> {
    static void read(const nlohmann::json& j, Vec2& out, const LoadContext& ctx) { readFloats<2>(j, &out.x, ctx); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const nlohmann::json& j, Vec3& out, const LoadContext& ctx) { readFloats<3>(j, &out.x, ctx); }
};
template <>
struct FieldCodec<Vec4> {
    static void read(const nlohmann::json& j, Vec4& out, const LoadContext& ctx) { readFloats<4>(j, &out.x, ctx); }
};
// A rotation is given as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void read(const nlohmann::json& j, Quat& out, const LoadContext& ctx) {
        Vec3 euler;
        readFloats<3>(j, &euler.x, ctx);
        out = fromEuler(euler);
    }
};
// A colour is [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void read(const nlohmann::json& j, Color& out, const LoadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const nlohmann::json& j, E& out, const LoadContext& ctx) {
        if (j.is_number_integer()) {
            const auto n = j.get<long long>();
            for (const auto& [name, value] : EnumNames<E>::values)
                if (static_cast<long long>(value) == n) {
                    out = value;
                    return;
                }
            ctx.fail("no choice has the number " + std::to_string(n));
        }
        if (!j.is_string()) ctx.fail("expected a choice name, got " + jsonTypeName(j));
        const auto text = j.get<std::string>();
        for (const auto& [name, value] : EnumNames<E>::values)
            if (name == text) {
                out = value;
                return;
            }
        std::string names;
        for (const auto& [name, value] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string(name);
        ctx.fail("unknown choice '" + text + "' (choices: " + names + ")");
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& out, const LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array, got " + jsonTypeName(j));
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext item = ctx;
            item.location.field += "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(j[i], out[i], item);
        }
    }
};

// References name an entity of the same file by its id (or null for none).
// A component reference takes the first component of that type on the entity.
// While a copy is built the entity may be gone (see SceneBuilder::copy): the
// reference then reads as none and the field stays empty.
Entity* readEntityReference(const nlohmann::json& j, const LoadContext& ctx);
void requireReferenceText(const nlohmann::json& j, const LoadContext& ctx);

template <>
struct FieldCodec<Ref<Entity>> {
    static void read(const nlohmann::json& j, Ref<Entity>& out, const LoadContext& ctx) {
        if (j.is_null()) return out.reset();
        requireReferenceText(j, ctx);
        ctx.later([j, &out, ctx] { out = readEntityReference(j, ctx); });
    }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static void read(const nlohmann::json& j, Ref<Transform>& out, const LoadContext& ctx) {
        if (j.is_null()) return out.reset();
        requireReferenceText(j, ctx);
        ctx.later([j, &out, ctx] {
            Entity* target = readEntityReference(j, ctx);
            out = target ? &transformOf(*target) : nullptr;
        });
    }
};


template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void read(const nlohmann::json& j, Ref<T>& out, const LoadContext& ctx);
};

}  // namespace engine

#include "engine/entity.h"

namespace engine {

template <class T>
    requires std::is_base_of_v<Component, T>
void FieldCodec<Ref<T>>::read(const nlohmann::json& j, Ref<T>& out, const LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    requireReferenceText(j, ctx);
    ctx.later([j, &out, ctx] {
        Entity* target = readEntityReference(j, ctx);
        if (!target) return out.reset();
        T* found = target->component<T>();
        if (!found) ctx.fail("entity '" + j.get<std::string>() + "' has no component of the type this field needs");
        out = found;
    });
}

}  // namespace engine
