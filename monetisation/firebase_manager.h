#pragma once

#include <atomic>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "services/analytics.h"

namespace engine {
class MainThreadQueue;
}
// The lasting analytics service of the app. One second of real time after it
// starts it runs the analytics dependency check; when the dependencies are
// available it switches collection on and opens LogEvent. A check that ends
// with an error runs again 3 s of game time later, as often as it fails; an
// unavailable status is final for the run. A second copy in a later scene
// destroys its own object.
class FirebaseManager : public engine::Component {
public:
    using DependencyStatus = engine::services::DependencyStatus;

    static inline engine::Ref<FirebaseManager> instance;

    static void describe(engine::TypeBuilder<FirebaseManager>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Starts the dependency check; its end arrives on the service's worker thread.
    void FireBaseInitilization();
    // Sends the event `name` without parameters while the dependencies are
    // available; otherwise nothing. An error of the service is noted silently.
    void LogEvent(const std::string& name);
    // The manager's notes; they stay silent.
    void DebugLog(const std::string& Name) const;

    // The result of the last check that ended without an error; Unavailable
    // before the first. Written by the worker thread, read on the main thread.
    DependencyStatus dependencyStatus() const { return dependencyStatus_.load(); }

private:
    static constexpr double kStartDelay = 1.0;  // seconds of real time
    static constexpr double kRetryDelay = 3.0;  // seconds of game time

    engine::Routine StartAfterDelay();
    // The check's continuation, on the worker thread: writes only the status
    // word, calls the service it was given and hands the retry to the main thread.
    void CheckEnded(const engine::services::DependencyCheckResult& result, engine::services::Analytics& analytics,
                    engine::MainThreadQueue& mainThread);

    std::atomic<DependencyStatus> dependencyStatus_{DependencyStatus::Unavailable};
};
