/*
 * Turns scripted fetch outcomes into a configuration that typed getters read. A fetch records its
 * attributes and takes the next outcome, and after that outcome's delay a successful completion
 * copies the server's values into the set in force, then notifies the handlers. Getters look only
 * at the set in force, so changes made to the server stay unseen until a later completion
 * succeeds. One mutex guards the script, both value sets and the recorded attributes, while
 * conversion, warnings and notification run outside it.
 */
#include "services/internal/stand_in_remote_config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/log.h"

namespace engine::services {

namespace {

std::string lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The whole text has to match a listed word after lowering: "YES" gives true, while " yes" with
// its leading space gives nothing.
std::optional<bool> boolFromText(const std::string& text) {
    constexpr std::array<std::string_view, 4> yes{"true", "1", "yes", "on"};
    constexpr std::array<std::string_view, 4> no{"false", "0", "no", "off"};
    const std::string word = lowered(text);
    if (std::find(yes.begin(), yes.end(), word) != yes.end()) return true;
    if (std::find(no.begin(), no.end(), word) != no.end()) return false;
    return std::nullopt;
}

std::optional<double> doubleFromText(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring the parse to stop at the end refuses "12px", which stops at the p, and empty text
    // fails with an error. The finite check is needed because from_chars accepts "inf" and "nan".
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> readBool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        // Integers and floats share this comparison, so 1 and 1.0 are both true. Any other number,
        // such as 2, is unreadable instead of counting as true.
        const double number = value.get<double>();
        if (number == 0.0) return false;
        if (number == 1.0) return true;
        return std::nullopt;
    }
    if (value.is_string()) return boolFromText(value.get<std::string>());
    return std::nullopt;
}

std::optional<double> readDouble(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return doubleFromText(value.get<std::string>());
    return std::nullopt;
}

// JSON integers are taken directly; floats and texts go through double and must have no fraction.
// So 3.0 and "3" give 3, while 2.5 gives nothing.
std::optional<std::int64_t> readLong(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    std::optional<double> number;
    if (value.is_number_float()) number = value.get<double>();
    if (value.is_string()) number = doubleFromText(value.get<std::string>());
    if (!number || std::trunc(*number) != *number) return std::nullopt;
    // Casting a double beyond the range of int64 is undefined. The bound lies just under the
    // type's maximum of about 9.22e18, and it also stops infinity, which passes the fraction test.
    if (std::abs(*number) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

// Text is returned bare because dump() would wrap it in quotes. Other values take their JSON form,
// so the number 5 becomes "5" and true becomes "true".
std::string readString(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace

std::shared_ptr<StandInRemoteConfig> StandInRemoteConfig::create(ServiceEnvironment environment,
                                                                 RemoteControls controls) {
    return std::make_shared<StandInRemoteConfig>(Passkey{}, std::move(environment), std::move(controls));
}

StandInRemoteConfig::StandInRemoteConfig(Passkey, ServiceEnvironment environment, RemoteControls controls)
    : environment_(std::move(environment)),
      fetches_(std::move(controls.fetches)),
      server_(std::move(controls.server)),
      missingKeys_(std::move(controls.missingKeys)) {}

void StandInRemoteConfig::addFetchCompletedHandler(std::function<void(const FetchResponse&)> handler,
                                                   std::weak_ptr<const void> owner) {
    handlers_.add(std::move(handler), std::move(owner));
}

// The outcome is taken at the request, so overlapping fetches each keep their own and may complete
// in a different order if their delays differ.
void StandInRemoteConfig::fetch(const UserAttributes& user, const AppAttributes& app) {
    FetchOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        ++fetchRequests_;
        lastUser_ = user;
        lastApp_ = app;
        outcome = fetches_.take();
    }
    // The job holds only a weak pointer, so a pending fetch doesn't keep the service alive and
    // does nothing once it is gone. This relies on the object being owned by a shared_ptr, as
    // create() arranges.
    environment_.scheduler->after(outcome.delay, [weak = weak_from_this(), outcome] {
        if (const auto self = weak.lock()) self->complete(outcome);
    });
}

void StandInRemoteConfig::complete(const FetchOutcome& outcome) {
    FetchResponse response;
    {
        std::lock_guard lock(mutex_);
        if (outcome.fails) {
            // An unreported failure ends here: no handler hears of it and the values in force stay
            // as they were.
            if (!outcome.reportsFailure) return;
            response = FetchResponse{FetchStatus::Failed, fetchedOnce_ ? ConfigOrigin::Cached : ConfigOrigin::Default,
                                     outcome.error};
        } else {
            // The set is rebuilt from the server on each success, so a key left out by an earlier
            // fetch returns once it is no longer listed as missing.
            inForce_ = server_;
            for (const auto& key : missingKeys_) inForce_.erase(key);
            fetchedOnce_ = true;
            response = FetchResponse{FetchStatus::Succeeded, ConfigOrigin::Remote, {}};
        }
    }
    // Raised after the lock is released, since a handler run from here that calls a getter would
    // otherwise lock the same non-recursive mutex twice.
    handlers_.raise(environment_.delivery, response);
}

// Returns a copy, so callers can convert the value without the lock even if a completion replaces
// the set meanwhile.
std::optional<nlohmann::json> StandInRemoteConfig::valueOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return inForce_.find(key);
}

void StandInRemoteConfig::warnUnreadable(std::string_view key, std::string_view type) const {
    if (environment_.log)
        environment_.log->warning("services: remote config: key \"" + std::string(key) + "\" does not read as " +
                                  std::string(type) + "; the fallback is used");
}

bool StandInRemoteConfig::hasKey(std::string_view key) const { return valueOf(key).has_value(); }

// An absent key gives the fallback silently; only a value that is present but unreadable is warned
// about. getDouble and getLong follow the same pattern.
bool StandInRemoteConfig::getBool(std::string_view key, bool fallback) const {
    const auto value = valueOf(key);
    if (!value) return fallback;
    const auto read = readBool(*value);
    if (!read) warnUnreadable(key, "a bool");
    return read.value_or(fallback);
}

double StandInRemoteConfig::getDouble(std::string_view key, double fallback) const {
    const auto value = valueOf(key);
    if (!value) return fallback;
    const auto read = readDouble(*value);
    if (!read) warnUnreadable(key, "a number");
    return read.value_or(fallback);
}

std::int64_t StandInRemoteConfig::getLong(std::string_view key, std::int64_t fallback) const {
    const auto value = valueOf(key);
    if (!value) return fallback;
    const auto read = readLong(*value);
    if (!read) warnUnreadable(key, "a whole number");
    return read.value_or(fallback);
}

// No warning path is needed, since readString has a result for every JSON value.
std::string StandInRemoteConfig::getString(std::string_view key, std::string fallback) const {
    const auto value = valueOf(key);
    return value ? readString(*value) : fallback;
}

void StandInRemoteConfig::setServer(RemoteServer server) {
    std::lock_guard lock(mutex_);
    server_ = std::move(server);
}

void StandInRemoteConfig::setServerValue(const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    server_.set(key, value);
}

void StandInRemoteConfig::setMissingKeys(std::vector<std::string> keys) {
    std::lock_guard lock(mutex_);
    missingKeys_ = std::move(keys);
}

// Affects only fetches requested from now on; those already waiting carry their own copy of the
// outcome.
void StandInRemoteConfig::setFetch(FetchOutcome outcome) {
    std::lock_guard lock(mutex_);
    fetches_.standing = std::move(outcome);
}

void StandInRemoteConfig::queueFetch(FetchOutcome outcome) {
    std::lock_guard lock(mutex_);
    fetches_.queued.push_back(std::move(outcome));
}

int StandInRemoteConfig::fetchRequests() const {
    std::lock_guard lock(mutex_);
    return fetchRequests_;
}

std::optional<UserAttributes> StandInRemoteConfig::lastUserAttributes() const {
    std::lock_guard lock(mutex_);
    return lastUser_;
}

std::optional<AppAttributes> StandInRemoteConfig::lastAppAttributes() const {
    std::lock_guard lock(mutex_);
    return lastApp_;
}

}  // namespace engine::services
