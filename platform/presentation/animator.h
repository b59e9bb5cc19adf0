#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/animator_controller.h"
#include "presentation/clip_time.h"
#include "presentation/look_at_pass.h"
#include "presentation/resource_fields.h"
#include "presentation/step_slots.h"
#include "presentation/timed_call.h"

namespace engine {

class PresentationSystem;

// Runs an animator state machine (a controller from the resources) on its
// entity: float, int, bool and trigger parameters by name, the current state
// and its time, transitions, and a look-at pass.
//
// - Each frame (scaled time, or real time with unscaledTime) the current
//   state's time moves; looping states wrap, others hold at their end. Then
//   the first transition that applies (from the current state, then from any
//   state, in resource order) switches to its target at once; the triggers it
//   tested are cleared. A trigger no transition takes stays set.
// - play(state) switches at once and starts the state from a normalised time.
// - Becoming live starts the default state from 0; parameters keep their values.
// - Unknown parameters, parameters of another type and unknown states are
//   refused with a warning.
// - After the states, components of the entity that implement
//   LookAtPassHandler are called; lookAt() keeps what the last pass asked for.
// - Animation events (scene data, like a clip player's, keyed by clip name)
//   fire as a state playing that clip passes their time.
//
// Scene data: {"type": "Animator", "controller": "Chaser", "unscaledTime": false,
//   "lookAtPass": true, "events": [{"clip": "Walk", "time": 0.3, "target": ..., "component": ..., "method": ...}]}
// Scene methods: "SetTrigger" (text), "ResetTrigger" (text), "Play" (text).
class Animator : public Component {
public:
    AnimatorControllerRef controller;
    bool unscaledTime = false;
    bool lookAtPass = true;
    std::vector<ClipEvent> events;

    static void describe(TypeBuilder<Animator>& type);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    bool hasParameter(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    bool play(std::string_view state, float normalizedTime = 0);
    std::string_view currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    float stateTime() const { return clock_.time; }
    // Time in the state over its length; goes past 1 as a looping state repeats.
    float normalizedTime() const;

    // Only inside a look-at pass.
    void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    void setLookAtPosition(const Vec3& position);
    const LookAtRequest& lookAt() const { return lookAt_; }

    void advance(float scaledDelta, float unscaledDelta, std::uint64_t frame);

    void SetTrigger(const std::string& name) { setTrigger(name); }
    void ResetTrigger(const std::string& name) { resetTrigger(name); }
    void PlayState(const std::string& state) { play(state); }

private:
    friend class PresentationSystem;

    const AnimatorParameterSpec* parameter(std::string_view name, AnimatorParameterType wanted, std::size_t& index) const;
    void enter(std::size_t state, float normalizedTime);
    void moveState(float delta);
    void takeTransition();
    bool holds(const AnimatorTransition& transition) const;
    void runLookAtPass();
    void buildEventTables();
    PresentationSystem* presentation() const;

    std::vector<float> values_;
    std::size_t state_ = 0;
    ClipTime clock_;
    double elapsed_ = 0;  // in the current state, at its speed
    std::uint64_t enteredFrame_ = 0;
    std::uint32_t generation_ = 0;
    std::vector<std::vector<float>> eventTimes_;
    std::vector<std::vector<std::size_t>> eventIndex_;
    bool inPass_ = false;
    LookAtRequest lookAt_;
    RosterSlot slot_;
};

}  // namespace engine
