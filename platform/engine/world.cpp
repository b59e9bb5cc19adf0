#include "world.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/input_script.h"
#include "engine/random.h"
#include "engine/required_fields.h"
#include "engine/scene_builder.h"
#include "engine/settings_store.h"

namespace engine {

namespace {
constexpr double kDueSlack = 1e-9;

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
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
      persistent_(std::make_unique<Scene>("(persistent)", -1, true)) {
    log_.setEchoToStderr(options_.echoLog);
    time_.fixedDelta = options_.fixedStep;
    if (!options_.sceneFolder.empty()) {
        const auto listFile = options_.sceneFolder / "build.json";
        if (std::filesystem::exists(listFile)) buildList_ = BuildList::fromFile(listFile);
    }
}

World::~World() { shutdown(); }

void World::setTimeScale(double scale) { time_.scale = std::max(0.0, scale); }

void World::setInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }

bool World::quitRequested() const { return device_->quitRequested(); }

// ---------------------------------------------------------------- entities

Entity& World::createEntity(std::string name, Entity* parent) {
    auto entity = std::make_shared<Entity>(*this, std::move(name));
    Entity& made = *entity;
    if (parent) {
        parent->adopt(std::move(entity));
    } else {
        active_->addRoot(std::move(entity));
    }
    return made;
}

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
    copy->transform().setLocalPosition(position);
    copy->transform().setLocalRotation(rotation);
    Entity& made = *copy;
    active_->addRoot(std::move(copy));
    activate(made);
    return &made;
}

Component* World::attachComponent(Entity& entity, std::shared_ptr<Component> component, const ComponentType& type) {
    component->entity_ = &entity;
    component->type_ = &type;
    component->steps_ = type.steps;
    component->order_ = nextOrder_++;
    Component* attached = entity.attach(std::move(component));
    if (entity.activeInHierarchy() && !entity.destroyRequested()) {
        attached->created_ = true;
        reportUnsetRequiredFields(*attached);
        attached->onCreate();
        if (attached->enabled_ && !attached->destroyRequested_ && entity.activeInHierarchy() && !attached->live_)
            enableComponent(*attached);
    }
    return attached;
}

void World::activate(Entity& entity) {
    if (entity.destroyRequested() || !entity.activeInHierarchy()) return;
    // Steps may add components or children; walk over copies.
    const auto components = entity.components_;
    for (const auto& c : components) {
        if (entity.destroyRequested() || !entity.activeInHierarchy()) return;
        if (c->destroyRequested_) continue;
        if (c->order_ == 0) c->order_ = nextOrder_++;
        if (!c->created_) {
            c->created_ = true;
            reportUnsetRequiredFields(*c);
            c->onCreate();
        }
        if (entity.destroyRequested() || !entity.activeInHierarchy()) return;
        if (c->enabled_ && !c->live_ && !c->destroyRequested_) enableComponent(*c);
    }
    const auto children = entity.children_;
    for (const auto& child : children)
        if (child->parent_ == &entity) activate(*child);
}

void World::deactivate(Entity& entity) {
    const auto components = entity.components_;
    for (const auto& c : components) {
        if (c->live_) disableComponent(*c);
        routines_.stopAll(*c);
    }
    const auto children = entity.children_;
    for (const auto& child : children)
        if (child->activeSelf_) deactivate(*child);
}

void World::setEntityActive(Entity& entity, bool active) {
    if (entity.activeSelf_ == active) return;
    const bool wasActive = entity.activeInHierarchy();
    entity.activeSelf_ = active;
    const bool isActive = entity.activeInHierarchy();
    if (wasActive != isActive)
        for (auto& system : systems_) system->entityActiveChanged(entity, isActive);
    if (wasActive && !isActive) {
        deactivate(entity);
    } else if (!wasActive && isActive) {
        activate(entity);
    }
}

