#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "engine/event_list.h"
#include "engine/field_codec.h"
#include "engine/type_registry.h"

namespace engine {

// The event of a widget (a button's click, a slider's or a toggle's change):
// calls bound in scene data, then run-time listeners, each group in the order
// it was added. A bound call whose target is gone and a listener whose owner
// has expired are skipped.
//
// For a change event (UiEvent<float>, UiEvent<bool>) a bound method that takes
// that kind of value and is given no "arg" in scene data receives the new
// value; with an "arg" it receives that fixed value.
template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a widget event passes at most one value");

public:
    using ListenerId = std::uint64_t;
    struct Binding {
        EventList::Binding call;
        bool passValue = false;
    };

    void addBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
    // Returns an id for removeListener.
    ListenerId addListener(std::weak_ptr<const void> owner, std::function<void(Args...)> listener) {
        listeners_.push_back({nextId_, std::move(owner), std::move(listener)});
        return nextId_++;
    }
    bool removeListener(ListenerId id) {
        return std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }) > 0;
    }
    void removeListeners() { listeners_.clear(); }
    std::size_t bindingCount() const { return bindings_.size(); }
    std::size_t listenerCount() const {
        std::size_t live = 0;
        for (const auto& l : listeners_) live += l.owner.expired() ? 0 : 1;
        return live;
    }

    void invoke(Args... args) const {
        const auto bindings = bindings_;
        for (const auto& binding : bindings) {
            if constexpr (sizeof...(Args) == 1) {
                if (binding.passValue) {
                    binding.call.run(MethodArg(args...));
                    continue;
                }
            }
            binding.call.run();
        }
        const auto listeners = listeners_;
        for (const auto& listener : listeners)
            if (!listener.owner.expired()) listener.call(args...);
    }

private:
    struct Listener {
        ListenerId id;
        std::weak_ptr<const void> owner;
        std::function<void(Args...)> call;
    };
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

// The kind of method argument a change event can hand over.
template <class... Args>
constexpr ArgKind passedArgKind() {
    if constexpr (sizeof...(Args) == 0) {
        return ArgKind::None;
    } else if constexpr ((std::is_same_v<Args, float> && ...)) {
        return ArgKind::Float;
    } else {
        static_assert((std::is_same_v<Args, bool> && ...), "widget events pass a float or a bool");
        return ArgKind::Bool;
    }
}

// True when scene entry `j` binds a method that should receive the event's value.
bool bindsPassedValue(const nlohmann::json& j, const LoadContext& ctx, ArgKind passed);

// Scene data: the same list of calls as an EventList,
// [{"target": "id", "component": "Type", "method": "Name", "arg": 1}, ...].
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
    static void read(const nlohmann::json& j, UiEvent<Args...>& out, const LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array of calls, got " + jsonTypeName(j));
        out = UiEvent<Args...>();
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext item = ctx;
            item.location.field += "[" + std::to_string(i) + "]";
            constexpr ArgKind passed = passedArgKind<Args...>();
            const bool pass = passed != ArgKind::None && bindsPassedValue(j[i], item, passed);
            nlohmann::json entry = j[i];
            if (pass) entry["arg"] = passed == ArgKind::Float ? nlohmann::json(0.0) : nlohmann::json(false);
            readBinding(entry, item, [&out, passes = pass](EventList::Binding b) {
                out.addBinding({std::move(b), passes});
            });
        }
    }
};

}  // namespace engine
