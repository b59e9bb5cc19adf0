#include "services/services_config.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "services/internal/config_reader.h"
#include "services/services_config_error.h"

namespace engine::services {

namespace {

// The runner's configuration when it is given none: test ads of both networks
// fill about a second after each request and close a few seconds after they
// open; every service works.
constexpr std::string_view kEmbeddedConfig = R"({
  "account": {
    "mediationSdkKey": "PLACEHOLDER_MEDIATION_SDK_KEY",
    "mediationUnits": {
      "banner": "00000000000000a1",
      "banner2": "00000000000000a2",
      "mediumRectangle": "00000000000000a3",
      "interstitial": "00000000000000a4",
      "rewarded": "00000000000000a5",
      "appOpen": "00000000000000a6"
    },
    "directUnits": {
      "appId": "placeholder-direct-app",
      "banner": "placeholder-direct-banner",
      "interstitial": "placeholder-direct-interstitial",
      "appOpen": "placeholder-direct-app-open"
    }
  },
  "mediation": {
    "start": { "delaySeconds": 0.5, "reports": true },
    "formats": {
      "banner":           { "load": { "fills": true, "delaySeconds": 1.0 },
                            "show": { "revenue": 0.0002, "network": "Stand-in Exchange" } },
      "medium_rectangle": { "load": { "fills": true, "delaySeconds": 1.0 },
                            "show": { "revenue": 0.0005, "network": "Stand-in Exchange" } },
      "interstitial":     { "load": { "fills": true, "delaySeconds": 1.0 },
                            "show": { "displays": true, "closeAfterSeconds": 3.0, "revenue": 0.004,
                                      "network": "Stand-in Exchange" } },
      "rewarded":         { "load": { "fills": true, "delaySeconds": 1.0 },
                            "show": { "displays": true, "closeAfterSeconds": 5.0, "rewardCount": 1,
                                      "revenue": 0.01, "network": "Stand-in Exchange" } },
      "app_open":         { "load": { "fills": true, "delaySeconds": 1.0 },
                            "show": { "displays": true, "closeAfterSeconds": 3.0, "revenue": 0.003,
                                      "network": "Stand-in Exchange" } }
    }
  },
  "direct": {
    "start": { "delaySeconds": 0.3, "reports": true },
    "adapters": {
      "standin.ads.MobileAds": { "ready": true, "description": "Ready" }
    },
    "formats": {
      "banner":       { "load": { "fills": true, "delaySeconds": 1.0 },
                        "show": { "revenue": 0.0002, "currency": "USD" } },
      "interstitial": { "load": { "fills": true, "delaySeconds": 1.0 },
                        "show": { "displays": true, "closeAfterSeconds": 3.0, "revenue": 0.004, "currency": "USD" } },
      "app_open":     { "load": { "fills": true, "delaySeconds": 1.0 },
                        "show": { "displays": true, "closeAfterSeconds": 3.0, "revenue": 0.003, "currency": "USD" } }
    }
  },
  "analytics": {
    "dependencyCheck": { "delaySeconds": 0.2, "status": "available", "error": null },
    "eventFailure": null
  },
  "attribution": {
    "recordFailure": null
  },
  "remoteConfig": {
    "serverFile": null,
    "coreStart": { "delaySeconds": 0.1, "fails": false },
    "fetch": { "delaySeconds": 0.5, "fails": false, "reportsFailure": true },
    "missingKeys": []
  },
  "android": {
    "runtimeAvailable": true,
    "failures": {}
  }
}
)";

// ---- one reader per kind of outcome -----------------------------------------

void readLoad(const ConfigReader& in, LoadOutcome& out) {
    // This list and the reads below must stay in step: a key added to just one of them is either
    // refused or silently ignored.
    in.allowOnly({"fills", "delaySeconds", "errorCode", "errorMessage"});
    in.boolean("fills", out.fills);
    in.seconds("delaySeconds", out.delay);
    in.integer("errorCode", out.errorCode, -1000000, 1000000);
    in.text("errorMessage", out.errorMessage);
}