void World::reparent(Entity& entity, Entity* parent, bool keepWorldPose) {
    for (Entity* p = parent; p; p = p->parent_)
        if (p == &entity) {
            log_.error("'" + entity.path() + "' cannot become a child of itself or of its own children");
            return;
        }
    if (entity.parent_ == parent) return;
    const bool wasActive = entity.activeInHierarchy();
    const Vec3 position = entity.transform().position();
    const Quat rotation = entity.transform().rotation();
    const Vec3 scale = entity.transform().lossyScale();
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
        Scene* target = entity.scene_ ? entity.scene_ : active_.get();
        entity.parent_ = nullptr;
        target->addRoot(std::move(held));
    }
    if (keepWorldPose) {
        entity.transform().setPosition(position);
        entity.transform().setRotation(rotation);
        const Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3(1);
        entity.transform().setLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
    }
    const bool isActive = entity.activeInHierarchy();
    if (wasActive && !isActive) {
        // The entity already hangs under its new, inactive parent: run the
        // disable steps as if it were still active.
        deactivate(entity);
    } else if (!wasActive && isActive) {
        activate(entity);
    }
}

void World::keepAcrossLoads(Entity& entity) {
    Entity* root = &entity;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get()) return;
    Scene* from = root->scene();
    if (!from) return;
    std::shared_ptr<Entity> held = from->removeRoot(*root);
    if (held) persistent_->addRoot(std::move(held));
}

// ---------------------------------------------------------------- components

void World::setComponentEnabled(Component& component, bool enabled) {
    component.enabled_ = enabled;
    if (!component.created_ || component.destroyRequested_ || !component.entity().activeInHierarchy()) return;
    if (enabled && !component.live_)
        enableComponent(component);
    else if (!enabled && component.live_)
        disableComponent(component);
}

void World::enableComponent(Component& component) {
    component.live_ = true;
    component.onEnable();
    if (!component.live_ || component.destroyRequested_) return;
    if (component.started_) {
        addToStepLists(component);
    } else if (!component.awaitingFirstFrame_) {
        component.awaitingFirstFrame_ = true;
        firstFrameQueue_.push_back(component.weak_from_this());
    }
}

void World::disableComponent(Component& component) {
    component.live_ = false;
    removeFromStepLists(component);
    component.onDisable();
}

void World::addToStepLists(Component& component) {
    const bool wanted[StepListCount] = {component.steps_.frame, component.steps_.afterFrame,
                                        component.steps_.physicsStep, component.steps_.gui};
    for (int list = 0; list < StepListCount; ++list) {
        if (!wanted[list] || component.slots_[list] != SIZE_MAX) continue;
        component.slots_[list] = stepLists_[list].size();
        stepLists_[list].push_back(&component);
    }
}

void World::removeFromStepLists(Component& component) {
    for (int list = 0; list < StepListCount; ++list) {
        std::size_t& slot = component.slots_[list];
        if (slot == SIZE_MAX) continue;
        stepLists_[list][slot] = nullptr;
        slot = SIZE_MAX;
        stepListsDirty_ = true;
    }
}

void World::compactStepLists() {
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

RoutineId World::startRoutine(Component& owner, Routine routine) {
    if (!owner.entity().activeInHierarchy() || owner.destroyRequested_) {
        log_.warning("A routine of '" + owner.describe() + "' was not started: its entity is switched off");
        return {};
    }
    return routines_.start(owner, std::move(routine), {time_.frame, time_.time, time_.realTime});
}

// ---------------------------------------------------------------- delayed calls

void World::callLater(Component& target, std::string_view method, double seconds) {
    const MethodInfo* info = target.type().method(method);
    if (!info || info->arg != ArgKind::None) {
        log_.error("'" + target.describe() + "' has no method '" + std::string(method) + "' without arguments to call later");
        return;
    }
    delayedCalls_.push_back({target.weak_from_this(), info, time_.time + std::max(0.0, seconds), nextOrder_++, time_.frame});
}

void World::cancelCalls(const Component& target, std::string_view method) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        const auto locked = call.target.lock();
        return !locked || (locked.get() == &target && (method.empty() || call.method->name == method));
    });
}

