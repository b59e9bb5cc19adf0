/*
 * Gives a component its short way to the world: most calls here pass through entity_ to the world,
 * its life-cycle object or its routine scheduler, and keep no state of their own. They therefore
 * need a component that is attached to an entity. The text helpers and setEnabled also cope with
 * one that is not.
 */
#include "component.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return entity_->transform(); }

World& Component::world() const { return entity_->world(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : std::string_view("?"); }

std::string Component::describe() const {
    return (entity_ ? entity_->path() : std::string("?")) + " (" + std::string(typeName()) + ")";
}

std::string Component::sceneLocation() const {
    const Scene* scene = entity_ ? entity_->scene() : nullptr;
    return (scene ? "scene '" + scene->name() + "', " : std::string()) + describe();
}

void Component::reportUnsetFields(std::span<const std::pair<const char*, bool>> fields,
                                  std::string_view consequence) const {
    for (const auto& [field, set] : fields)
        if (!set) world().log().error(sceneLocation() + ": field '" + field + "' is not set; " + std::string(consequence));
}

void Component::setEnabled(bool enabled) {
    // Unattached, the call changes nothing, not even the enabled flag.
    if (entity_) world().life().setEnabled(*this, enabled);
}

// The stage alone answers this, since switching off the flag or the entity moves the stage on.
bool Component::isActiveAndEnabled() const { return isActive(stage_); }

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

void Component::stopAllRoutines() { world().routines().stopAll(*this); }

void Component::callLater(std::string_view method, double seconds) { world().callLater(*this, method, seconds); }

void Component::cancelCalls(std::string_view method) {
    // An empty name means every call to World::cancelCalls, as cancelAllCalls uses it, so here it
    // is dropped.
    if (!method.empty()) world().cancelCalls(*this, method);
}

void Component::cancelAllCalls() { world().cancelCalls(*this, {}); }

bool Component::hasPendingCall(std::string_view method) const { return world().hasPendingCall(*this, method); }

}  // namespace engine
