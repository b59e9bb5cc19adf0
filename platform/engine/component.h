#pragma once

#include <cstdint>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component_life.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Entity;
class Transform;
class World;
class Collider;
struct Contact;
class ImmediateGui;
struct ComponentType;

// Which of the repeating steps a component type has; worked out from the type
// when it is registered, so that the frame loop only visits components that
// have something to do.
struct StepMask {
    bool frame = false;
    bool afterFrame = false;
    bool physicsStep = false;
    bool gui = false;
};

// The base of every behaviour in a scene. The world calls the steps below at
// fixed moments (docs/architecture.md lists the order); each does nothing here.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Creation step: once, when the entity is first active, after every entity
    // of its scene exists and has its scene fields.
    virtual void onCreate() {}
    virtual void onEnable() {}
    // First-frame step: once, before the component's first per-frame step.
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    // Physics step: once for every fixed step of the physics loop.
    virtual void onPhysicsStep() {}
    virtual void onDisable() {}
    // Destroy step: once, for a component whose creation step ran.
    virtual void onDestroy() {}
    virtual void onFocusChanged(bool focused) {}
    virtual void onGui(ImmediateGui& gui) {}

    // Contacts, delivered by the physics layer.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Contact& contact) {}
    virtual void onCollisionStay(const Contact& contact) {}
    virtual void onCollisionExit(const Contact& contact) {}

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *type_; }
    std::string_view typeName() const;
    // "Entity name (TypeName)", for log lines and errors.
    std::string describe() const;
    // "scene 'Name', Entity name (TypeName)": where scene-data errors point.
    std::string sceneLocation() const;
    // Scene-data checks at creation: one error for each reference of `fields`
    // (field name, set or not) that is not set, saying `consequence`.
    void reportUnsetFields(std::span<const std::pair<const char*, bool>> fields,
                           std::string_view consequence = "what needs it is skipped") const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an entity that is active in its hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return isDestroyRequested(stage_); }
    LifeStage lifeStage() const { return stage_; }

    // Routines: the first step runs now; the routine belongs to this component.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    std::size_t runningRoutines() const { return routineIds_.size(); }

    // Delayed calls of a named method (registered with the component's type),
    // after `seconds` of scaled time. They survive a disable and die with the component.
    void callLater(std::string_view method, double seconds);
    void cancelCalls(std::string_view method);
    void cancelAllCalls();
    bool hasPendingCall(std::string_view method) const;

    // Owner token for callbacks handed to services: expires with the component.
    std::weak_ptr<const void> lifetime() const { return weak_from_this(); }

private:
    friend class World;
    friend class Entity;
    friend class ComponentLife;
    friend class RoutineScheduler;
    friend class SceneBuilder;

    Entity* entity_ = nullptr;
    const ComponentType* type_ = nullptr;
    StepMask steps_;
    bool enabled_ = true;  // the user's switch
    LifeStage stage_ = LifeStage::Built;
    std::uint64_t order_ = 0;  // creation order: scene order for loaded scenes
    std::vector<std::uint64_t> routineIds_;
    std::size_t slots_[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};  // places in the step lists of ComponentLife
};

}  // namespace engine