bool World::hasPendingCall(const Component& target, std::string_view method) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        const auto locked = call.target.lock();
        return locked.get() == &target && !locked->destroyRequested_ && (method.empty() || call.method->name == method);
    });
}

void World::runDelayedCalls() {
    std::vector<DelayedCall> due;
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        if (call.filedFrame >= time_.frame || call.due > time_.time + kDueSlack) return false;
        due.push_back(call);
        return true;
    });
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const DelayedCall& call : due) {
        const auto target = call.target.lock();
        if (target && !target->destroyRequested_) call.method->call(*target, MethodArg{});
    }
}

// ---------------------------------------------------------------- destruction

void World::destroy(Entity& entity) {
    if (entity.destroyRequested_) return;
    markDestroyed(entity);
    pendingDestroys_.push_back(entity.shared_from_this());
}

void World::destroy(Entity& entity, double delaySeconds) {
    if (delaySeconds <= 0) return destroy(entity);
    timedDestroys_.push_back({entity.weak_from_this(), time_.time + delaySeconds});
}

void World::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    removeFromStepLists(component);
    pendingComponentDestroys_.push_back(component.shared_from_this());
}

void World::markDestroyed(Entity& entity) {
    entity.destroyRequested_ = true;
    for (const auto& c : entity.components_) {
        c->destroyRequested_ = true;
        removeFromStepLists(*c);
    }
    for (const auto& child : entity.children_) markDestroyed(*child);
}

void World::endComponents(Entity& entity) {
    const auto components = entity.components_;
    for (const auto& c : components)
        if (c->live_) disableComponent(*c);
    for (const auto& child : entity.children_) endComponents(*child);
    for (const auto& c : components) {
        routines_.stopAll(*c);
        c->destroyRequested_ = true;
        if (c->created_) c->onDestroy();
        routines_.stopAll(*c);
    }
}

void World::detach(Entity& entity) {
    if (entity.parent_) {
        entity.parent_->release(entity);
    } else if (Scene* scene = entity.scene()) {
        scene->removeRoot(entity);
    }
}

void World::destroyNow(Entity& entity) {
    markDestroyed(entity);
    auto keep = entity.shared_from_this();
    endComponents(entity);
    detach(entity);
}

void World::flushDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        auto entity = it->entity.lock();
        if (!entity) {
            it = timedDestroys_.erase(it);
        } else if (it->due <= time_.time + kDueSlack) {
            it = timedDestroys_.erase(it);
            destroy(*entity);
        } else {
            ++it;
        }
    }
    // Destroy steps may ask for more destruction; bounded so a fault cannot hang the frame.
    for (int round = 0; round < 16 && (!pendingDestroys_.empty() || !pendingComponentDestroys_.empty()); ++round) {
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (const auto& c : components) {
            if (c->live_) disableComponent(*c);
            routines_.stopAll(*c);
            if (c->created_) c->onDestroy();
            routines_.stopAll(*c);
            auto& list = c->entity().components_;
            std::erase(list, c);
        }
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
    std::function<void(Entity&)> walk = [&](Entity& e) {
        if (e.destroyRequested() || (!includeInactive && !e.activeInHierarchy())) return;
        visit(e);
        const auto children = e.children_;
        for (const auto& c : children) walk(*c);
    };
    for (Entity* root : roots()) walk(*root);
}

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

void World::loadScene(std::string_view name) {
    if (auto load = resolveLoad(name)) pendingLoad_ = std::move(load);
}

void World::loadScene(int buildIndex) {
    if (auto load = resolveLoad(buildIndex)) pendingLoad_ = std::move(load);
}

void World::reloadActiveScene() {
    if (active_->buildIndex() >= 0) return loadScene(active_->buildIndex());
    log_.error("The active scene has no build position; it cannot be reloaded");
}

