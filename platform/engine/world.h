#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/build_list.h"
#include "engine/component.h"
#include "engine/component_life.h"
#include "engine/entity.h"
#include "engine/input_source.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/type_registry.h"

namespace engine {

class SettingsStore;
class Device;
class Random;
class Input;

// The clocks of the running game.
struct Time {
    double delta = 0;          // scaled seconds of this frame (the fixed step inside physics steps)
    double unscaledDelta = 0;  // real seconds of this frame
    double scale = 1;          // global time scale
    double time = 0;           // scaled seconds since start
    double realTime = 0;       // real seconds since start
    double fixedDelta = 0.02;  // scaled seconds of one physics step
    std::uint64_t frame = 0;   // frames begun since start
};

// A layer of the engine that takes part in the frame: physics, navigation,
// presentation. Each hook is called at its point of the frame order.
class System {
public:
    virtual ~System() = default;
    virtual void physicsStep(double fixedDelta) {}
    virtual void frameStep() {}
    virtual void guiPass() {}
    virtual void sceneLoaded(Scene& scene) {}
    virtual void sceneUnloading(Scene& scene) {}
    virtual void endOfFrame() {}
    // An entity's own active flag was switched and that changed whether it is
    // active in its hierarchy; called once, for that entity, right before its
    // enable or disable steps run (not for its children, not for scene loads).
    virtual void entityActiveChanged(Entity& entity, bool active) {}
};

// The progress of a scene that loads in the background.
class SceneLoad {
public:
    // 0 to 0.9 while loading, 0.9 once loaded and held, 1 once active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class World;
    std::string name_;
    int buildIndex_ = -1;
    std::filesystem::path file_;
    double elapsed_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

struct WorldOptions {
    std::filesystem::path sceneFolder;   // holds build.json and the scene files; empty: no build list
    std::filesystem::path dataFolder;    // settings file and other saved files; empty: the user's data folder
    std::uint32_t seed = 1;
    bool echoLog = true;                 // log lines also go to standard error
    double fixedStep = 0.02;
    double backgroundLoadSeconds = 0.5;  // real seconds a background scene load takes to reach 0.9
    int maxPhysicsStepsPerFrame = 8;
};

// The running game: the loaded scene and the persistent entities, the frame
// loop, the clocks and the platform services. Everything here runs on the main
// thread; other threads hand work over through mainThread().
class World : public ClickSink {
public:
    explicit World(WorldOptions options = {});
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }
    TypeRegistry& types() { return types_; }
    const TypeRegistry& types() const { return types_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    const Time& time() const { return time_; }
    void setTimeScale(double scale);
    double timeScale() const { return time_.scale; }
    Input& input() { return *input_; }
    SettingsStore& settings() { return *settings_; }
    Device& device() { return *device_; }
    Random& random() { return *random_; }
    const BuildList& buildList() const { return buildList_; }
    void setBuildList(BuildList list) { buildList_ = std::move(list); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setInputSource(std::unique_ptr<InputSource> source);

    template <class S>
    S& addSystem(std::unique_ptr<S> system);
    template <class S>
    S* system() const;

    // Entities made at run time belong to the active scene (or under `parent`).
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // A copy of `original` and its children as a new root of the active scene,
    // placed at the given world pose (its scale is the original's local scale
    // in the scene data). The copy is built again from the scene data the
    // original was loaded from, not from its run-time state: the same names,
    // tags, layers, active flags, children and components with their scene
    // fields; references inside the copied tree point to the copies, others
    // to the same entities as the original's. Its steps then run as for a
    // loaded entity: creation and enable now (when its own active flag is set),
    // the first-frame step before its first frame; rigid bodies and colliders
    // join the physics world in their enable step. A template kept switched
    // on under a switched-off holder stays idle in the scene while its copies
    // run. Returns none, with a logged error, for an entity made in code (it
    // has no scene data) or one whose data no longer reads.
    Entity* copyEntity(const Entity& original, const Vec3& position, const Quat& rotation);
    // Destruction takes effect at the end of the frame; handles read empty at once.
    void destroy(Entity& entity);
    void destroy(Entity& entity, double delaySeconds);
    void destroy(Component& component);
    // Moves a root entity (or the root of its hierarchy) to the persistent set.
    void keepAcrossLoads(Entity& entity);

    template <class T>
    T* findFirst(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;
    Entity* findByName(std::string_view name) const;
    Entity* findByTag(std::string_view tag) const;
    std::vector<Entity*> findAllByTag(std::string_view tag) const;
    // "Root/Child/Leaf" from a root of the active scene or the persistent set.
    Entity* findPath(std::string_view path) const;
    // Hands a click on the UI object at `path` to the click handler, which
    // presses whatever a finger at that object's place on screen would reach.
    // Without a handler (no UI layer) the click is logged and goes nowhere.
    void click(std::string_view path) override;
    // The UI layer installs its hit-test click here; the handler is not owned
    // and must live as long as the world (a system of it does). None: no clicks.
    void setClickHandler(ClickSink* handler) { clickHandler_ = handler; }

    // Scene loads take effect at the end of the frame; code after the request
    // still runs; of two requests in one frame the later wins.
    void loadScene(std::string_view name);
    // Whether the build list holds a scene of this name, i.e. whether
    // loadScene(name) will load something.
    bool hasScene(std::string_view name) const { return buildList_.indexOf(name).has_value(); }
    void loadScene(int buildIndex);
    void reloadActiveScene();
    void loadSceneText(std::string text, std::string name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(int buildIndex);
    // Loads at once, outside the frame: for start-up and tests. Returns false
    // (and logs) when the scene could not be loaded.
    bool loadSceneNow(std::string_view name);
    bool loadSceneTextNow(const std::string& text, const std::string& name);
    // Starts the app at the scene `name` of the build list as if the way there
    // had been played: the first scene of the build list loads first, so that
    // what it keeps across loads (the app's long-lived services) is in place,
    // and `name` replaces it at once, before any frame. The first scene's own
    // components are created and ended without reaching their first frame, and
    // it passes without a "Scene loaded" line. Empty or the first scene's name:
    // the first scene alone. False (and logged) when either does not load; an
    // unknown name loads nothing at all.
    bool startAt(std::string_view name);
    const Scene* activeScene() const { return active_.get(); }
    const Scene& persistentScene() const { return *persistent_; }
    void onSceneLoaded(std::function<void(const Scene&)> listener) { sceneListeners_.push_back(std::move(listener)); }

    // One frame of `realDelta` seconds.
    void step(double realDelta);
    // The app's focus. It has it while the player is in the app and nothing of
    // the platform covers it (a full-screen ad, a page an ad opened). Each
    // change of the whole reaches every live component's onFocusChanged, at
    // once and in scene order; losing it saves the settings. The input
    // script's focus action arrives in the frame's input step, the services'
    // covers in its main-thread step.
    enum class AwayReason { PlayerLeft, Covered };
    void setAway(AwayReason reason, bool away);
    // The player leaves the app (false) or comes back (true).
    void setFocus(bool focused) { setAway(AwayReason::PlayerLeft, !focused); }
    void playerFocus(bool inTheApp) override { setFocus(inTheApp); }
    bool focused() const { return !playerLeft_ && !covered_; }
    // Something of the platform (a full-screen ad) lies over the whole app:
    // touches of the screen reach it, not the game.
    bool covered() const { return covered_; }
    // True, with the warning "<what>: a full-screen ad covers the app", when a
    // touch named `what` (a scripted click) would land on the ad.
    bool touchCovered(std::string_view what);
    // Quits: saves the settings and ends every component (disable and destroy steps).
    void shutdown();
    bool quitRequested() const;

    // For layers that run steps of their own (the immediate-mode GUI pass).
    template <class F>
    void forEachGuiComponent(F&& visit);
    // Every entity of the active scene and the persistent set, depth-first.
    void forEachEntity(const std::function<void(Entity&)>& visit, bool includeInactive = true) const;

    // Used by Component and Entity.
    ComponentLife& life() { return life_; }
    void setEntityActive(Entity& entity, bool active);
    void reparent(Entity& entity, Entity* parent, bool keepWorldPose);
    RoutineId startRoutine(Component& owner, Routine routine);
    RoutineScheduler& routines() { return routines_; }
    void callLater(Component& target, std::string_view method, double seconds);
    void cancelCalls(const Component& target, std::string_view method);
    bool hasPendingCall(const Component& target, std::string_view method) const;

private:
    struct DelayedCall {
        std::weak_ptr<Component> target;
        const MethodInfo* method;
        double due;
        std::uint64_t order;
        std::uint64_t filedFrame;
    };
    struct TimedDestroy {
        std::weak_ptr<Entity> entity;
        double due;
    };
    struct PendingLoad {
        std::string name;
        int buildIndex = -1;
        std::filesystem::path file;
        std::optional<std::string> text;
        std::shared_ptr<SceneLoad> background;
    };
    void runPhysicsSteps();
    void runDelayedCalls();
    void endFrame();
    void flushDestroys();
    void destroyNow(Entity& entity);
    void detach(Entity& entity);

    std::optional<PendingLoad> resolveLoad(std::string_view name);
    std::optional<PendingLoad> resolveLoad(int buildIndex);
    static PendingLoad textLoad(std::string text, std::string name);
    std::shared_ptr<SceneLoad> startInBackground(std::optional<PendingLoad> load, std::string_view requested);
    void advanceBackgroundLoads();
    std::unique_ptr<Scene> buildScene(const PendingLoad& load);
    std::unique_ptr<Scene> buildScene(const std::string& text, const PendingLoad& load, const std::string& fileName);
    bool performLoad(const PendingLoad& load);
    bool replaceActiveScene(std::unique_ptr<Scene> scene, bool announce = true);
    void unloadActiveScene();
    std::vector<Entity*> roots() const;

    WorldOptions options_;
    Log log_;
    TypeRegistry types_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    Time time_;
    BuildList buildList_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<InputSource> inputSource_;
    ClickSink* clickHandler_ = nullptr;  // not owned: the UI layer, a system of this world
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Random> random_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<std::type_index> systemTypes_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    ComponentLife life_;
    std::vector<std::shared_ptr<Entity>> pendingDestroys_;
    std::vector<std::shared_ptr<Component>> pendingComponentDestroys_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<DelayedCall> delayedCalls_;
    std::uint64_t nextCallOrder_ = 1;  // request order of delayed calls
    double physicsAccumulator_ = 0;
    std::optional<PendingLoad> pendingLoad_;
    std::vector<std::shared_ptr<SceneLoad>> backgroundLoads_;
    std::vector<std::function<void(const Scene&)>> sceneListeners_;
    bool playerLeft_ = false;
    bool covered_ = false;
    bool shutDown_ = false;
};

template <class S>
S& World::addSystem(std::unique_ptr<S> system) {
    S& added = *system;
    systemTypes_.emplace_back(typeid(S));
    systems_.push_back(std::move(system));
    return added;
}

template <class S>
S* World::system() const {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systemTypes_[i] == std::type_index(typeid(S))) return static_cast<S*>(systems_[i].get());
    return nullptr;
}

template <class T>
T* World::findFirst(bool includeInactive) const {
    for (Entity* root : roots()) {
        if (T* found = root->componentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findAll(bool includeInactive) const {
    std::vector<T*> found;
    for (Entity* root : roots())
        for (T* c : root->componentsInChildren<T>(includeInactive)) found.push_back(c);
    return found;
}

template <class F>
void World::forEachGuiComponent(F&& visit) {
    life_.runStepList(ComponentLife::GuiList, visit);
}

}  // namespace engine
