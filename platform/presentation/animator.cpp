/*
 * Runs a state machine whose transitions read parameters set by name, while the current state
 * drives a clock that fires clip events. onCreate must fill values_ and the event tables before
 * onEnable enters the default state and joins the presentation system. Each advance moves the
 * clock, then takes at most one transition, then runs the look-at pass. Event calls and look-at
 * handlers can change the state or end the component, so advance tests again between these steps.
 */
#include "animator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/internal/clip_clock.h"
#include "presentation/presentation_system.h"

namespace engine {

void Animator::describe(TypeBuilder<Animator>& type) {
    type.field("controller", &Animator::controller)
        .field("unscaledTime", &Animator::unscaledTime)
        .field("lookAtPass", &Animator::lookAtPass)
        .field("events", &Animator::events)
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger)
        .method("Play", &Animator::PlayState)
        .check([](Animator& animator, const LoadContext& ctx) {
            for (std::size_t i = 0; i < animator.events.size(); ++i) {
                const ClipEvent& e = animator.events[i];
                const DataLocation at = ctx.location.withField("events[" + std::to_string(i) + "]");
                // The next line dereferences controller, so this relies on fail not returning.
                if (!animator.controller) at.fail("animation events need a controller");
                const auto& states = animator.controller->states;
                const bool used = std::any_of(states.begin(), states.end(), [&](const AnimatorStateSpec& s) { return s.clip && s.clip->name == e.clip; });
                if (!used) at.fail("no state of '" + animator.controller->name + "' plays the clip '" + e.clip + "'");
            }
        });
}

PresentationSystem* Animator::presentation() const { return PresentationSystem::of(world()); }

// Builds two parallel lists for each state: event times in ascending order, and the position of
// each in events. Events at 0.8 and 0.2 on one clip give times {0.2, 0.8} and positions {1, 0}.
// The sort is stable, so events at the same time keep their listed order. A clip played by two
// states gets its events in both.
void Animator::buildEventTables() {
    eventTimes_.assign(controller ? controller->states.size() : 0, {});
    eventIndex_.assign(eventTimes_.size(), {});
    if (!controller) return;
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return events[a].time < events[b].time; });
    for (std::size_t s = 0; s < controller->states.size(); ++s) {
        const AnimatorStateSpec& state = controller->states[s];
        for (std::size_t i : order)
            if (state.clip && events[i].clip == state.clip->name) {
                eventTimes_[s].push_back(events[i].time);
                eventIndex_[s].push_back(i);
            }
    }
}

void Animator::onCreate() {
    // values_ holds one float per parameter in the controller's order, so the index from
    // findParameter and the one in a condition both fit it.
    values_.clear();
    if (controller)
        for (const auto& p : controller->parameters) values_.push_back(p.defaultValue);
    buildEventTables();
}

void Animator::onEnable() {
    // Enabling again restarts the default state but leaves values_ alone, so parameters and set
    // triggers survive a disable.
    if (controller) enter(controller->defaultState, 0);
    if (PresentationSystem* system = presentation()) system->join(*this);
}

