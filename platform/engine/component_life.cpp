/*
 * Drives components through their stages and keeps the step lists in line with them. activate and
 * attach lead through create and enable; a newly live component waits in the first-frame queue,
 * and runFirstFrameSteps moves it on to the step lists. Destruction has two phases: requestDestroy
 * marks the stage and stops repeating steps at once, and end later runs the disable and destroy
 * steps. Steps are game code that may call back into this class, so stages are set before a step
 * runs and checked again after it.
 */
#include "component_life.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/required_fields.h"
#include "engine/routine_scheduler.h"
#include "engine/type_registry.h"

namespace engine {

bool isLive(LifeStage stage) {
    return stage == LifeStage::Waiting || stage == LifeStage::Running || stage == LifeStage::DoomedLive;
}

bool isActive(LifeStage stage) { return stage == LifeStage::Waiting || stage == LifeStage::Running; }

bool awaitsDestroyStep(LifeStage stage) {
    switch (stage) {
        case LifeStage::Built:
        case LifeStage::Dropped:
        case LifeStage::Ended: return false;
        default: return true;
    }
}

bool isDestroyRequested(LifeStage stage) {
    return stage == LifeStage::Dropped || stage == LifeStage::Doomed || stage == LifeStage::DoomedLive ||
           stage == LifeStage::Ended;
}

namespace {

// Created, not being destroyed and not live: its enable step may run.
bool mayEnable(LifeStage stage) { return stage == LifeStage::Created || stage == LifeStage::Resting; }

// Keeps whether the component was live, so that end knows which steps are due: Running becomes
// DoomedLive, disable turns that into Doomed, and finish then runs the destroy step. A stage
// already marked stays as it is, so marking twice is harmless.
LifeStage doomed(LifeStage stage) {
    switch (stage) {
        case LifeStage::Built: return LifeStage::Dropped;
        case LifeStage::Created:
        case LifeStage::Resting: return LifeStage::Doomed;
        case LifeStage::Waiting:
        case LifeStage::Running: return LifeStage::DoomedLive;
        default: return stage;
    }
}

LifeStage disabled(LifeStage stage) {
    switch (stage) {
        // Back to Created, not Resting: the next enable then gives Waiting again and the
        // first-frame step is still to come.
        case LifeStage::Waiting: return LifeStage::Created;
        case LifeStage::Running: return LifeStage::Resting;
        case LifeStage::DoomedLive: return LifeStage::Doomed;
        default: return stage;
    }
}

bool stillActive(const Entity& entity) { return !entity.destroyRequested() && entity.activeInHierarchy(); }

}  // namespace

Component* ComponentLife::attach(Entity& entity, std::shared_ptr<Component> component, const ComponentType& type) {
    component->entity_ = &entity;
    component->type_ = &type;
    component->steps_ = type.steps;
    component->order_ = nextOrder_++;
    Component* attached = entity.attach(std::move(component));
    if (!stillActive(entity)) return attached;
    create(*attached);
    // onCreate may have disabled or destroyed the component, enabled it already or switched the
    // entity off, so everything is tested anew.
    if (attached->enabled_ && mayEnable(attached->stage_) && entity.activeInHierarchy()) enable(*attached);
    return attached;
}

// With components A and B the order is A create, A enable, B create, B enable, then the children.
// The walk stops as soon as a step switches off or destroys the entity.
void ComponentLife::activate(Entity& entity) {
    if (!stillActive(entity)) return;
    // Steps may add components or children; walk over what there was.
    const Snapshot<Component> components(componentScratch_, entity.components_);
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = components[i];
        if (!stillActive(entity)) return;
        if (c.destroyRequested()) continue;
        // Numbers start at 1, so 0 marks a component that has not come through attach or an
        // earlier activation.
        if (c.order_ == 0) c.order_ = nextOrder_++;
        if (c.stage_ == LifeStage::Built) create(c);
        if (!stillActive(entity)) return;
        if (c.enabled_ && mayEnable(c.stage_)) enable(c);
    }
    const Snapshot<Entity> children(entityScratch_, entity.children_);
    // A child that a step has moved to another parent is left out.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].parent_ == &entity) activate(children[i]);
}

void ComponentLife::activate(const std::vector<std::shared_ptr<Entity>>& roots) {
    const Snapshot<Entity> trees(entityScratch_, roots);
    for (std::size_t i = 0; i < trees.size(); ++i) activate(trees[i]);
}

void ComponentLife::deactivate(Entity& entity) {
    const Snapshot<Component> components(componentScratch_, entity.components_);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (isLive(components[i].stage_)) disable(components[i]);
        // Routines end here for disabled components too; setEnabled, by contrast, leaves them
        // alone.
        routines_.stopAll(components[i]);
    }
    const Snapshot<Entity> children(entityScratch_, entity.children_);
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].activeSelf_) deactivate(children[i]);
}

void ComponentLife::setEnabled(Component& component, bool enabled) {
    // Stored even while the entity is inactive: activate reads the flag when the entity comes
    // back.
    component.enabled_ = enabled;
    if (!component.entity().activeInHierarchy()) return;
    if (enabled && mayEnable(component.stage_))
        enable(component);
    else if (!enabled && isActive(component.stage_))
        disable(component);
}

void ComponentLife::create(Component& component) {
    // Set before onCreate, so an activation nested in that step does not create the component
    // again.
    component.stage_ = LifeStage::Created;
    reportUnsetRequiredFields(component);
    component.onCreate();
}