// Overwrites out first and then checks the result, so "EUR" passes while "usd" and "US" fail. The
// range test accepts plain capitals and does not depend on the locale.
void readCurrency(const ConfigReader& in, std::string& out) {
    in.text("currency", out);
    const bool threeLetters =
        out.size() == 3 && std::all_of(out.begin(), out.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!threeLetters) in.fail("currency", "a three-letter currency code such as \"USD\"");
}

void readShow(const ConfigReader& in, ShowOutcome& out) {
    in.allowOnly({"displays", "errorCode", "errorMessage", "closeAfterSeconds", "rewardCount", "clickAfterSeconds",
                  "revenue", "currency", "network"});
    in.boolean("displays", out.displays);
    in.integer("errorCode", out.errorCode, -1000000, 1000000);
    in.text("errorMessage", out.errorMessage);
    in.seconds("closeAfterSeconds", out.closeAfter);
    in.integer("rewardCount", out.rewardCount, 0, 100);
    in.optionalSeconds("clickAfterSeconds", out.clickAfter);
    in.number("revenue", out.revenue, 0.0);
    // The form is checked for a currency the text supplies; without the key, the default in out
    // stands unexamined.
    if (in.has("currency")) readCurrency(in, out.currency);
    in.text("network", out.network);
}

void readStart(const ConfigReader& in, StartOutcome& out) {
    in.allowOnly({"delaySeconds", "reports"});
    in.seconds("delaySeconds", out.delay);
    in.boolean("reports", out.reports);
}

void readCoreStart(const ConfigReader& in, CoreStartOutcome& out) {
    in.allowOnly({"delaySeconds", "fails", "error", "reports"});
    // Seconds in the text become milliseconds in the outcome: 0.1 gives a delay of 100.
    in.seconds("delaySeconds", out.delay);
    in.boolean("fails", out.fails);
    in.text("error", out.error);
    in.boolean("reports", out.reports);
}

void readFetch(const ConfigReader& in, FetchOutcome& out) {
    in.allowOnly({"delaySeconds", "fails", "error", "reportsFailure"});
    in.seconds("delaySeconds", out.delay);
    in.boolean("fails", out.fails);
    in.text("error", out.error);
    // Read even when fails is false, because queued entries inherit it. With fetch
    // {"reportsFailure": false} and fetches [{"fails": true}], the first fetch fails without a
    // report although its own entry doesn't say so.
    in.boolean("reportsFailure", out.reportsFailure);
}

void readCheck(const ConfigReader& in, DependencyCheckOutcome& out) {
    in.allowOnly({"delaySeconds", "status", "error"});
    in.seconds("delaySeconds", out.delay);
    // Starts from the name of the status already in out, so a section without the key parses back
    // to the same status.
    std::string status(statusName(out.status));
    in.text("status", status);
    const auto parsed = statusFromName(status);
    // fail has to throw here: the next line reads parsed without another check.
    if (!parsed) in.fail("status", "one of available, missing, disabled, update_required, unavailable");
    out.status = *parsed;
    in.optionalText("error", out.error);
}

// The standing outcome from `single`, then the queued ones from `sequence`,
// each starting from the standing one.
template <class Outcome, class Reader>
void readScripted(const ConfigReader& in, std::string_view single, std::string_view sequence,
                  Scripted<Outcome>& out, Reader read) {
    // The standing outcome must be read first, since queued entries copy it. With coreStart
    // {"delaySeconds": 0.2} and coreStarts [{"fails": true}, {}], the first start fails after 200
    // ms, the second succeeds after 200 ms, and later ones repeat the standing success.
    if (in.has(single)) read(in.object(single), out.standing);
    if (!in.has(sequence)) return;
    // A list replaces the queue instead of adding to it; an empty list leaves just the standing
    // outcome.
    out.queued.clear();
    for (const auto& item : in.objects(sequence)) {
        // Copied from the standing outcome, not from the previous entry, so a change in one entry
        // doesn't carry into the next.
        Outcome next = out.standing;
        read(item, next);
        out.queued.push_back(std::move(next));
    }
}

