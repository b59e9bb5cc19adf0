#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/field_codec.h"
#include "engine/type_registry.h"

namespace engine {

// A list of calls bound in scene data (a target entity, a component type on it,
// a method name and an optional argument; or one of the two actions that need no
// component: switching an entity on or off, loading a scene), plus listeners
// added at run time.
// Buttons, animation events, timeline signals and component events use it.
// Calling it runs the scene-bound calls first, in their order, then the
// run-time listeners in the order they were added. A call whose target is gone,
// or a listener whose owner has expired, is skipped.
class EventList {
public:
    struct Binding {
        Ref<Component> target;
        const MethodInfo* method = nullptr;
        MethodArg arg;
        // Set instead of target and method: the entity to switch to `activate`.
        Ref<Entity> switched;
        bool activate = false;
        // Set instead of target and method: the scene to load, by name.
        std::string sceneToLoad;
        World* world = nullptr;  // not owned; the world outlives its scenes' bindings

        // Runs the call with its own argument; a call whose target is gone does nothing.
        void run() const { run(arg); }
        // Runs the call with `given` in place of its argument (a widget's new value).
        void run(const MethodArg& given) const;
    };

    void invoke() const;
    void addListener(std::weak_ptr<const void> owner, std::function<void()> listener);
    void removeListeners();
    void addBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
    std::size_t bindingCount() const { return bindings_.size(); }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    struct Listener {
        std::weak_ptr<const void> owner;
        std::function<void()> call;
    };
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
};

// Scene data: [{"target": "id", "component": "Type", "method": "Name", "arg": 1},
//              {"target": "id", "activate": false}, {"loadScene": "Scene name"}, ...]
template <>
struct FieldCodec<EventList> {
    static void read(const nlohmann::json& j, EventList& out, const LoadContext& ctx);
};

// Turns one binding of scene data into a call; used for event lists and for
// single bound calls of other layers (animation events, timeline signals).
void readBinding(const nlohmann::json& j, const LoadContext& ctx, std::function<void(EventList::Binding)> done);

}  // namespace engine