void World::loadSceneText(std::string text, std::string name) {
    PendingLoad load;
    load.name = std::move(name);
    load.text = std::move(text);
    pendingLoad_ = std::move(load);
}

std::shared_ptr<SceneLoad> World::loadSceneInBackground(std::string_view name) {
    auto handle = std::make_shared<SceneLoad>();
    handle->name_ = std::string(name);
    const auto index = buildList_.indexOf(name);
    if (!index) {
        log_.error("Scene '" + std::string(name) + "' is not in the build list; nothing is loaded");
        handle->failed_ = handle->done_ = true;
        return handle;
    }
    return loadSceneInBackground(*index);
}

std::shared_ptr<SceneLoad> World::loadSceneInBackground(int buildIndex) {
    auto handle = std::make_shared<SceneLoad>();
    const BuildList::Entry* entry = buildList_.at(buildIndex);
    if (!entry) {
        log_.error("No scene at build position " + std::to_string(buildIndex) + "; nothing is loaded");
        handle->failed_ = handle->done_ = true;
        return handle;
    }
    handle->name_ = entry->name;
    handle->file_ = options_.sceneFolder / entry->file;
    backgroundLoads_.push_back(handle);
    return handle;
}

void World::advanceBackgroundLoads() {
    for (auto& load : backgroundLoads_) {
        load->elapsed_ += time_.unscaledDelta;
        const double share = options_.backgroundLoadSeconds > 0 ? load->elapsed_ / options_.backgroundLoadSeconds : 1.0;
        load->progress_ = static_cast<float>(std::min(0.9, 0.9 * share));
        if (share >= 1.0 && load->allowActivation && !pendingLoad_) {
            PendingLoad pending;
            pending.name = load->name_;
            pending.buildIndex = buildList_.indexOf(load->name_).value_or(-1);
            pending.file = load->file_;
            pending.background = load;
            pendingLoad_ = std::move(pending);
        }
    }
}

bool World::performLoad(const PendingLoad& load) {
    std::string text;
    const std::string fileName = load.text ? load.name : load.file.string();
    if (load.text) {
        text = *load.text;
    } else if (auto read = readWholeFile(load.file)) {
        text = std::move(*read);
    } else {
        log_.error("Scene '" + load.name + "' not loaded: cannot read " + fileName);
        return false;
    }
    std::unique_ptr<Scene> scene;
    try {
        scene = SceneBuilder::build(*this, text, load.name, load.buildIndex, fileName, options_.sceneFolder);
    } catch (const SceneDataError& e) {
        log_.error("Scene '" + load.name + "' not loaded: " + e.what());
        return false;
    }
    settings_->save();
    unloadActiveScene();
    active_ = std::move(scene);
    for (const auto& root : active_->roots()) root->scene_ = active_.get();
    for (const auto& root : std::vector(active_->roots())) activate(*root);
    for (auto& system : systems_) system->sceneLoaded(*active_);
    log_.debug("Scene loaded: " + active_->name());
    for (const auto& listener : sceneListeners_) listener(*active_);
    return true;
}

void World::unloadActiveScene() {
    for (auto& system : systems_) system->sceneUnloading(*active_);
    const auto roots = active_->roots();
    for (const auto& root : roots) markDestroyed(*root);
    for (const auto& root : roots) endComponents(*root);
    flushDestroys();
}

bool World::loadSceneNow(std::string_view name) {
    const auto load = resolveLoad(name);
    return load && performLoad(*load);
}

bool World::loadSceneTextNow(const std::string& text, const std::string& name) {
    PendingLoad load;
    load.name = name;
    load.text = text;
    return performLoad(load);
}

// ---------------------------------------------------------------- frame

