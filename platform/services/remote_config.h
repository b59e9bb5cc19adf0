#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/ordered_text_map.h"

namespace engine::services {

// The attribute records a fetch carries.
struct UserAttributes {
    OrderedTextMap values;
};
struct AppAttributes {
    OrderedTextMap values;
};

enum class FetchStatus { Succeeded, Failed };
// Where the values in force after a completion come from.
enum class ConfigOrigin { Remote, Cached, Default };
std::string_view originName(ConfigOrigin origin);

struct FetchResponse {
    FetchStatus status = FetchStatus::Succeeded;
    ConfigOrigin origin = ConfigOrigin::Remote;
    std::string error;  // why the fetch failed
};

// The remote configuration service: a fetch with attribute records, a
// fetch-completed event (raised on the service's thread and handed on by the
// service's delivery, to every handler in registration order), and typed getters
// over the configuration in force that return the fallback when the key is
// absent or its value cannot be read as the type asked for. Getters may be
// called from any thread.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    virtual void addFetchCompletedHandler(std::function<void(const FetchResponse&)> handler,
                                          std::weak_ptr<const void> owner) = 0;
    virtual void fetch(const UserAttributes& user, const AppAttributes& app) = 0;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual bool getBool(std::string_view key, bool fallback) const = 0;
    virtual double getDouble(std::string_view key, double fallback) const = 0;
    virtual std::int64_t getLong(std::string_view key, std::int64_t fallback) const = 0;
    virtual std::string getString(std::string_view key, std::string fallback) const = 0;

    float getFloat(std::string_view key, float fallback) const;
    // The fallback also when the value lies outside the range of int.
    int getInt(std::string_view key, int fallback) const;
};

}  // namespace engine::services
