#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/internal/handler_list.h"
#include "services/remote_config.h"
#include "services/remote_controls.h"
#include "services/internal/service_environment.h"

namespace engine::services {

// The remote configuration service on this machine. The server is a set of
// values (the embedded default or a JSON file); each fetch ends after the next
// scripted outcome's delay: on success the configuration in force becomes the
// server's values at that moment less the missing keys (origin remote); on a
// reported failure the configuration in force stays (origin cached after an
// earlier success, else default). Before the first success nothing is in force,
// so every getter returns its fallback.
//
// Reading a value as a type: bool from true/false, the numbers 0 and 1, or the
// texts true/false/1/0/yes/no/on/off (any case); double from any number or a
// numeric text; long from a whole number (or a numeric text); string from a
// text, or any scalar in its JSON form. A value that does not read as the type
// gives the fallback and a warning naming the key.
class StandInRemoteConfig final : public RemoteConfig, public std::enable_shared_from_this<StandInRemoteConfig> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static std::shared_ptr<StandInRemoteConfig> create(ServiceEnvironment environment, RemoteControls controls);
    StandInRemoteConfig(Passkey, ServiceEnvironment environment, RemoteControls controls);

    void addFetchCompletedHandler(std::function<void(const FetchResponse&)> handler,
                                  std::weak_ptr<const void> owner) override;
    void fetch(const UserAttributes& user, const AppAttributes& app) override;

    bool hasKey(std::string_view key) const override;
    bool getBool(std::string_view key, bool fallback) const override;
    double getDouble(std::string_view key, double fallback) const override;
    std::int64_t getLong(std::string_view key, std::int64_t fallback) const override;
    std::string getString(std::string_view key, std::string fallback) const override;

    // Controls and observations for tests and the runner.
    void setServer(RemoteServer server);
    void setServerValue(const std::string& key, const nlohmann::json& value);
    void setMissingKeys(std::vector<std::string> keys);
    void setFetch(FetchOutcome outcome);
    void queueFetch(FetchOutcome outcome);
    int fetchRequests() const;
    std::optional<UserAttributes> lastUserAttributes() const;
    std::optional<AppAttributes> lastAppAttributes() const;
    std::size_t fetchHandlers() const { return handlers_.liveCount(); }

private:
    void complete(const FetchOutcome& outcome);
    std::optional<nlohmann::json> valueOf(std::string_view key) const;
    void warnUnreadable(std::string_view key, std::string_view type) const;

    ServiceEnvironment environment_;
    HandlerList<FetchResponse> handlers_;

    mutable std::mutex mutex_;
    Scripted<FetchOutcome> fetches_;
    RemoteServer server_;
    std::vector<std::string> missingKeys_;
    RemoteServer inForce_;
    bool fetchedOnce_ = false;
    int fetchRequests_ = 0;
    std::optional<UserAttributes> lastUser_;
    std::optional<AppAttributes> lastApp_;
};

}  // namespace engine::services
