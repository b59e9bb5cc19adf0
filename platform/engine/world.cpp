/*
 * Runs the game world: it owns the active scene and a persistent one and advances them frame by
 * frame through `step`. Destruction, delayed calls and scene loads asked for during a frame are
 * queued and carried out at fixed points of a frame, while the variants ending in `Now` act within
 * the call. A new scene is built in full before the old one is torn down, so a load that fails
 * leaves the running scene in place. Scaled game time drives physics, delayed calls and timed
 * destruction; real time drives scripted input and background loads.
 */
#include "world.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/input_script.h"
#include "engine/random.h"
#include "engine/internal/scene_builder.h"
#include "engine/settings_store.h"
#include "engine/whole_file.h"

namespace engine {

namespace {
// Tolerance in seconds for sums of rounded times: 0.1 added ten times gives slightly less than
// 1.0, and a call due at 1.0 should still run in that frame.
constexpr double kDueSlack = 1e-9;

}  // namespace

World::World(WorldOptions options)
    : options_(std::move(options)),
      routines_(log_),
      dataFolder_(options_.dataFolder.empty() ? SettingsStore::defaultDataDir() : options_.dataFolder),
      input_(std::make_unique<Input>()),
      settings_(std::make_unique<SettingsStore>(dataFolder_ / "settings.json", log_)),
      device_(std::make_unique<Device>(log_)),
      random_(std::make_unique<Random>(options_.seed)),
      active_(std::make_unique<Scene>("", -1, false)),
      persistent_(std::make_unique<Scene>("(persistent)", -1, true)),
      life_(routines_) {
    log_.setEchoToStderr(options_.echoLog);
    time_.fixedDelta = options_.fixedStep;
    // Without a scene folder, or without build.json in it, the build list keeps its default state
    // and scenes can still come from text.
    if (!options_.sceneFolder.empty()) {
        const auto listFile = options_.sceneFolder / "build.json";
        if (std::filesystem::exists(listFile)) buildList_ = BuildList::fromFile(listFile);
    }
}

// Ends the components while the members they may use still exist; after an explicit `shutdown`
// this call does nothing.
World::~World() { shutdown(); }

// A negative scale counts as 0: game time then stands still instead of running backwards, while
// real time goes on.
void World::setTimeScale(double scale) { time_.scale = std::max(0.0, scale); }

void World::setInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }

bool World::quitRequested() const { return device_->quitRequested(); }

// ---------------------------------------------------------------- entities

Entity& World::createEntity(std::string name, Entity* parent) {
    auto entity = std::make_shared<Entity>(*this, std::move(name));
    // The reference is taken before the pointer is moved into its owner, which is the parent or,
    // without one, the active scene.
    Entity& made = *entity;
    if (parent) {
        parent->adopt(std::move(entity));
    } else {
        active_->addRoot(std::move(entity));
    }
    return made;
}

// Makes a new root of the active scene from the scene data of `original`. Null means that nothing
// was added: the world is shut down, the data is faulty, or the original has no scene data.
Entity* World::copyEntity(const Entity& original, const Vec3& position, const Quat& rotation) {
    if (shutDown_) return nullptr;
    std::shared_ptr<Entity> copy;
    try {
        copy = SceneBuilder::copy(*this, original);
    } catch (const SceneDataError& e) {
        log_.error("'" + original.path() + "' was not copied: " + e.what());
        return nullptr;
    }
    if (!copy) {
        log_.error("'" + original.path() + "' was not copied: it was made in code and has no scene data to copy from");
        return nullptr;
    }
    // The pose is set before activation, so the steps run by `activate` already find the copy in
    // its place. As the copy becomes a root, its local pose is also its world pose.
    copy->transform().setLocalPosition(position);
    copy->transform().setLocalRotation(rotation);
    Entity& made = *copy;
    active_->addRoot(std::move(copy));
    life_.activate(made);
    return &made;
}