// The allowed list limits the formats per network: "rewarded" in the direct section is refused
// even though the name itself is known. A format the text leaves out keeps its script in table.
void readFormats(const ConfigReader& in, std::initializer_list<AdFormat> allowed, AdScriptTable& table) {
    for (const auto& [name, format] : in.namedObjects("formats")) {
        const auto parsed = formatFromName(name);
        if (!parsed || std::find(allowed.begin(), allowed.end(), *parsed) == allowed.end()) {
            std::string list;
            for (const AdFormat a : allowed) list += (list.empty() ? "" : ", ") + std::string(formatName(a));
            format.failHere("unknown ad format (known: " + list + ")");
        }
        format.allowOnly({"load", "loads", "show", "shows"});
        FormatScript& script = table.at(indexOf(*parsed));
        readScripted(format, "load", "loads", script.loads, readLoad);
        readScripted(format, "show", "shows", script.shows, readShow);
    }
}

// ---- sections --------------------------------------------------------------

void readAccount(const ConfigReader& in, AdAccountSettings& out) {
    in.allowOnly({"mediationSdkKey", "mediationUnits", "directUnits"});
    in.text("mediationSdkKey", out.mediationSdkKey);
    // A group given in part changes just the units it names; the others keep their defaults.
    if (in.has("mediationUnits")) {
        const ConfigReader units = in.object("mediationUnits");
        units.allowOnly({"banner", "banner2", "mediumRectangle", "interstitial", "rewarded", "appOpen"});
        units.text("banner", out.mediation.banner);
        units.text("banner2", out.mediation.banner2);
        units.text("mediumRectangle", out.mediation.mediumRectangle);
        units.text("interstitial", out.mediation.interstitial);
        units.text("rewarded", out.mediation.rewarded);
        units.text("appOpen", out.mediation.appOpen);
    }
    if (in.has("directUnits")) {
        const ConfigReader units = in.object("directUnits");
        units.allowOnly({"appId", "banner", "interstitial", "appOpen"});
        units.text("appId", out.direct.appId);
        units.text("banner", out.direct.banner);
        units.text("interstitial", out.direct.interstitial);
        units.text("appOpen", out.direct.appOpen);
    }
}

void readMediation(const ConfigReader& in, MediationControls& out) {
    in.allowOnly({"start", "starts", "formats"});
    readScripted(in, "start", "starts", out.starts, readStart);
    // A format added to the enumeration has to be added here too before mediation accepts it.
    readFormats(in,
                {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded,
                 AdFormat::AppOpen},
                out.formats);
}

void readDirect(const ConfigReader& in, DirectControls& out) {
    in.allowOnly({"start", "starts", "adapters", "formats"});
    readScripted(in, "start", "starts", out.starts, readStart);
    if (in.has("adapters")) {
        // Naming adapters replaces the whole default set, so a default adapter has to be listed
        // again to stay. An empty object removes them all.
        out.adapters.clear();
        for (const auto& [name, adapter] : in.namedObjects("adapters")) {
            adapter.allowOnly({"ready", "description"});
            // An adapter without "ready" counts as not ready, and one without "description" gets
            // an empty text.
            bool ready = false;
            std::string description;
            adapter.boolean("ready", ready);
            adapter.text("description", description);
            out.adapters[name] = AdapterStatus{ready ? AdapterState::Ready : AdapterState::NotReady, description};
        }
    }
    readFormats(in, {AdFormat::Banner, AdFormat::Interstitial, AdFormat::AppOpen}, out.formats);
}

void readAnalytics(const ConfigReader& in, AnalyticsControls& out) {
    in.allowOnly({"dependencyCheck", "dependencyChecks", "eventFailure"});
    readScripted(in, "dependencyCheck", "dependencyChecks", out.checks, readCheck);
    in.optionalText("eventFailure", out.eventFailure);
}

