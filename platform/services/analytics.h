#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::services {

using ParameterValue = std::variant<std::string, std::int64_t, double>;

// One named parameter of an analytics event; an event's parameters keep their order.
struct EventParameter {
    std::string name;
    ParameterValue value;

    bool operator==(const EventParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<EventParameter> parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

// Whether the analytics service can run on this device.
enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired, Unavailable };
std::string_view statusName(DependencyStatus status);
std::optional<DependencyStatus> statusFromName(std::string_view name);

// How a dependency check ended: with an error (the check itself failed), or with a status.
struct DependencyCheckResult {
    std::optional<std::string> error;
    DependencyStatus status = DependencyStatus::Unavailable;
};

// The analytics service: a dependency check whose continuation runs on the
// service's worker thread (not the main thread; the continuation hands over
// whatever must run there), a collection switch, the default app, and events
// with or without parameters. `logEvent` may be called from any thread and
// throws ServiceError when the service fails to take the event.
class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void checkDependencies(std::function<void(const DependencyCheckResult&)> then,
                                   std::weak_ptr<const void> owner) = 0;
    virtual void setCollectionEnabled(bool enabled) = 0;
    // Obtains the default app instance, creating it on first use.
    virtual void ensureDefaultApp() = 0;
    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::vector<EventParameter> parameters) = 0;
};

}  // namespace engine::services