// Changes the entity's own flag, then compares the state in the hierarchy before and after.
// Switching on a child of an inactive parent stores the flag but runs no steps, as the child stays
// inactive in the hierarchy.
void World::setEntityActive(Entity& entity, bool active) {
    if (entity.activeSelf_ == active) return;
    const bool wasActive = entity.activeInHierarchy();
    entity.activeSelf_ = active;
    const bool isActive = entity.activeInHierarchy();
    // The systems hear of the change before the components run their own steps.
    if (wasActive != isActive)
        for (auto& system : systems_) system->entityActiveChanged(entity, isActive);
    if (wasActive && !isActive) {
        life_.deactivate(entity);
    } else if (!wasActive && isActive) {
        life_.activate(entity);
    }
}

void World::reparent(Entity& entity, Entity* parent, bool keepWorldPose) {
    // Walks from the new parent up to its root; meeting the entity on the way would close a loop
    // and cut the whole branch off from its scene.
    for (Entity* p = parent; p; p = p->parent_)
        if (p == &entity) {
            log_.error("'" + entity.path() + "' cannot become a child of itself or of its own children");
            return;
        }
    if (entity.parent_ == parent) return;
    // State and world pose are read before the move, because both depend on the parent that is
    // about to change.
    const bool wasActive = entity.activeInHierarchy();
    const Vec3 position = entity.transform().position();
    const Quat rotation = entity.transform().rotation();
    const Vec3 scale = entity.transform().lossyScale();
    // Keeps the entity alive between leaving its old owner and joining the new one.
    std::shared_ptr<Entity> held;
    if (entity.parent_) {
        held = entity.parent_->release(entity);
    } else {
        Scene* from = entity.scene();
        held = from ? from->removeRoot(entity) : nullptr;
    }
    if (!held) return;
    if (parent) {
        parent->adopt(std::move(held));
    } else {
        // A child that becomes a root stays with the scene it has recorded, and joins the active
        // one if it has none.
        Scene* target = entity.scene_ ? entity.scene_ : active_.get();
        entity.parent_ = nullptr;
        target->addRoot(std::move(held));
    }
    if (keepWorldPose) {
        entity.transform().setPosition(position);
        entity.transform().setRotation(rotation);
        // Turns the world scale into a local one: world scale 2 under a parent of scale 4 gives
        // 0.5. The lower bound avoids a division by zero.
        const Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3(1);
        entity.transform().setLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
    }
    const bool isActive = entity.activeInHierarchy();
    if (wasActive && !isActive) {
        // The entity already hangs under its new, inactive parent: run the
        // disable steps as if it were still active.
        life_.deactivate(entity);
    } else if (!wasActive && isActive) {
        life_.activate(entity);
    }
}

// Moves the whole tree that holds the entity, since scenes own roots: asking for a child also
// keeps its root and its siblings. Unloading ends the roots of the active scene, so those of the
// persistent one stay.
void World::keepAcrossLoads(Entity& entity) {
    Entity* root = &entity;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get()) return;
    Scene* from = root->scene();
    if (!from) return;
    std::shared_ptr<Entity> held = from->removeRoot(*root);
    if (held) persistent_->addRoot(std::move(held));
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& owner, Routine routine) {
    // Refused for an inactive or dying owner; the caller then gets an empty id, not an exception.
    if (!owner.entity().activeInHierarchy() || owner.destroyRequested()) {
        log_.warning("A routine of '" + owner.describe() + "' was not started: its entity is switched off");
        return {};
    }
    return routines_.start(owner, std::move(routine), {time_.frame, time_.time, time_.realTime});
}

// ---------------------------------------------------------------- delayed calls