void World::step(double realDelta) {
    if (shutDown_) return;
    realDelta = std::max(0.0, realDelta);
    ++time_.frame;
    time_.unscaledDelta = realDelta;
    time_.delta = realDelta * time_.scale;
    time_.time += time_.delta;
    time_.realTime += realDelta;

    input_->beginFrame();
    if (inputSource_) inputSource_->applyUntil(time_.realTime, *input_, *this);
    mainThread_.drain();
    runFirstFrameSteps();
    runPhysicsSteps();
    runStepList(FrameList, [](Component& c) { c.onFrame(); });
    runDelayedCalls();
    routines_.resumeDue({time_.frame, time_.time, time_.realTime});
    for (auto& system : systems_) system->frameStep();
    runStepList(AfterFrameList, [](Component& c) { c.onAfterFrame(); });
    for (auto& system : systems_) system->guiPass();
    endFrame();
}

void World::runFirstFrameSteps() {
    auto queue = std::move(firstFrameQueue_);
    firstFrameQueue_.clear();
    std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) {
        const auto la = a.lock();
        const auto lb = b.lock();
        return (la ? la->order_ : 0) < (lb ? lb->order_ : 0);
    });
    for (const auto& weak : queue) {
        const auto c = weak.lock();
        if (!c || !c->awaitingFirstFrame_) continue;
        c->awaitingFirstFrame_ = false;
        if (!c->live_ || c->destroyRequested_) continue;
        c->started_ = true;
        c->onFirstFrame();
        if (c->live_ && !c->destroyRequested_) addToStepLists(*c);
    }
}

void World::runPhysicsSteps() {
    physicsAccumulator_ += time_.delta;
    const double frameDelta = time_.delta;
    int steps = 0;
    while (physicsAccumulator_ + kDueSlack >= time_.fixedDelta && time_.fixedDelta > 0) {
        physicsAccumulator_ -= time_.fixedDelta;
        if (steps++ >= options_.maxPhysicsStepsPerFrame) continue;  // drop what a slow frame cannot catch up
        time_.delta = time_.fixedDelta;
        runStepList(PhysicsList, [](Component& c) { c.onPhysicsStep(); });
        for (auto& system : systems_) system->physicsStep(time_.fixedDelta);
    }
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
    time_.delta = frameDelta;
}

void World::endFrame() {
    flushDestroys();
    for (auto& system : systems_) system->endOfFrame();
    compactStepLists();
    advanceBackgroundLoads();
    if (pendingLoad_) {
        PendingLoad load = std::move(*pendingLoad_);
        pendingLoad_.reset();
        const bool loaded = performLoad(load);
        if (load.background) {
            std::erase(backgroundLoads_, load.background);
            load.background->progress_ = loaded ? 1.0f : load.background->progress_;
            load.background->failed_ = !loaded;
            load.background->done_ = true;
        }
        if (!load.background) {
            // A plain load replaces any background load still in flight.
            for (auto& other : backgroundLoads_) other->failed_ = other->done_ = true;
            backgroundLoads_.clear();
        }
        compactStepLists();
    }
}

void World::setFocus(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    std::vector<std::weak_ptr<Component>> live;
    forEachEntity([&](Entity& e) {
        for (const auto& c : e.components_)
            if (c->live_) live.push_back(c);
    }, false);
    for (const auto& weak : live)
        if (const auto c = weak.lock(); c && c->live_) c->onFocusChanged(focused);
    if (!focused) settings_->save();
}

void World::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    settings_->save();
    for (const auto& root : active_->roots()) markDestroyed(*root);
    for (const auto& root : persistent_->roots()) markDestroyed(*root);
    for (const auto& root : std::vector(active_->roots())) endComponents(*root);
    for (const auto& root : std::vector(persistent_->roots())) endComponents(*root);
    flushDestroys();
    for (const auto& root : std::vector(active_->roots())) detach(*root);
    for (const auto& root : std::vector(persistent_->roots())) detach(*root);
    delayedCalls_.clear();
}

}  // namespace engine