void ComponentLife::enable(Component& component) {
    const bool firstTime = component.stage_ == LifeStage::Created;
    component.stage_ = firstTime ? LifeStage::Waiting : LifeStage::Running;
    component.onEnable();
    // onEnable may have disabled or doomed its own component, which then must not be queued or
    // listed.
    if (!isActive(component.stage_)) return;
    if (component.stage_ == LifeStage::Running) {
        addToStepLists(component);
    } else if (firstTime) {
        // Switched off and on again before its first frame, it may stand in
        // the queue twice; the first-frame step runs for the first entry only.
        firstFrameQueue_.push_back(component.weak_from_this());
    }
}

void ComponentLife::disable(Component& component) {
    // The stage changes first, so a setEnabled(false) from inside onDisable finds nothing live and
    // does not repeat the step.
    component.stage_ = disabled(component.stage_);
    removeFromStepLists(component);
    component.onDisable();
}

bool ComponentLife::requestDestroy(Component& component) {
    if (component.destroyRequested()) return false;
    component.stage_ = doomed(component.stage_);
    removeFromStepLists(component);
    return true;
}

void ComponentLife::requestDestroy(Entity& entity) {
    entity.destroyRequested_ = true;
    for (const auto& c : entity.components_) {
        c->stage_ = doomed(c->stage_);
        removeFromStepLists(*c);
    }
    for (const auto& child : entity.children_) requestDestroy(*child);
}

void ComponentLife::requestDestroy(const std::vector<std::shared_ptr<Entity>>& roots) {
    for (const auto& root : roots) requestDestroy(*root);
}

void ComponentLife::stopLiving(Component& component) {
    if (isLive(component.stage_)) disable(component);
}

void ComponentLife::finish(Component& component) {
    routines_.stopAll(component);
    // Read before the stage becomes Ended, which would make the answer false.
    const bool created = awaitsDestroyStep(component.stage_);
    component.stage_ = LifeStage::Ended;
    if (created) component.onDestroy();
    // Once more, for routines that onDestroy started.
    routines_.stopAll(component);
}

// For a parent P with child C: P disable, C disable, C destroy, P destroy. Parents thus outlast
// their children's destroy steps.
void ComponentLife::end(Entity& entity) {
    const Snapshot<Component> components(componentScratch_, entity.components_);
    for (std::size_t i = 0; i < components.size(); ++i) stopLiving(components[i]);
    for (const auto& child : entity.children_) end(*child);
    for (std::size_t i = 0; i < components.size(); ++i) finish(components[i]);
}

void ComponentLife::end(const std::vector<std::shared_ptr<Entity>>& roots) {
    const Snapshot<Entity> trees(entityScratch_, roots);
    for (std::size_t i = 0; i < trees.size(); ++i) end(trees[i]);
}

void ComponentLife::end(Component& component) {
    // Holds the component alive through its last steps and gives erase a value that is not itself
    // an element of the vector.
    const auto keep = component.shared_from_this();
    stopLiving(component);
    finish(component);
    std::erase(component.entity().components_, keep);
}

void ComponentLife::runFirstFrameSteps() {
    std::vector<std::weak_ptr<Component>>& queue = firstFrameBatch_;
    // After the swap, components enabled during this run land in the other vector and wait for the
    // next call.
    queue.swap(firstFrameQueue_);
    std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) {
        const auto la = a.lock();
        const auto lb = b.lock();
        // Expired entries count as 0, sort to the front and are skipped below.
        return (la ? la->order_ : 0) < (lb ? lb->order_ : 0);
    });
    for (const auto& weak : queue) {
        const auto c = weak.lock();
        if (!c || c->stage_ != LifeStage::Waiting) continue;
        c->stage_ = LifeStage::Running;
        c->onFirstFrame();
        // If onFirstFrame switched the component off and on, enable has listed it already;
        // addToStepLists then leaves its slots alone.
        if (isActive(c->stage_)) addToStepLists(*c);
    }
    queue.clear();
}

void ComponentLife::forgetEnded() {
    std::erase_if(firstFrameQueue_, [](const std::weak_ptr<Component>& weak) {
        const auto c = weak.lock();
        return !c || c->stage_ == LifeStage::Ended;
    });
}

void ComponentLife::addToStepLists(Component& component) {
    const bool wanted[StepListCount] = {component.steps_.frame, component.steps_.afterFrame,
                                        component.steps_.physicsStep, component.steps_.gui};
    for (int list = 0; list < StepListCount; ++list) {
        // A taken slot means the component is in that list, so a second call adds no duplicate.
        if (!wanted[list] || component.slots_[list] != SIZE_MAX) continue;
        component.slots_[list] = stepLists_[list].size();
        stepLists_[list].push_back(&component);
    }
}

void ComponentLife::removeFromStepLists(Component& component) {
    for (int list = 0; list < StepListCount; ++list) {
        std::size_t& slot = component.slots_[list];
        if (slot == SIZE_MAX) continue;
        // The entry is blanked, not erased: other components' slots hold positions in this list,
        // and runStepList may be walking it by index.
        stepLists_[list][slot] = nullptr;
        slot = SIZE_MAX;
        stepListsDirty_ = true;
    }
}

// Must not be called from a step that runStepList is running, as that walk relies on positions and
// on the length it took at the start. Order is kept: [A, null, C] becomes [A, C], and C's slot
// goes from 2 to 1.
void ComponentLife::compactStepLists() {
    if (!stepListsDirty_) return;
    stepListsDirty_ = false;
    for (int list = 0; list < StepListCount; ++list) {
        auto& entries = stepLists_[list];
        std::size_t kept = 0;
        for (Component* c : entries) {
            if (!c) continue;
            c->slots_[list] = kept;
            entries[kept++] = c;
        }
        entries.resize(kept);
    }
}

}  // namespace engine