void World::callLater(Component& target, std::string_view method, double seconds) {
    // The name is looked up now, so a wrong one is reported at the place that asked for it. The
    // pointer kept below leads into the registered type, whose method list must therefore not
    // change after registration.
    const MethodInfo* info = target.type().method(method);
    if (!info || info->arg != ArgKind::None) {
        log_.error("'" + target.describe() + "' has no method '" + std::string(method) + "' without arguments to call later");
        return;
    }
    // The weak pointer lets the target die while the call waits. The frame number holds the call
    // back until a later frame, so a delay of 0 asked for in frame 7 runs in frame 8 at the
    // earliest. The running order number settles ties.
    delayedCalls_.push_back({target.weak_from_this(), info, time_.time + std::max(0.0, seconds), nextCallOrder_++, time_.frame});
}

// An empty method name stands for all waiting calls of the target. Entries whose target is already
// gone are dropped along the way.
void World::cancelCalls(const Component& target, std::string_view method) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        const auto locked = call.target.lock();
        return !locked || (locked.get() == &target && (method.empty() || call.method->name == method));
    });
}

bool World::hasPendingCall(const Component& target, std::string_view method) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        // A target that is gone locks to null, which never equals the address of `target`, so the
        // checks behind it do not touch a null pointer.
        const auto locked = call.target.lock();
        return locked.get() == &target && !locked->destroyRequested() && (method.empty() || call.method->name == method);
    });
}

void World::runDelayedCalls() {
    // Due calls are taken out of the list before the first one runs, because a called method may
    // itself use `callLater` and change that list.
    std::vector<DelayedCall> due;
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        if (call.filedFrame >= time_.frame || call.due > time_.time + kDueSlack) return false;
        due.push_back(call);
        return true;
    });
    // Earlier due times run first, and equal ones in the order they were filed, so the sort needs
    // no stable algorithm.
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const DelayedCall& call : due) {
        // Checked right before the call, as one called earlier in this loop may have destroyed
        // this target.
        const auto target = call.target.lock();
        if (target && !target->destroyRequested()) call.method->call(*target, MethodArg{});
    }
}

// ---------------------------------------------------------------- destruction

void World::destroy(Entity& entity) {
    // Marks the entity at once but leaves its removal to `flushDestroys`. The mark makes a
    // repeated request harmless, and the shared pointer keeps the entity alive until then.
    if (entity.destroyRequested_) return;
    life_.requestDestroy(entity);
    pendingDestroys_.push_back(entity.shared_from_this());
}

void World::destroy(Entity& entity, double delaySeconds) {
    if (delaySeconds <= 0) return destroy(entity);
    // The delay counts in game time, so it stretches with a slower time scale and stands still at
    // scale 0. The weak pointer allows the entity to go earlier by another way.
    timedDestroys_.push_back({entity.weak_from_this(), time_.time + delaySeconds});
}

void World::destroy(Component& component) {
    if (life_.requestDestroy(component)) pendingComponentDestroys_.push_back(component.shared_from_this());
}

// Drops the owner's shared pointer. A caller that still uses the entity afterwards must hold one
// of its own.
void World::detach(Entity& entity) {
    if (entity.parent_) {
        entity.parent_->release(entity);
    } else if (Scene* scene = entity.scene()) {
        scene->removeRoot(entity);
    }
}

void World::destroyNow(Entity& entity) {
    life_.requestDestroy(entity);
    // Without this pointer `detach` could free the entity while it is in use. The end steps run
    // before it, so they still see the entity in its place in the hierarchy.
    auto keep = entity.shared_from_this();
    life_.end(entity);
    detach(entity);
}

void World::flushDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        auto entity = it->entity.lock();
        if (!entity) {
            it = timedDestroys_.erase(it);
        } else if (it->due <= time_.time + kDueSlack) {
            // Erased before `destroy`, which queues the entity in `pendingDestroys_`; the loop
            // below thus removes it in this same flush.
            it = timedDestroys_.erase(it);
            destroy(*entity);
        } else {
            ++it;
        }
    }
    // Destroy steps may ask for more destruction; bounded so a fault cannot hang the frame.
    for (int round = 0; round < 16 && (!pendingDestroys_.empty() || !pendingComponentDestroys_.empty()); ++round) {
        // Each round works on lists moved out of the members, so requests made by the end steps
        // gather in the emptied members and get the next round. Whatever is left after 16 rounds
        // waits for the next flush.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (const auto& c : components) life_.end(*c);
        auto entities = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (const auto& e : entities) destroyNow(*e);
    }
}

