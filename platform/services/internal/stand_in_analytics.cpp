#include "services/internal/stand_in_analytics.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "services/service_error.h"

namespace engine::services {

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool isValidAnalyticsName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    return std::all_of(name.begin(), name.end(), isNameChar);
}

std::shared_ptr<StandInAnalytics> StandInAnalytics::create(ServiceEnvironment environment,
                                                           AnalyticsControls controls,
                                                           std::filesystem::path reportFile, UnitNames units) {
    return std::make_shared<StandInAnalytics>(Passkey{}, std::move(environment), std::move(controls),
                                              std::move(reportFile), std::move(units));
}

StandInAnalytics::StandInAnalytics(Passkey, ServiceEnvironment environment, AnalyticsControls controls,
                                   std::filesystem::path reportFile, UnitNames units)
    : environment_(std::move(environment)),
      units_(std::move(units)),
      file_(std::move(reportFile), environment_.log),
      checks_(std::move(controls.checks)),
      eventFailure_(std::move(controls.eventFailure)) {}

void StandInAnalytics::warn(const std::string& text) const {
    if (environment_.log) environment_.log->warning("services: analytics: " + text);
}

void StandInAnalytics::checkDependencies(std::function<void(const DependencyCheckResult&)> then,
                                         std::weak_ptr<const void> owner) {
    DependencyCheckOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        ++checkRequests_;
        outcome = checks_.take();
    }
    const DependencyCheckResult result{outcome.error, outcome.status};
    environment_.scheduler->after(outcome.delay, [delivery = environment_.delivery, then = std::move(then),
                                                  owner = std::move(owner), result] {
        delivery.deliver(owner, [then, result] {
            if (then) then(result);
        });
    });
}

void StandInAnalytics::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collecting_ = enabled;
}

void StandInAnalytics::ensureDefaultApp() {
    std::lock_guard lock(mutex_);
    defaultApp_ = true;
}

void StandInAnalytics::logEvent(std::string_view name) { logEvent(name, {}); }

void StandInAnalytics::logEvent(std::string_view name, std::vector<EventParameter> parameters) {
    {
        std::lock_guard lock(mutex_);
        if (eventFailure_) throw ServiceError(*eventFailure_);
    }
    const bool namesValid = isValidAnalyticsName(name) &&
                            std::all_of(parameters.begin(), parameters.end(),
                                        [](const EventParameter& p) { return isValidAnalyticsName(p.name); });
    AnalyticsEvent event{std::string(name), std::move(parameters)};
    bool keep = false;
    {
        std::lock_guard lock(mutex_);
        keep = collecting_ && namesValid;
        if (keep)
            events_.push_back(event);
        else
            ++dropped_;
    }
    if (!namesValid) warn("event \"" + event.name + "\" dropped: a name is not valid");
    if (keep) file_.append(lineFor(event));
}

nlohmann::json StandInAnalytics::lineFor(const AnalyticsEvent& event) const {
    nlohmann::json parameters = nlohmann::json::array();
    for (const auto& parameter : event.parameters) {
        nlohmann::json entry{{"name", parameter.name}};
        if (const auto* text = std::get_if<std::string>(&parameter.value)) {
            const auto unit = units_.find(*text);
            entry["string"] = unit ? "unit:" + *unit : *text;
        } else if (const auto* whole = std::get_if<std::int64_t>(&parameter.value)) {
            entry["int"] = *whole;
        } else {
            entry["double"] = std::get<double>(parameter.value);
        }
        parameters.push_back(std::move(entry));
    }
    return nlohmann::json{{"at", inSeconds(environment_.scheduler->now())},
                          {"event", event.name},
                          {"parameters", std::move(parameters)}};
}

void StandInAnalytics::setCheck(DependencyCheckOutcome outcome) {
    std::lock_guard lock(mutex_);
    checks_.standing = std::move(outcome);
}

void StandInAnalytics::queueCheck(DependencyCheckOutcome outcome) {
    std::lock_guard lock(mutex_);
    checks_.queued.push_back(std::move(outcome));
}

void StandInAnalytics::setEventFailure(std::optional<std::string> message) {
    std::lock_guard lock(mutex_);
    eventFailure_ = std::move(message);
}

std::vector<AnalyticsEvent> StandInAnalytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t StandInAnalytics::eventCount(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

std::size_t StandInAnalytics::droppedEvents() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool StandInAnalytics::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collecting_;
}

bool StandInAnalytics::defaultAppCreated() const {
    std::lock_guard lock(mutex_);
    return defaultApp_;
}

int StandInAnalytics::dependencyChecks() const {
    std::lock_guard lock(mutex_);
    return checkRequests_;
}

}  // namespace engine::services