void Animator::onDisable() {
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

// Writes index only on success. Callers leave theirs uninitialised and must test the result before
// using it.
const AnimatorParameterSpec* Animator::parameter(std::string_view name, AnimatorParameterType wanted, std::size_t& index) const {
    const auto found = controller ? controller->findParameter(name) : std::nullopt;
    // The size test covers a controller assigned after onCreate, which may have more parameters
    // than values_ holds.
    if (!found || *found >= values_.size()) {
        world().log().warning("'" + Component::describe() + "' has no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    const AnimatorParameterSpec& spec = controller->parameters[*found];
    if (spec.type != wanted) {
        world().log().warning("'" + Component::describe() + "': parameter '" + std::string(name) + "' is a " +
                              std::string(parameterTypeName(spec.type)) + ", not a " + std::string(parameterTypeName(wanted)));
        return nullptr;
    }
    index = *found;
    return &spec;
}

bool Animator::hasParameter(std::string_view name) const { return controller && controller->findParameter(name).has_value(); }

void Animator::setFloat(std::string_view name, float value) {
    std::size_t i;
    // A non-finite value is dropped without a log line, and the old value stays.
    if (parameter(name, AnimatorParameterType::Float, i) && std::isfinite(value)) values_[i] = value;
}

float Animator::getFloat(std::string_view name) const {
    std::size_t i;
    return parameter(name, AnimatorParameterType::Float, i) ? values_[i] : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    std::size_t i;
    // Integers share the float storage, which is exact for whole numbers up to 16777216 in size.
    if (parameter(name, AnimatorParameterType::Int, i)) values_[i] = static_cast<float>(value);
}

int Animator::getInteger(std::string_view name) const {
    std::size_t i;
    return parameter(name, AnimatorParameterType::Int, i) ? static_cast<int>(values_[i]) : 0;
}

void Animator::setBool(std::string_view name, bool value) {
    std::size_t i;
    if (parameter(name, AnimatorParameterType::Bool, i)) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    std::size_t i;
    return parameter(name, AnimatorParameterType::Bool, i) && values_[i] != 0;
}

void Animator::setTrigger(std::string_view name) {
    std::size_t i;
    // Stays set until a transition that tests it is taken or resetTrigger clears it.
    if (parameter(name, AnimatorParameterType::Trigger, i)) values_[i] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    std::size_t i;
    if (parameter(name, AnimatorParameterType::Trigger, i)) values_[i] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    std::size_t i;
    return parameter(name, AnimatorParameterType::Trigger, i) && values_[i] != 0;
}

// Also restarts a state that is already current. Needs a controller and a valid state index.
void Animator::enter(std::size_t state, float normalizedTime) {
    const AnimatorStateSpec& spec = controller->states[state];
    state_ = state;
    clock_.speed = spec.speed;
    clip_clock::start(clock_, spec.length, spec.loop ? ClipWrap::Loop : ClipWrap::Hold);
    const float start = std::max(0.0f, normalizedTime) * spec.length;
    if (start > 0) {
        // With length 2 and normalizedTime 1.25, start is 2.5: a looping state begins at 0.5, any
        // other at its end, 2. elapsed_ keeps the full 2.5, so normalizedTime() reports 1.25.
        clock_.time = spec.loop && spec.length > 0 ? std::fmod(start, spec.length) : std::min(start, spec.length);
    }
    elapsed_ = start;
    enteredFrame_ = world().time().frame;
    // Lets moveState notice a state change made by an event call, even one back into the same
    // state.
    ++generation_;
}

bool Animator::play(std::string_view state, float normalizedTime) {
    const auto index = controller ? controller->findState(state) : std::nullopt;
    if (!index) {
        world().log().warning("'" + Component::describe() + "' has no state '" + std::string(state) + "'");
        return false;
    }
    enter(*index, normalizedTime);
    return true;
}

std::string_view Animator::currentState() const {
    return controller && state_ < controller->states.size() ? std::string_view(controller->states[state_].name) : std::string_view();
}

float Animator::normalizedTime() const {
    if (!controller) return 0;
    const float length = controller->states[state_].length;
    // Not wrapped at 1: a loop of length 2 reports 1.5 after 3 s. A state without length counts as
    // finished, so an exit time of up to 1 is met at once.
    return length > 0 ? static_cast<float>(elapsed_ / length) : 1.0f;
}

void Animator::moveState(float delta) {
    // Copied because an event call may enter another state, while the callback must go on indexing
    // the tables of the state it started with.
    const std::uint32_t generation = generation_;
    const std::size_t state = state_;
    // Added before events fire, because a call that enters a state sets elapsed_ afresh and must
    // not have this step added on top. The absolute value makes a state that runs backwards
    // progress too: speed -2 over 0.1 s adds 0.2.
    elapsed_ += static_cast<double>(std::fabs(delta * clock_.speed));
    clip_clock::advance(clock_, delta, eventTimes_[state], [&](std::size_t i) {
        fire(events[eventIndex_[state][i]].call);
        return generation_ == generation && !destroyRequested();
    });
}

// All conditions must be met as well as the exit time; with neither, the transition holds at once.
// Nothing is changed here, so testing a trigger does not use it up.
bool Animator::holds(const AnimatorTransition& transition) const {
    if (transition.exitTime && normalizedTime() < *transition.exitTime) return false;
    for (const AnimatorCondition& c : transition.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::If: ok = v != 0; break;
            case ConditionOp::IfNot: ok = v == 0; break;
            case ConditionOp::Greater: ok = v > c.threshold; break;
            case ConditionOp::Less: ok = v < c.threshold; break;
            case ConditionOp::Equals: ok = v == c.threshold; break;
            case ConditionOp::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::takeTransition() {
    const AnimatorTransition* taken = nullptr;
    // Transitions out of the current state come first, in listed order.
    for (const auto& t : controller->transitions)
        if (t.from && *t.from == state_ && holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : controller->transitions)
            if (!t.from && t.to != state_ && holds(t)) {
                taken = &t;
                break;
            }
    if (!taken) return;
    // Only the taken transition uses up its triggers; those tested by the others stay set.
    for (const AnimatorCondition& c : taken->conditions)
        if (controller->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
    enter(taken->to, 0);
}

void Animator::setLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    if (!inPass_) {
        world().log().warning("'" + Component::describe() + "': look-at weights are set only inside its look-at pass");
        return;
    }
    lookAt_.weight = clamp01(weight);
    lookAt_.body = clamp01(body);
    lookAt_.head = clamp01(head);
    lookAt_.eyes = clamp01(eyes);
    lookAt_.clamp = clamp01(clamp);
}

void Animator::setLookAtPosition(const Vec3& position) {
    if (!inPass_) {
        world().log().warning("'" + Component::describe() + "': the look-at position is set only inside its look-at pass");
        return;
    }
    lookAt_.positionSet = true;
    lookAt_.position = position;
}

void Animator::runLookAtPass() {
    // Starts each pass from defaults, so a handler has to set its weights and position again every
    // time.
    lookAt_ = {};
    inPass_ = true;
    // By index: a handler may add components to the entity while the pass runs.
    const auto& components = entity().allComponents();
    // The size is read again each round, so components added by a handler are visited in the same
    // pass.
    for (std::size_t i = 0; i < components.size() && !destroyRequested(); ++i) {
        Component* c = components[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<LookAtPassHandler*>(c)) handler->onLookAtPass(*this);
    }
    inPass_ = false;
}

void Animator::advance(float scaledDelta, float unscaledDelta, std::uint64_t frame) {
    if (destroyRequested()) return;
    if (controller) {
        // A state entered in frame 10 first moves in frame 11, so it does not lose its opening
        // moment. Its transitions can already be taken in frame 10.
        if (enteredFrame_ < frame) moveState(unscaledTime ? unscaledDelta : scaledDelta);
        if (!destroyRequested() && isActiveAndEnabled()) takeTransition();
    }
    if (lookAtPass && !destroyRequested() && isActiveAndEnabled()) runLookAtPass();
}

}  // namespace engine