// ---------------------------------------------------------------- searches

std::vector<Entity*> World::roots() const {
    std::vector<Entity*> all;
    for (const auto& r : active_->roots()) all.push_back(r.get());
    for (const auto& r : persistent_->roots()) all.push_back(r.get());
    return all;
}

void World::forEachEntity(const std::function<void(Entity&)>& visit, bool includeInactive) const {
    // Visits a parent before its children, branch by branch. An entity that is dying, or inactive
    // when those are not wanted, hides its whole branch.
    std::function<void(Entity&)> walk = [&](Entity& e) {
        if (e.destroyRequested() || (!includeInactive && !e.activeInHierarchy())) return;
        visit(e);
        // A copy, so that the visitor may add or remove children of this entity during the walk.
        const auto children = e.children_;
        for (const auto& c : children) walk(*c);
    };
    for (Entity* root : roots()) walk(*root);
}

// Gives the first match in walking order; the walk goes on after it, but `found` is not
// overwritten. Inactive entities are not found.
Entity* World::findByName(std::string_view name) const {
    Entity* found = nullptr;
    forEachEntity([&](Entity& e) { if (!found && e.name() == name) found = &e; }, false);
    return found;
}

Entity* World::findByTag(std::string_view tag) const {
    Entity* found = nullptr;
    forEachEntity([&](Entity& e) { if (!found && e.tag() == tag) found = &e; }, false);
    return found;
}

std::vector<Entity*> World::findAllByTag(std::string_view tag) const {
    std::vector<Entity*> found;
    forEachEntity([&](Entity& e) { if (e.tag() == tag) found.push_back(&e); }, false);
    return found;
}

