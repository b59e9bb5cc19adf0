/*
 * Decides whether a scene-bound call takes the event's live value. An entry with its own "arg", a
 * malformed one or an unknown component or method gives false without failing here.
 */
#include "ui_event.h"

#include "engine/world.h"

namespace engine {

bool bindsPassedValue(const nlohmann::json& j, const LoadContext& ctx, ArgKind passed) {
    if (!j.is_object() || j.contains("arg")) return false;
    if (!j.contains("component") || !j["component"].is_string() || !j.contains("method") || !j["method"].is_string()) return false;
    const ComponentType* type = ctx.world ? ctx.world->types().find(j["component"].get<std::string>()) : nullptr;
    const MethodInfo* method = type ? type->method(j["method"].get<std::string>()) : nullptr;
    return method && method->arg == passed;
}

}  // namespace engine
