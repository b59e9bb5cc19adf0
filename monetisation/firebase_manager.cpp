/*
 * Gates analytics events behind a dependency check that runs asynchronously and repeats on error.
 * The first frame starts a delayed routine, the routine starts the check, and the check's callback
 * stores the status that LogEvent tests. That callback runs on the service's worker thread, so the
 * status is atomic and the retry goes through the main-thread queue. The registered instance stays
 * across loads, so a status once reached outlives a scene change.
 */
#include "monetisation/firebase_manager.h"

#include <exception>
#include <memory>

#include "engine/entity.h"
#include "engine/main_thread_queue.h"
#include "engine/world.h"
#include "services/services.h"
#include "services/services_system.h"

namespace {

std::shared_ptr<engine::services::Analytics> analyticsOf(const engine::World& world) {
    engine::services::Services* services = engine::services::servicesOf(world);
    return services ? services->analytics : nullptr;
}

}  // namespace

void FirebaseManager::describe(engine::TypeBuilder<FirebaseManager>& type) {
    // The retry in CheckEnded asks for FireBaseInitilization by this string, so both spellings
    // have to change together.
    type.method("FireBaseInitilization", &FirebaseManager::FireBaseInitilization)
        .method("LogEvent", &FirebaseManager::LogEvent);
}

// ---- life -------------------------------------------------------------------

void FirebaseManager::onCreate() {
    if (instance && instance.get() != this) {
        world().destroy(entity());
        return;
    }
    instance = this;
    world().keepAcrossLoads(entity());
}

void FirebaseManager::onFirstFrame() {
    // A duplicate marked for destruction in onCreate can still reach its first frame; leaving here
    // keeps it from starting a second check.
    if (destroyRequested()) return;
    startRoutine(StartAfterDelay());
}

engine::Routine FirebaseManager::StartAfterDelay() {
    co_await engine::waitRealSeconds(kStartDelay);
    FireBaseInitilization();
}

// ---- the dependency check ---------------------------------------------------------

void FirebaseManager::FireBaseInitilization() {
    const std::shared_ptr<engine::services::Analytics> analytics = analyticsOf(world());
    if (!analytics) return;
    // The check holds this manager weakly: a check that ends after the
    // manager is gone is dropped by the service. What the continuation needs
    // is taken here, on the main thread.
    engine::MainThreadQueue* mainThread = &world().mainThread();
    analytics->checkDependencies(
        [this, analytics, mainThread](const engine::services::DependencyCheckResult& result) {
            // The captured shared pointer keeps the analytics object alive for as long as
            // CheckEnded uses the reference.
            CheckEnded(result, *analytics, *mainThread);
        },
        lifetime());
}

void FirebaseManager::CheckEnded(const engine::services::DependencyCheckResult& result,
                                 engine::services::Analytics& analytics, engine::MainThreadQueue& mainThread) {
    // Step 1: an error retries 3 s of game time later, from the main thread.
    if (result.error) {
        DebugLog("Firebase initialization failed: " + *result.error);
        // The manager may be destroyed before the queue runs this, so the lambda tests the owner
        // token first and touches the raw pointer only if it has not expired.
        mainThread.post([owner = lifetime(), self = this] {
            if (!owner.expired()) self->callLater("FireBaseInitilization", kRetryDelay);
        });
        return;
    }
    // Steps 2 to 4: the status; only Available switches collection on.
    dependencyStatus_.store(result.status);
    if (result.status != DependencyStatus::Available) {
        DebugLog("Could not resolve all Firebase dependencies: " + std::string(engine::services::statusName(result.status)));
        return;
    }
    analytics.setCollectionEnabled(true);
    analytics.ensureDefaultApp();
}

// ---- events ---------------------------------------------------------------------------

void FirebaseManager::LogEvent(const std::string& name) {
    // Events sent before a check has reported Available are dropped, not queued for later.
    if (dependencyStatus() != DependencyStatus::Available) return;
    const std::shared_ptr<engine::services::Analytics> analytics = analyticsOf(world());
    if (!analytics) return;
    try {
        analytics->logEvent(name);
    } catch (const std::exception& error) {
        DebugLog(std::string("Fire Base: Error converting Log Event : ") + error.what());
    }
}

void FirebaseManager::DebugLog(const std::string& Name) const {}