// Splits at the first slash: for "A/B/C" it looks for roots named "A" and asks them for "B/C".
// When one such root lacks the rest, the next with the same name is tried. Inactive roots count
// here, unlike in the searches by name and tag.
Entity* World::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Entity* root : roots()) {
        if (root->destroyRequested() || root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (Entity* found = root->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::click(std::string_view path) {
    if (clickHandler_) return clickHandler_->click(path);
    log_.warning("Click on '" + std::string(path) + "': no UI layer takes clicks");
}

// ---------------------------------------------------------------- scenes

std::optional<World::PendingLoad> World::resolveLoad(std::string_view name) {
    const auto index = buildList_.indexOf(name);
    if (!index) {
        log_.error("Scene '" + std::string(name) + "' is not in the build list; nothing is loaded");
        return std::nullopt;
    }
    return resolveLoad(*index);
}

// Copies what the load needs out of the list entry. An empty result has already been logged, so
// callers need not report it again.
std::optional<World::PendingLoad> World::resolveLoad(int buildIndex) {
    const BuildList::Entry* entry = buildList_.at(buildIndex);
    if (!entry) {
        log_.error("No scene at build position " + std::to_string(buildIndex) + "; nothing is loaded");
        return std::nullopt;
    }
    PendingLoad load;
    load.name = entry->name;
    load.buildIndex = buildIndex;
    load.file = options_.sceneFolder / entry->file;
    return load;
}

World::PendingLoad World::textLoad(std::string text, std::string name) {
    PendingLoad load;
    load.name = std::move(name);
    load.text = std::move(text);
    return load;
}

// Stores the request for `endFrame`, so the asking component is not torn down in the middle of its
// own step. The last valid request of a frame wins; an unknown name leaves an earlier one
// standing.
void World::loadScene(std::string_view name) {
    if (auto load = resolveLoad(name)) pendingLoad_ = std::move(load);
}

void World::loadScene(int buildIndex) {
    if (auto load = resolveLoad(buildIndex)) pendingLoad_ = std::move(load);
}

void World::reloadActiveScene() {
    // Loads by position, which a scene without a build entry lacks; the empty scene at the start
    // has -1, for example.
    if (active_->buildIndex() >= 0) return loadScene(active_->buildIndex());
    log_.error("The active scene has no build position; it cannot be reloaded");
}

void World::loadSceneText(std::string text, std::string name) { pendingLoad_ = textLoad(std::move(text), std::move(name)); }

std::shared_ptr<SceneLoad> World::loadSceneInBackground(std::string_view name) {
    return startInBackground(resolveLoad(name), name);
}

std::shared_ptr<SceneLoad> World::loadSceneInBackground(int buildIndex) {
    return startInBackground(resolveLoad(buildIndex), {});
}

std::shared_ptr<SceneLoad> World::startInBackground(std::optional<PendingLoad> load, std::string_view requested) {
    auto handle = std::make_shared<SceneLoad>();
    if (!load) {
        handle->name_ = std::string(requested);
        // The handle is finished from the start, so a caller that waits for the end of the load
        // does not wait forever.
        handle->failed_ = handle->done_ = true;
        return handle;
    }
    handle->name_ = load->name;
    handle->buildIndex_ = load->buildIndex;
    handle->file_ = std::move(load->file);
    // The caller and this list share the handle. The scene file is not read yet; that happens when
    // the load is performed.
    backgroundLoads_.push_back(handle);
    return handle;
}

// Progress follows real time, not reading: with a duration of 2 seconds, 1 second gives 0.45. It
// stops at 0.9 until the scene has really been swapped in. A duration of 0 makes the load ready at
// once.
void World::advanceBackgroundLoads() {
    for (auto& load : backgroundLoads_) {
        load->elapsed_ += time_.unscaledDelta;
        const double share = options_.backgroundLoadSeconds > 0 ? load->elapsed_ / options_.backgroundLoadSeconds : 1.0;
        load->progress_ = static_cast<float>(std::min(0.9, 0.9 * share));
        // A ready load waits while the caller withholds activation or another load is already
        // pending.
        if (share >= 1.0 && load->allowActivation && !pendingLoad_) {
            PendingLoad pending;
            pending.name = load->name_;
            pending.buildIndex = load->buildIndex_;
            pending.file = load->file_;
            pending.background = load;
            pendingLoad_ = std::move(pending);
        }
    }
}

std::unique_ptr<Scene> World::buildScene(const PendingLoad& load) {
    // A load that carries its text needs no file; its name then stands in for the file name in
    // messages.
    if (load.text) return buildScene(*load.text, load, load.name);
    const std::string fileName = load.file.string();
    const WholeFile read = readWholeFile(load.file);
    if (read.problem != FileProblem::None) {
        log_.error("Scene '" + load.name + "' not loaded: " +
                   (read.problem == FileProblem::Folder ? fileName + " is a folder, not a scene file" : "cannot read " + fileName));
        return nullptr;
    }
    return buildScene(read.text, load, fileName);
}

// The one place where a scene's text becomes entities; none (logged) when it cannot.
std::unique_ptr<Scene> World::buildScene(const std::string& text, const PendingLoad& load, const std::string& fileName) {
    // Faulty scene data ends here as a null scene; exceptions of other kinds pass on to the
    // caller.
    try {
        return SceneBuilder::build(*this, text, load.name, load.buildIndex, fileName, options_.sceneFolder);
    } catch (const SceneDataError& e) {
        log_.error("Scene '" + load.name + "' not loaded: " + e.what());
        return nullptr;
    }
}

bool World::performLoad(const PendingLoad& load) { return replaceActiveScene(buildScene(load)); }

// Swaps in a scene that is already built; null means its build failed, and the old scene keeps
// running. `announce` governs the log line alone, not what systems and listeners are told.
bool World::replaceActiveScene(std::unique_ptr<Scene> scene, bool announce) {
    if (!scene) return false;
    settings_->saveIfChanged();
    unloadActiveScene();
    active_ = std::move(scene);
    // The roots must know their scene before activation, since the steps run there may ask for it.
    // Systems hear of the scene after that, and listeners last.
    for (const auto& root : active_->roots()) root->scene_ = active_.get();
    life_.activate(active_->roots());
    for (auto& system : systems_) system->sceneLoaded(*active_);
    if (announce) log_.debug("Scene loaded: " + active_->name());
    for (const auto& listener : sceneListeners_) listener(*active_);
    return true;
}

void World::unloadActiveScene() {
    for (auto& system : systems_) system->sceneUnloading(*active_);
    // All roots are marked before the first one ends, so that end steps see the others as dying
    // too. The flush then handles what those steps asked to destroy. All this works on `*active_`
    // and so must come before the swap.
    life_.requestDestroy(active_->roots());
    life_.end(active_->roots());
    flushDestroys();
    life_.forgetEnded();
}

bool World::loadSceneNow(std::string_view name) {
    const auto load = resolveLoad(name);
    return load && performLoad(*load);
}

bool World::startAt(std::string_view name) {
    const BuildList::Entry* first = buildList_.at(0);
    if (!first) {
        log_.error("The build list names no scene; nothing is loaded");
        return false;
    }
    // Any other target is reached through the scene at position 0: with the list Menu, Level, a
    // start at Level loads Menu unannounced and then Level, which finds what Menu kept across
    // loads.
    if (name.empty() || name == first->name) return loadSceneNow(first->name);
    // Checked first, so that a wrong name leaves no services of the first scene behind.
    const auto target = resolveLoad(name);
    if (!target) return false;
    const auto start = resolveLoad(0);
    return start && replaceActiveScene(buildScene(*start), false) && performLoad(*target);
}

bool World::loadSceneTextNow(const std::string& text, const std::string& name) {
    // The text is read where it stands: a copy of a large file would cost as much as a part of its parse.
    PendingLoad load;
    load.name = name;
    // `load.text` stays unset, as the text goes straight to the overload that parses it.
    return replaceActiveScene(buildScene(text, load, name));
}

// ---------------------------------------------------------------- frame

void World::step(double realDelta) {
    if (shutDown_) return;
    realDelta = std::max(0.0, realDelta);
    ++time_.frame;
    time_.unscaledDelta = realDelta;
    // Half speed turns a real delta of 0.02 into a game delta of 0.01; `time` adds up the scaled
    // value and `realTime` the unscaled one.
    time_.delta = realDelta * time_.scale;
    time_.time += time_.delta;
    time_.realTime += realDelta;

    // Input comes first so that every step of this frame sees the same fresh state. First-frame
    // steps precede physics and `onFrame`, while delayed calls and routines follow `onFrame`.
    input_->beginFrame();
    if (inputSource_) inputSource_->applyUntil(time_.realTime, *input_, *this);
    mainThread_.drain();
    life_.runFirstFrameSteps();
    runPhysicsSteps();
    life_.runStepList(ComponentLife::FrameList, [](Component& c) { c.onFrame(); });
    runDelayedCalls();
    routines_.resumeDue({time_.frame, time_.time, time_.realTime});
    for (auto& system : systems_) system->frameStep();
    life_.runStepList(ComponentLife::AfterFrameList, [](Component& c) { c.onAfterFrame(); });
    for (auto& system : systems_) system->guiPass();
    endFrame();
}

// Cuts the frame into steps of fixed length and carries the rest over: with a step of 0.02, a
// delta of 0.05 gives two steps and leaves 0.01 for the next frame.
void World::runPhysicsSteps() {
    physicsAccumulator_ += time_.delta;
    const double frameDelta = time_.delta;
    int steps = 0;
    while (physicsAccumulator_ + kDueSlack >= time_.fixedDelta && time_.fixedDelta > 0) {
        physicsAccumulator_ -= time_.fixedDelta;
        // Steps past the limit still leave the accumulator: with a limit of 3 and 5 steps due, 3
        // run and 2 are dropped instead of burdening the next frame.
        if (steps++ >= options_.maxPhysicsStepsPerFrame) continue;  // drop what a slow frame cannot catch up
        // Components read the fixed step as their delta during physics; the frame's own value is
        // put back after the loop.
        time_.delta = time_.fixedDelta;
        life_.runStepList(ComponentLife::PhysicsList, [](Component& c) { c.onPhysicsStep(); });
        for (auto& system : systems_) system->physicsStep(time_.fixedDelta);
    }
    // The slack can start a step slightly too early and leave a tiny negative rest.
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
    time_.delta = frameDelta;
}

// Destruction comes first, so the systems end their frame without the destroyed entities.
// Background loads advance before the check for a pending load, so one that becomes ready is
// swapped in within this same frame.
void World::endFrame() {
    flushDestroys();
    for (auto& system : systems_) system->endOfFrame();
    life_.compactStepLists();
    advanceBackgroundLoads();
    if (pendingLoad_) {
        // Taken out and reset before loading, so a load requested by the new scene's own steps is
        // kept for the next frame.
        PendingLoad load = std::move(*pendingLoad_);
        pendingLoad_.reset();
        const bool loaded = performLoad(load);
        if (load.background) {
            std::erase(backgroundLoads_, load.background);
            // A failed load keeps the progress it had reached; `done_` together with `failed_`
            // tells the caller how it ended.
            load.background->progress_ = loaded ? 1.0f : load.background->progress_;
            load.background->failed_ = !loaded;
            load.background->done_ = true;
        }
        if (!load.background) {
            // A plain load replaces any background load still in flight.
            for (auto& other : backgroundLoads_) other->failed_ = other->done_ = true;
            backgroundLoads_.clear();
        }
        life_.compactStepLists();
    }
}

bool World::touchCovered(std::string_view what) {
    if (!covered_) return false;
    log_.warning(std::string(what) + ": a full-screen ad covers the app");
    return true;
}

// Sets the flag for one reason, but components are told only when `focused()` differs before and
// after, so a change that leaves it as it was stays silent.
void World::setAway(AwayReason reason, bool away) {
    const bool before = this->focused();
    (reason == AwayReason::PlayerLeft ? playerLeft_ : covered_) = away;
    const bool focused = this->focused();
    if (focused == before) return;
    // Collected first and held weakly, because a focus handler may destroy components or change
    // the tree. The live stage is checked again before the call for the same reason.
    std::vector<std::weak_ptr<Component>> live;
    forEachEntity([&](Entity& e) {
        for (const auto& c : e.components_)
            if (isLive(c->lifeStage())) live.push_back(c);
    }, false);
    for (const auto& weak : live)
        if (const auto c = weak.lock(); c && isLive(c->lifeStage())) c->onFocusChanged(focused);
    // Saved after the handlers, so that settings they changed on losing focus are included.
    if (!focused) settings_->save();
}

void World::shutdown() {
    if (shutDown_) return;
    // Set before anything else, so a second call returns at once, and `step` and `copyEntity`
    // refuse to work during and after the teardown.
    shutDown_ = true;
    settings_->save();
    // Both scenes are marked before either ends, so end steps in one see entities of the other as
    // dying too.
    life_.requestDestroy(active_->roots());
    life_.requestDestroy(persistent_->roots());
    life_.end(active_->roots());
    life_.end(persistent_->roots());
    flushDestroys();
    // Loops over a copy, since `detach` removes the root from the very list being read; the copied
    // pointers also keep the entities alive meanwhile.
    for (const auto& root : std::vector(active_->roots())) detach(*root);
    for (const auto& root : std::vector(persistent_->roots())) detach(*root);
    delayedCalls_.clear();
}

}  // namespace engine
