#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "services/analytics.h"
#include "services/analytics_controls.h"
#include "services/internal/json_lines_file.h"
#include "services/internal/service_environment.h"
#include "services/unit_names.h"

namespace engine::services {

// The analytics service on this machine. A dependency check ends after the
// next scripted delay with its error or status; the continuation goes through
// the environment's delivery (give it none to keep it on the worker thread, as
// the real service does). Events with a valid name (a letter, then letters,
// digits or underscores, at most 40 in all; parameter names the same) are kept
// in memory and appended to the report file as JSON lines while collection is
// on (the default); others are dropped with a warning. In the file, a text
// value that is a known ad unit identifier is written as "unit:<name>".
class StandInAnalytics final : public Analytics, public std::enable_shared_from_this<StandInAnalytics> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInAnalytics> create(ServiceEnvironment environment, AnalyticsControls controls,
                                                    std::filesystem::path reportFile, UnitNames units);
    StandInAnalytics(Passkey, ServiceEnvironment environment, AnalyticsControls controls,
                     std::filesystem::path reportFile, UnitNames units);

    void checkDependencies(std::function<void(const DependencyCheckResult&)> then,
                           std::weak_ptr<const void> owner) override;
    void setCollectionEnabled(bool enabled) override;
    void ensureDefaultApp() override;
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::vector<EventParameter> parameters) override;

    // Controls and observations for tests and the runner.
    void setCheck(DependencyCheckOutcome outcome);
    void queueCheck(DependencyCheckOutcome outcome);
    void setEventFailure(std::optional<std::string> message);

    std::vector<AnalyticsEvent> events() const;
    std::size_t eventCount(std::string_view name) const;
    std::size_t droppedEvents() const;
    bool collectionEnabled() const;
    bool defaultAppCreated() const;
    int dependencyChecks() const;
    const std::filesystem::path& reportFile() const { return file_.path(); }

private:
    void warn(const std::string& text) const;
    nlohmann::json lineFor(const AnalyticsEvent& event) const;

    ServiceEnvironment environment_;
    UnitNames units_;
    JsonLinesFile file_;

    mutable std::mutex mutex_;
    Scripted<DependencyCheckOutcome> checks_;
    std::optional<std::string> eventFailure_;
    std::vector<AnalyticsEvent> events_;
    std::size_t dropped_ = 0;
    bool collecting_ = true;
    bool defaultApp_ = false;
    int checkRequests_ = 0;
};

// A letter, then letters, digits or underscores; 1 to 40 characters.
bool isValidAnalyticsName(std::string_view name);

}  // namespace engine::services
