#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Entity;
class RoutineScheduler;
struct ComponentType;

// Where a component is in its life. Its own enabled flag (the user's switch)
// is kept beside this; the stage says which steps ran and which are to come.
enum class LifeStage : std::uint8_t {
    Built = 0,       // attached or read from scene data; its creation step has not run
    Created = 1,     // creation step ran; not live and its first-frame step not reached
    Waiting = 2,     // live (enable step ran), its first-frame step to come
    Running = 3,     // live after its first-frame step: it takes its repeating steps
    Resting = 4,     // not live after its first-frame step (disabled, or its entity switched off)
    Dropped = 5,     // destroy asked before its creation step: no step of it will run
    Doomed = 6,      // destroy asked, created and not live: its destroy step is to come
    DoomedLive = 7,  // destroy asked while live: its disable, then destroy steps are to come
    Ended = 8,       // its destroy step ran (or it was dropped): nothing more runs
};

// The enable step ran and the disable step has not.
bool isLive(LifeStage stage);
// Live and not being destroyed: it takes its steps.
bool isActive(LifeStage stage);
// The creation step ran and the destroy step has not.
bool awaitsDestroyStep(LifeStage stage);
bool isDestroyRequested(LifeStage stage);

// The life of every component of a world: the creation, enable, first-frame,
// disable and destroy steps, in the order docs/architecture.md lists, and the
// lists of components that take the repeating steps. Components become live
// in creation order; per-frame steps visit them in the order they became live.
class ComponentLife {
public:
    enum StepList { FrameList, AfterFrameList, PhysicsList, GuiList, StepListCount };

    explicit ComponentLife(RoutineScheduler& routines) : routines_(routines) {}
    ComponentLife(const ComponentLife&) = delete;
    ComponentLife& operator=(const ComponentLife&) = delete;

    // Adds a component made in code to `entity`; on an active entity its
    // creation and enable steps run now.
    Component* attach(Entity& entity, std::shared_ptr<Component> component, const ComponentType& type);
    // Creation (the first time) and enable steps of a tree that became active:
    // per component in order, then the children.
    void activate(Entity& entity);
    // Each of these trees, as they stand now, in order.
    void activate(const std::vector<std::shared_ptr<Entity>>& roots);
    // Disable steps down a tree that became inactive; ends its routines.
    void deactivate(Entity& entity);
    // The user's switch; steps run only for a created component on an active entity.
    void setEnabled(Component& component, bool enabled);

    // Marks for destruction: no repeating step from now on. False when it
    // was already marked.
    bool requestDestroy(Component& component);
    // Marks a whole tree.
    void requestDestroy(Entity& entity);
    void requestDestroy(const std::vector<std::shared_ptr<Entity>>& roots);
    // The end of a tree: disable steps of its entity's live components, the
    // end of its children, then the destroy steps of its entity's components.
    void end(Entity& entity);
    void end(const std::vector<std::shared_ptr<Entity>>& roots);
    // The end of one component, which then leaves its entity.
    void end(Component& component);

    // Step 4 of the frame: first-frame steps of components enabled since, in creation order.
    void runFirstFrameSteps();
    template <class F>
    void runStepList(StepList list, F&& step);
    // Closes the gaps that disabled and destroyed components left.
    void compactStepLists();
    // Lets go of ended components still waiting for a first frame (a scene
    // replaced before its first frame), so that their memory goes with them.
    void forgetEnded();

private:
    void create(Component& component);
    void enable(Component& component);
    void disable(Component& component);
    // The two halves of the end of a component: its disable step if live,
    // then its destroy step if it was created.
    void stopLiving(Component& component);
    void finish(Component& component);
    void addToStepLists(Component& component);
    void removeFromStepLists(Component& component);

    // The components (or children) of an entity as they were when a walk
    // began, held on a stack of the world's so that a walk allocates nothing;
    // walks nest (a step may switch other entities) and each pops its own part.
    template <class T>
    class Snapshot {
    public:
        Snapshot(std::vector<std::shared_ptr<T>>& stack, const std::vector<std::shared_ptr<T>>& items)
            : stack_(stack), begin_(stack.size()) {
            stack.insert(stack.end(), items.begin(), items.end());
            size_ = items.size();
        }
        ~Snapshot() { stack_.resize(begin_); }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        std::size_t size() const { return size_; }
        // By position, since a nested walk may move the stack.
        T& operator[](std::size_t i) const { return *stack_[begin_ + i]; }

    private:
        std::vector<std::shared_ptr<T>>& stack_;
        std::size_t begin_;
        std::size_t size_ = 0;
    };

    RoutineScheduler& routines_;
    std::vector<std::shared_ptr<Component>> componentScratch_;
    std::vector<std::shared_ptr<Entity>> entityScratch_;
    std::vector<std::weak_ptr<Component>> firstFrameQueue_;
    std::vector<std::weak_ptr<Component>> firstFrameBatch_;  // the queue being run; kept for its room
    std::vector<Component*> stepLists_[StepListCount];
    bool stepListsDirty_ = false;
    std::uint64_t nextOrder_ = 1;
};

template <class F>
void ComponentLife::runStepList(StepList list, F&& step) {
    auto& entries = stepLists_[list];
    // Components that become live during the pass join at the end and wait for the next one.
    for (std::size_t i = 0, n = entries.size(); i < n; ++i)
        if (Component* c = entries[i]) step(*c);
}

}  // namespace engine
