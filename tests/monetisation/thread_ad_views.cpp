// Banners, the medium rectangle and app-open ads with the services on their
// own clock: their events are raised on the services' worker thread, yet every
// handler, the return-to-app policy and the revenue reports run on the main
// thread. Run under ThreadSanitizer (label "threads").
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "monetisation/ads_manager.h"
#include "monetisation/monetisation_types.h"
#include "monetisation/remote_configuration_setting.h"
#include "services/analytics.h"
#include "services/services_system.h"
#include "testing/harness.h"

namespace {

using namespace std::chrono_literals;
using namespace engine::services;

class RealTimeAdViews : public ::testing::Test {
protected:
    engine::testing::Harness h{{.frameDelta = 1.0 / 60.0}};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::map<std::string, std::thread::id> threadOfLine;  // written by the log, which any thread may use

    RealTimeAdViews() {
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
        registerMonetisationTypes(h.world().types());
        h.log().setListener([this](const engine::LogLine& line) {
            std::lock_guard lock(mutex);
            threadOfLine.emplace(line.text, std::this_thread::get_id());
        });
    }
    ~RealTimeAdViews() override {
        h.log().setListener(nullptr);
        Ads_Manager::ResetSharedState();
        RemoteConfigurationSetting::RestoreCompiledInDefaults();
    }

    static ServicesConfig quick() {
        ServicesConfig config = ServicesConfig::embeddedDefault();
        config.remote.coreStarts.standing.delay = 5ms;
        config.remote.fetches.standing.delay = 10ms;
        config.remote.server.set("AdmobBanner", false);
        config.mediation.starts.standing.delay = 10ms;
        config.direct.starts.standing.delay = 10ms;
        for (auto format : {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded}) {
            config.mediation.formats[indexOf(format)].loads.standing = LoadOutcome::fill(10ms);
            config.mediation.formats[indexOf(format)].shows.standing = ShowOutcome::closesAfter(20ms);
        }
        config.direct.formats[indexOf(AdFormat::Interstitial)].loads.standing = LoadOutcome::fill(10ms);
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(10ms);
        config.direct.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::closesAfter(20ms);
        return config;
    }
    bool stepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            h.step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool seen(const std::string& line) {
        std::lock_guard lock(mutex);
        return threadOfLine.contains(line);
    }
    std::thread::id threadOf(const std::string& line) {
        std::lock_guard lock(mutex);
        const auto found = threadOfLine.find(line);
        return found == threadOfLine.end() ? std::thread::id() : found->second;
    }
};

// Notes the thread each analytics event is logged on.
class ThreadOfEvents final : public Analytics {
public:
    explicit ThreadOfEvents(std::shared_ptr<Analytics> inner) : inner_(std::move(inner)) {}
    void checkDependencies(std::function<void(const DependencyCheckResult&)> done,
                           std::weak_ptr<const void> owner) override {
        inner_->checkDependencies(std::move(done), std::move(owner));
    }
    void setCollectionEnabled(bool enabled) override { inner_->setCollectionEnabled(enabled); }
    void ensureDefaultApp() override { inner_->ensureDefaultApp(); }
    void logEvent(std::string_view name) override { note(name); inner_->logEvent(name); }
    void logEvent(std::string_view name, std::vector<EventParameter> parameters) override {
        note(name);
        inner_->logEvent(name, std::move(parameters));
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void note(std::string_view name) {
        if (name != "ad_impression") return;
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
    }
    std::shared_ptr<Analytics> inner_;
    mutable std::mutex mutex_;
    std::vector<std::thread::id> threads_;
};

TEST_F(RealTimeAdViews, BannerAndAppOpenEventsFromTheWorkerAreHandledAndReportedOnTheMainThread) {
    auto& system = ServicesSystem::install(h.world(), quick(), ClockMode::RealTime);
    auto events = std::make_shared<ThreadOfEvents>(system.services().analytics);
    system.services().analytics = events;
    h.load(R"({"entities": [{"name": "AdsManager", "id": "ads", "components": [
        {"type": "Ads_Manager", "remoteSetting": "ads", "isShowBanner": true},
        {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}]}]})");
    // The first app-open shows both ads of the list and the second close empties it.
    ASSERT_TRUE(stepUntil([&] { return seen("QX >> Admob: AppOpen Ad : closed : 0") && seen("Show Banner2"); }));
    Ads_Manager::instance->ShowMediumBanner();
    ASSERT_TRUE(stepUntil([&] { return events->threads().size() >= 3; }));
    for (const char* line : {"Banner ad loaded", "Show Banner", "Show Banner2", "MRec ad loaded", "Show MRec AppLovin",
                             "QX >> Admob: AppOpen Ad : loaded. Please background the app and return.",
                             "FirstOpen AppOpen Ad", "QX >> Admob: AppOpen Ad : opened : ",
                             "QX >> Admob: AppOpen Ad : closed : 1", "QX >> Admob: AppOpen Ad : closed : 0"})
        EXPECT_EQ(threadOf(line), mainThread) << line;
    for (const std::thread::id thread : events->threads()) EXPECT_EQ(thread, mainThread);

    // A return to the app shows the next batch; the cover and the close cross threads too.
    ASSERT_TRUE(stepUntil([&] { return Ads_Manager::instance->appOpenAd.size() == 2; }));
    h.world().setFocus(false);
    h.step();
    h.world().setFocus(true);
    ASSERT_TRUE(stepUntil([&] { return seen("QX >> Admob: AppOpen Ad:ShowCall = 2"); }));
    EXPECT_EQ(threadOf("QX >> Admob: AppOpen Ad:ShowCall = 2"), mainThread);
}

}  // namespace