void readAttribution(const ConfigReader& in, AttributionControls& out) {
    in.allowOnly({"recordFailure"});
    in.optionalText("recordFailure", out.recordFailure);
}

void readRemote(const ConfigReader& in, RemoteControls& out, const std::filesystem::path& baseFolder) {
    in.allowOnly({"serverFile", "coreStart", "coreStarts", "fetch", "fetches", "missingKeys"});
    // A null or absent serverFile leaves this empty, and out.server then stays at the embedded
    // default it was constructed with.
    std::optional<std::string> serverFile;
    in.optionalText("serverFile", serverFile);
    if (serverFile) {
        std::filesystem::path path(*serverFile);
        // Relative paths are taken from the configuration's own folder: "server.json" named in
        // "conf/services.json" opens "conf/server.json". With an empty base folder the path is
        // left to the process's working directory.
        if (path.is_relative() && !baseFolder.empty()) path = baseFolder / path;
        try {
            out.server = RemoteServer::fromFile(path);
        } catch (const ServicesConfigError& error) {
            // Reports the problem again against the serverFile field, so the message points to the
            // configuration as well as to the server file. This covers a field with a bad value in
            // that file as well as a failure to open it.
            in.fail("serverFile", std::string("a readable remote server file (") + error.what() + ")");
        }
    }
    readScripted(in, "coreStart", "coreStarts", out.coreStarts, readCoreStart);
    readScripted(in, "fetch", "fetches", out.fetches, readFetch);
    // The names are not compared with the server's keys here, so one the server doesn't hold is
    // accepted.
    in.texts("missingKeys", out.missingKeys);
}

void readAndroid(const ConfigReader& in, AndroidControls& out) {
    in.allowOnly({"runtimeAvailable", "failures"});
    in.boolean("runtimeAvailable", out.runtimeAvailable);
    if (in.has("failures")) {
        // As with adapters, a given object replaces the old entries, and {} clears them.
        out.failures.clear();
        for (auto& [subject, message] : in.namedTexts("failures")) out.failures[subject] = message;
    }
}

}  // namespace

ServicesConfig ServicesConfig::fromJson(std::string_view text, const std::string& nameForErrors,
                                        const std::filesystem::path& baseFolder) {
    const nlohmann::json parsed = parseConfigText(text, nameForErrors);
    const ConfigReader top(parsed, nameForErrors, "");
    // Checked before reading, so a misspelled section name is an error instead of a section
    // quietly left at its defaults.
    top.allowOnly({"account", "mediation", "direct", "analytics", "attribution", "remoteConfig", "android"});
    ServicesConfig config;
    if (top.has("account")) readAccount(top.object("account"), config.account);
    if (top.has("mediation")) readMediation(top.object("mediation"), config.mediation);
    if (top.has("direct")) readDirect(top.object("direct"), config.direct);
    if (top.has("analytics")) readAnalytics(top.object("analytics"), config.analytics);
    if (top.has("attribution")) readAttribution(top.object("attribution"), config.attribution);
    // This section alone takes the base folder, because serverFile is the one path in the
    // configuration.
    if (top.has("remoteConfig")) readRemote(top.object("remoteConfig"), config.remote, baseFolder);
    if (top.has("android")) readAndroid(top.object("android"), config.android);
    return config;
}

ServicesConfig ServicesConfig::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw ServicesConfigError(path.string() + ": cannot open the services configuration");
    std::ostringstream text;
    text << in.rdbuf();
    // The file's parent folder becomes the base for serverFile, so a configuration and its server
    // file can be moved together.
    return fromJson(text.str(), path.string(), path.parent_path());
}

ServicesConfig ServicesConfig::embeddedDefault() {
    // Takes the same route as a configuration from disk, so an edit to the embedded text that
    // breaks a rule shows up as a throw from this call, not when the program is built.
    return fromJson(kEmbeddedConfig, "embedded services configuration");
}

std::string_view ServicesConfig::embeddedDefaultText() { return kEmbeddedConfig; }

}  // namespace engine::services
