/*
 * Reads calls from scene data and runs them together with listeners added at run time. Reading
 * checks a call's shape at once, and for calls with a target leaves the entity lookup to deferred
 * work, which builds the Binding and hands it to the `done` callback. Running goes through
 * Binding::run, which picks one of three actions by which members are set. Targets are held as
 * handles and looked up at each run, so a binding may outlive its entity.
 */
#include "event_list.h"

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

// A scene name wins over a method, and a method over a switch. A binding with none of them set
// does nothing.
void EventList::Binding::run(const MethodArg& given) const {
    if (!sceneToLoad.empty()) {
        world->loadScene(sceneToLoad);
    } else if (method) {
        if (Component* component = target.get()) method->call(*component, given);
    } else if (Entity* entity = switched.get()) {
        entity->setActive(activate);
    }
}

void EventList::invoke() const {
    // Works on a copy, because a call may add bindings to this same list and so move its storage
    // during the loop.
    const auto bindings = bindings_;
    for (const auto& binding : bindings) binding.run();
    // Copied only after the bindings have run: a listener added by a binding already takes part in
    // this pass, while one added by another listener waits for the next.
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        if (!listener.owner.expired()) listener.call();
}

// The owner only limits the listener's lifetime. An empty weak pointer counts as expired, so a
// listener added with one is never called. Expired entries stay in the list, and in listenerCount,
// until removeListeners.
void EventList::addListener(std::weak_ptr<const void> owner, std::function<void()> listener) {
    listeners_.push_back({std::move(owner), std::move(listener)});
}

void EventList::removeListeners() { listeners_.clear(); }

namespace {

// Called from deferred work, so an entity argument can be resolved right here instead of being put
// off again.
MethodArg readArg(const nlohmann::json& entry, ArgKind kind, const LoadContext& ctx) {
    const bool has = entry.contains("arg");
    if (kind == ArgKind::None) {
        if (has) ctx.fail("the method takes no argument");
        return {};
    }
    if (!has) ctx.fail("the method needs an argument: " + std::string(argKindName(kind)));
    const nlohmann::json& arg = entry["arg"];
    // A copy of the context, so that errors inside the value name the ".arg" field.
    LoadContext at = ctx;
    at.location.field += ".arg";
    switch (kind) {
        case ArgKind::Int: { int v = 0; FieldCodec<int>::read(arg, v, at); return v; }
        case ArgKind::Float: { float v = 0; FieldCodec<float>::read(arg, v, at); return v; }
        case ArgKind::Text: { std::string v; FieldCodec<std::string>::read(arg, v, at); return v; }
        case ArgKind::Bool: { bool v = false; FieldCodec<bool>::read(arg, v, at); return v; }
        case ArgKind::Entity: {
            if (arg.is_null()) return Ref<Entity>();
            requireReferenceText(arg, at);
            return Ref<Entity>(readEntityReference(arg, at));
        }
        case ArgKind::None: break;
    }
    return {};
}

}  // namespace

namespace {

void readSceneLoad(const nlohmann::json& j, const LoadContext& ctx, const std::function<void(EventList::Binding)>& done) {
    if (j.size() != 1) ctx.fail("a scene load {\"loadScene\": \"Name\"} takes no other key");
    // An empty name must be refused here, because Binding::run takes an empty sceneToLoad to mean
    // that the binding is not a scene load.
    if (!j["loadScene"].is_string() || j["loadScene"].get<std::string>().empty())
        ctx.fail("\"loadScene\" needs a scene name");
    EventList::Binding binding;
    binding.sceneToLoad = j["loadScene"].get<std::string>();
    binding.world = ctx.world;
    done(std::move(binding));
}

void readSwitch(const nlohmann::json& j, const LoadContext& ctx, std::function<void(EventList::Binding)> done) {
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "activate") ctx.fail("unknown key '" + key + "' in a switch {\"target\", \"activate\"}");
    if (!j.contains("target") || !j["target"].is_string()) ctx.fail("a switch needs a text \"target\"");
    // readBinding comes here only when "activate" is present, which the lookup on a const object
    // relies on.
    if (!j["activate"].is_boolean()) ctx.fail("\"activate\" must be true or false");
    ctx.later([j, ctx, done = std::move(done)] {
        Entity* target = readEntityReference(j["target"], ctx);
        if (!target) return;  // a copy's call to an entity that is gone is dropped
        EventList::Binding binding;
        binding.switched = Ref<Entity>(target);
        binding.activate = j["activate"].get<bool>();
        done(std::move(binding));
    });
}

}  // namespace

void readBinding(const nlohmann::json& j, const LoadContext& ctx, std::function<void(EventList::Binding)> done) {
    if (!j.is_object()) ctx.fail("expected a call {\"target\", \"component\", \"method\"}, got " + jsonTypeName(j));
    // The deciding keys are tested before the general form. An object with both "loadScene" and
    // "activate" goes to readSceneLoad and fails there on its size of 2.
    if (j.contains("loadScene")) return readSceneLoad(j, ctx, done);
    if (j.contains("activate")) return readSwitch(j, ctx, std::move(done));
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg") ctx.fail("unknown key '" + key + "' in a call");
    for (const char* key : {"target", "component", "method"})
        if (!j.contains(key) || !j[key].is_string()) ctx.fail(std::string("a call needs a text \"") + key + "\"");
    const std::string typeName = j["component"].get<std::string>();
    // Type and method need no entity, so a misspelt name fails now and not in the deferred work.
    const ComponentType* type = ctx.world->types().find(typeName);
    if (!type) ctx.fail("unknown component type '" + typeName + "' in a call");
    const std::string methodName = j["method"].get<std::string>();
    const MethodInfo* method = type->method(methodName);
    if (!method) ctx.fail(typeName + " has no method '" + methodName + "'");
    // The JSON and context are captured by value, since the caller's context may be a loop local
    // that is gone when this runs.
    ctx.later([j, ctx, type, method, done = std::move(done)] {
        Entity* target = readEntityReference(j["target"], ctx);
        if (!target) return;  // a copy's call to an entity that is gone is dropped
        Component* component = target->componentByTypeName(type->name);
        if (!component) ctx.fail("entity '" + j["target"].get<std::string>() + "' has no " + type->name);
        // Fills target, method and arg by position, so the order of the first members of Binding
        // matters.
        done({component, method, readArg(j, method->arg, ctx)});
    });
}

void FieldCodec<EventList>::read(const nlohmann::json& j, EventList& out, const LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array of calls, got " + jsonTypeName(j));
    out = EventList();
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext item = ctx;
        item.location.field += "[" + std::to_string(i) + "]";
        // `out` is captured by reference and may be filled later, so the list must stay at its
        // address until the deferred work has run.
        readBinding(j[i], item, [&out](EventList::Binding binding) { out.addBinding(std::move(binding)); });
    }
}

}  // namespace engine
