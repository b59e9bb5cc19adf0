/*
 * Builds and edits the table of remote values. Text is parsed as one flat JSON object, each field
 * is checked to be a scalar, and the fields are stored in file order. Loading from a file and
 * loading the embedded text both go through fromJson, so they share its checks and differ in the
 * name put into errors. Later edits through set repeat the scalar check, which keeps nested values
 * and null out of values_ on that path too.
 */
#include "services/remote_server.h"

#include <fstream>
#include <sstream>

#include "engine/json_limits.h"
#include "services/internal/config_reader.h"
#include "services/services_config_error.h"

namespace engine::services {

namespace {

// The remote switches at the values the game ships with.
constexpr std::string_view kEmbeddedServer = R"({
  "IsTestAds": false,
  "IsShowAllAds": true,
  "IsShowOppenAppAds": true,
  "IsShow_MaxAppOpenAds": false,
  "IsShow_AdmobAppOpenAds": true,
  "IsShowBannerAds": true,
  "IsShowMediumBannerAds": true,
  "IsShowInterstitialAds": true,
  "IsShowAdtext": true,
  "IsShow_FirstAppOpen": true,
  "IsShow_AppOpenOnFocus": true,
  "IsShow_AdmobAppOpenOnFocus": true,
  "IsShow_AppOpenOnClick": true,
  "IsShow_MaxAppOpenOnAdmobInter": true,
  "MainMenuAds_One": true,
  "MainMenuAds_Two": true,
  "MainMenuAds_three": true,
  "MainMenuAds_four": true,
  "IsShowAdMobMenuAds_One": true,
  "IsShowAdMobMenuAds_Two": false,
  "IsShowAdMobMenuAds_Three": true,
  "IsShowAdMobMenuAds_Four": true,
  "IsExitAds": true,
  "IsPauesAds": true,
  "IsFailAds": true,
  "IsCompleteAds": true,
  "IsGamePlayAds": true,
  "IsOtherAds": true,
  "GamePlayAdTime": 60.0,
  "AppOnenAdTime": 0.0,
  "AppOnenAdCounter": 2,
  "RequiredAdsToRemoveAds": 2,
  "AdmobAppOpen": true,
  "AdmobBanner": true
}
)";

// Null fails this test along with arrays and objects, so a key without a value has to be left out
// or erased rather than set to null.
bool isScalar(const nlohmann::json& value) {
    return value.is_boolean() || value.is_number() || value.is_string();
}

}  // namespace

RemoteServer RemoteServer::fromJson(std::string_view text, const std::string& nameForErrors) {
    const nlohmann::ordered_json parsed = parseOrderedConfigText(text, nameForErrors);
    if (!parsed.is_object())
        throw ServicesConfigError(nameForErrors + ": expected an object of keys to values at the top");
    // Filled locally, so a field that throws halfway discards the whole result and the caller gets
    // no partial table.
    RemoteServer server;
    for (const auto& [key, value] : parsed.items()) {
        if (!isScalar(value))
            throw ServicesConfigError(nameForErrors + ": field \"" + quoteText(key) +
                                      "\": expected true, false, a number or a text, got " + quoteJson(value));
        server.values_[key] = value;
    }
    return server;
}

RemoteServer RemoteServer::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw ServicesConfigError(path.string() + ": cannot open the remote server file");
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str(), path.string());
}

RemoteServer RemoteServer::embeddedDefault() { return fromJson(kEmbeddedServer, "embedded remote server"); }

std::string_view RemoteServer::embeddedDefaultText() { return kEmbeddedServer; }

void RemoteServer::set(const std::string& key, const nlohmann::json& value) {
    if (!isScalar(value))
        throw ServicesConfigError("remote server: field \"" + quoteText(key) + "\": expected a scalar, got " + quoteJson(value));
    // Overwriting a known key keeps its place in the order; a new key goes to the end.
    values_[key] = value;
}

void RemoteServer::erase(const std::string& key) { values_.erase(key); }

std::optional<nlohmann::json> RemoteServer::find(std::string_view key) const {
    const auto found = values_.find(std::string(key));
    if (found == values_.end()) return std::nullopt;
    // Converts from the ordered JSON type to the plain one; a scalar has no key order to lose. The
    // caller gets a copy that later edits don't reach.
    return nlohmann::json(*found);
}

std::vector<std::string> RemoteServer::keys() const {
    std::vector<std::string> result;
    for (const auto& [key, value] : values_.items()) result.push_back(key);
    return result;
}

}  // namespace engine::services
