// Banners, the medium rectangle and app-open ads with the services on their
// own clock: their events are raised on the services' worker thread, yet every
// handler, the return-to-app policy and the revenue reports run on the main
// thread. Run under ThreadSanitizer (label "threads").
#include "real_time_services.h"

#include "services/analytics.h"

namespace {

using namespace monetisation_test;

class RealTimeAdViews : public RealTimeServices {
protected:
    static ServicesConfig quickWithViews() {
        ServicesConfig config = quick();
        config.remote.server.set("AdmobBanner", false);
        for (auto format : {AdFormat::Banner, AdFormat::MediumRectangle})
            config.mediation.formats[indexOf(format)].loads.standing = LoadOutcome::fill(10ms);
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(10ms);
        config.direct.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::closesAfter(20ms);
        return config;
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
    auto& system = ServicesSystem::install(h.world(), quickWithViews(), ClockMode::RealTime);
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
