#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ad_event_record.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

constexpr const char* kInterstitial = "1111111111111111";
constexpr const char* kRewarded = "2222222222222222";
constexpr const char* kBanner1 = "3333333333333333";
constexpr const char* kBanner2 = "4444444444444444";
constexpr const char* kRectangle = "5555555555555555";

// listen registers for each of these kinds, so comparing a whole list also catches an event that
// should not have come.
constexpr MediationEventKind kAllKinds[] = {
    MediationEventKind::Loaded,  MediationEventKind::LoadFailed, MediationEventKind::Displayed,
    MediationEventKind::DisplayFailed, MediationEventKind::Clicked, MediationEventKind::Hidden,
    MediationEventKind::RevenuePaid, MediationEventKind::RewardReceived};

// Holds its own copy of the event, because a handler is given only a reference.
struct Seen {
    MediationEvent event;
    ServiceDuration at;  // service time when the main thread ran the handler
};

class MediationTest : public ::testing::Test {
protected:
    ManualServices services;
    std::shared_ptr<StandInMediationAds> ads = StandInMediationAds::create(services.environment(), {}, names());
    std::vector<Seen> seen;  // appended on the main thread as the queue drains

    static UnitNames names() {
        UnitNames n;
        n.add(kInterstitial, "interstitial");
        n.add(kRewarded, "rewarded");
        n.add(kBanner1, "banner");
        n.add(kBanner2, "banner2");
        n.add(kRectangle, "medium rectangle");
        return n;
    }
    void listen(AdFormat format) {
        for (const auto kind : kAllKinds)
            ads->addHandler(format, kind, [this](const MediationEvent& e) {
                seen.push_back({e, services.scheduler->now()});
            }, services.owner);
    }
    std::vector<MediationEventKind> kinds() const {
        std::vector<MediationEventKind> result;
        for (const auto& s : seen) result.push_back(s.event.kind);
        return result;
    }
    // Service time at which the stand-in raised its n-th event named `event`.
    ServiceDuration raisedAt(const std::string& event, std::size_t n = 0) const {
        // n is lowered only by records with the wanted name, because && skips its right side
        // otherwise. With n = 1 the first match lowers it to 0 and the second match is returned.
        for (const auto& record : ads->activity().events())
            if (record.event == event && n-- == 0) return record.at;
        ADD_FAILURE() << "no event " << event;
        // No event has a negative time, so the caller's comparison fails too instead of matching
        // by chance.
        return ServiceDuration{-1};
    }
    // A stand-in whose loads go over a link the test switches.
    std::shared_ptr<NetworkLink> overALink() {
        const auto link = std::make_shared<NetworkLink>();
        ServiceEnvironment environment = services.environment();
        environment.link = link;
        ads = StandInMediationAds::create(environment, {}, names());
        return link;
    }
    // The network refuses full-screen ads until its start has reported; this start reports at once.
    void started() {
        ads->setStart(StartOutcome{.delay = 0ms});
        ads->start();
        services.advance(0ms);
        // A fatal assertion leaves only this helper, not the test that called it, so a failed
        // start is followed by further failures in the test.
        ASSERT_TRUE(ads->hasStarted());
    }
    void loadReady(FullScreenFormat format, const std::string& unit) {
        if (!ads->hasStarted()) started();
        ads->loadAd(format, unit);
        // The scripted load must fill within this second. Times checked later in a test include
        // it: a show made right after loadReady begins at 1000 ms if the clock stood at zero.
        services.advance(1000ms);
        ASSERT_TRUE(ads->isAdReady(format, unit));
        // Removes the loaded event and whatever came before, so that the lists compared afterwards
        // begin with the show.
        seen.clear();
    }
};

TEST_F(MediationTest, StartReportsToEveryHandlerAfterItsDelayAndAgainOnARepeatedStart) {
    int first = 0;
    int second = 0;
    ads->addStartedHandler([&](const MediationStarted&) { ++first; }, services.owner);
    ads->start();
    // The default delay of a start is 500 ms, approached here to within one millisecond.
    services.advance(499ms);
    EXPECT_EQ(first, 0);
    services.advance(1ms);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(ads->hasStarted());

    // Added after the first report, which is not replayed for it. The repeated start then reaches
    // both handlers, which gives the counts 2 and 1.
    ads->addStartedHandler([&](const MediationStarted&) { ++second; }, services.owner);
    ads->start();
    services.advance(500ms);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ads->startRequests(), 2);
}

TEST_F(MediationTest, AStartScriptedNotToReportNeverCallsBack) {
    int calls = 0;
    ads->addStartedHandler([&](const MediationStarted&) { ++calls; }, services.owner);
    ads->setStart(StartOutcome{.delay = 100ms, .reports = false});
    ads->start();
    // Far beyond the scripted 100 ms, so a report that was merely late would still be counted.
    services.advance(10s);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ads->hasStarted());
}

TEST_F(MediationTest, BeforeItsStartHasReportedTheNetworkRefusesFullScreenLoadsAndShows) {
    listen(AdFormat::Interstitial);
    ads->start();  // reports after 0.5 s
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    // The start is still 1 ms away, yet both errors have arrived: the calls are refused promptly
    // and not held back until the network is up.
    services.advance(499ms);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::LoadFailed, MediationEventKind::DisplayFailed}));
    EXPECT_EQ(seen[0].event.error->codeName(), "NotInitialized");
    EXPECT_EQ(seen[1].event.error->codeName(), "NotInitialized");
    EXPECT_FALSE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));

    services.advance(1ms);
    // The refused load has not left the unit marked as loading, so a new one is taken up once the
    // start has reported.
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(1s);
    EXPECT_EQ(kinds().back(), MediationEventKind::Loaded);
    EXPECT_TRUE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));
}

struct LinkCase {
    const char* name;
    bool onlineAtStart;
    bool dropMidway;  // offline for a moment half-way, online again before the end
    bool onlineAtEnd;
    bool fills;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LinkCase. Failures then show the name of the case instead of its raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LoadOverLink : public MediationTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LoadOverLink, ALoadFailsWithNoConnectionWhenTheDeviceWasOfflineDuringItsFlight) {
    const LinkCase& c = GetParam();
    const auto link = overALink();
    listen(AdFormat::Rewarded);
    started();
    // Set only after the start has reported, so that the cases differ in the load alone.
    link->setOnline(c.onlineAtStart);
    ads->loadAd(FullScreenFormat::Rewarded, kRewarded);
    services.advance(500ms);
    if (c.dropMidway) {
        // Both switches happen between two advances, so the link is up whenever the clock moves.
        // Looking at its state at the beginning and the end of the load would miss the drop; the
        // load has to learn that the link was lost in between.
        link->setOnline(false);
        link->setOnline(true);
    }
    link->setOnline(c.onlineAtEnd);
    services.advance(500ms);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(ads->isAdReady(FullScreenFormat::Rewarded, kRewarded), c.fills);
    if (c.fills) {
        EXPECT_EQ(seen[0].event.kind, MediationEventKind::Loaded);
    } else {
        EXPECT_EQ(seen[0].event.kind, MediationEventKind::LoadFailed);
        EXPECT_EQ(seen[0].event.error->code, ad_error::kNoConnection);
    }
}

// The rows cover one load without trouble and one loss each at its start, on its way and at its
// end. The lambda makes the name part of the test's name, so it must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Links, LoadOverLink,
                         ::testing::Values(LinkCase{"OnlineThroughout", true, false, true, true},
                                           LinkCase{"OfflineAtTheStart", false, false, true, false},
                                           LinkCase{"DroppedOnTheWay", true, true, true, false},
                                           LinkCase{"OfflineAtTheEnd", true, false, false, false}),
                         [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

TEST_F(MediationTest, LoadFillsAfterTheScriptedDelayOnly) {
    listen(AdFormat::Interstitial);
    started();
    ads->script().setLoad(AdFormat::Interstitial, LoadOutcome::fill(250ms));
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);

    services.advance(249ms);
    EXPECT_FALSE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));
    EXPECT_TRUE(seen.empty());

    services.advance(1ms);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::Loaded}));
    // started advances by 0 ms, so the load was asked at time zero and its delay is also the time
    // of the event.
    EXPECT_EQ(seen[0].at, 250ms);
    EXPECT_EQ(seen[0].event.unitId, kInterstitial);
    EXPECT_EQ(seen[0].event.ad.format, "interstitial");
    EXPECT_TRUE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));
}

TEST_F(MediationTest, QueuedLoadOutcomesComeFirstThenTheStandingOne) {
    listen(AdFormat::Rewarded);
    started();
    ads->script().queueLoad(AdFormat::Rewarded, LoadOutcome::fail(ad_error::kNoFill, 100ms));
    ads->script().queueLoad(AdFormat::Rewarded, LoadOutcome::fail(777, 200ms));

    // Each round advances a full second. The loads are asked at 0, 1000 and 2000 ms; the first two
    // take the queued failures and the third falls back to the standing outcome, which fills.
    for (int i = 0; i < 3; ++i) {
        ads->loadAd(FullScreenFormat::Rewarded, kRewarded);
        services.advance(1000ms);
    }

    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::LoadFailed, MediationEventKind::LoadFailed,
                                    MediationEventKind::Loaded}));
    EXPECT_EQ(seen[0].event.error->code, ad_error::kNoFill);
    EXPECT_EQ(seen[0].event.error->codeName(), "NoFill");
    // A code without a name of its own is written as "Error" followed by the number.
    EXPECT_EQ(seen[1].event.error->codeName(), "Error777");
    // The index counts from zero, so this is the second failure: asked at 1000 ms and failed 200
    // ms later.
    EXPECT_EQ(raisedAt("load failed", 1), 1200ms);
}

TEST_F(MediationTest, ALoadWhileLoadingOrReadyIsIgnored) {
    listen(AdFormat::Interstitial);
    started();
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    // Meets a load under way, while the third call below meets an ad that is ready. Neither raises
    // an event, but both are recorded as calls, hence three calls for one loaded event.
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(1000ms);
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(1000ms);
    EXPECT_EQ(kinds(), (std::vector{MediationEventKind::Loaded}));
    EXPECT_EQ(ads->activity().callCount("load interstitial (interstitial)"), 3u);
}

TEST_F(MediationTest, AShownInterstitialDisplaysPaysAndClosesAfterTheScriptedTime) {
    listen(AdFormat::Interstitial);
    loadReady(FullScreenFormat::Interstitial, kInterstitial);
    ads->script().setShow(AdFormat::Interstitial,
                          ShowOutcome{.closeAfter = 2500ms, .revenue = 0.25, .network = "Net A"});

    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    // The ad stops being ready with the call itself, before the displayed event is delivered.
    EXPECT_FALSE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));
    services.advance(2499ms);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::Displayed, MediationEventKind::RevenuePaid}));
    EXPECT_DOUBLE_EQ(seen[1].event.ad.revenue, 0.25);
    EXPECT_EQ(seen[1].event.ad.networkName, "Net A");
    EXPECT_EQ(seen[1].event.ad.unitId, kInterstitial);

    services.advance(1ms);
    EXPECT_EQ(kinds().back(), MediationEventKind::Hidden);
    // loadReady took 1000 ms and the ad closes 2500 ms after its show.
    EXPECT_EQ(raisedAt("hidden"), 3500ms);
}

TEST_F(MediationTest, RewardedAdsGrantTheScriptedNumberOfRewardsBeforeClosing) {
    for (const int rewards : {0, 1, 2}) {
        SCOPED_TRACE(rewards);
        ads = StandInMediationAds::create(services.environment(), {}, names());
        seen.clear();
        listen(AdFormat::Rewarded);
        loadReady(FullScreenFormat::Rewarded, kRewarded);
        ads->script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 1s, .rewardCount = rewards});

        ads->showAd(FullScreenFormat::Rewarded, kRewarded);
        services.advance(1s);

        std::vector expected{MediationEventKind::Displayed, MediationEventKind::RevenuePaid};
        // Adds zero, one or two entries. With zero rewards the hidden event directly follows the
        // payment.
        expected.insert(expected.end(), static_cast<std::size_t>(rewards), MediationEventKind::RewardReceived);
        expected.push_back(MediationEventKind::Hidden);
        EXPECT_EQ(kinds(), expected);
    }
}

TEST_F(MediationTest, ShowingWhatIsNotReadyOrAlreadyOnScreenFailsToDisplay) {
    listen(AdFormat::Interstitial);
    started();
    // Nothing was loaded, and the failure arrives as an event on the next advance rather than from
    // the call.
    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(0ms);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::DisplayFailed}));
    EXPECT_EQ(seen[0].event.error->code, ad_error::kNotReady);

    loadReady(FullScreenFormat::Interstitial, kInterstitial);
    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(0ms);
    // loadReady emptied the list, so the three events are displayed and revenue paid from the
    // first show, then the refusal of the second. The refusal does not disturb the ad on screen.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].event.kind, MediationEventKind::DisplayFailed);
    EXPECT_EQ(seen[2].event.error->code, ad_error::kAlreadyShowing);
}

TEST_F(MediationTest, AScriptedDisplayFailureReportsItsCodeAndFreesTheUnitToLoadAgain) {
    listen(AdFormat::Interstitial);
    loadReady(FullScreenFormat::Interstitial, kInterstitial);
    // Queued for a single show; the code is passed through to the event as it stands.
    ads->script().queueShow(AdFormat::Interstitial, ShowOutcome::failsToDisplay(42));

    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(0ms);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::DisplayFailed}));
    EXPECT_EQ(seen[0].event.error->code, 42);

    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(1s);
    EXPECT_TRUE(ads->isAdReady(FullScreenFormat::Interstitial, kInterstitial));
}

TEST_F(MediationTest, AScriptedClickArrivesAtItsTimeBeforeTheClose) {
    listen(AdFormat::Interstitial);
    loadReady(FullScreenFormat::Interstitial, kInterstitial);
    ads->script().setShow(AdFormat::Interstitial, ShowOutcome{.closeAfter = 3s, .clickAfter = 1s});
    ads->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(3s);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::Displayed, MediationEventKind::RevenuePaid,
                                    MediationEventKind::Clicked, MediationEventKind::Hidden}));
    // The 1000 ms of loadReady plus the scripted click 1 s after the show.
    EXPECT_EQ(raisedAt("clicked"), 2000ms);
}

TEST_F(MediationTest, EveryHandlerOfAFormatGetsEventsOfEveryUnitInRegistrationOrder) {
    started();
    std::vector<std::string> order;
    ads->addHandler(AdFormat::Banner, MediationEventKind::Loaded,
                    [&](const MediationEvent& e) { order.push_back("first:" + e.unitId); }, services.owner);
    ads->addHandler(AdFormat::Banner, MediationEventKind::Loaded,
                    [&](const MediationEvent& e) { order.push_back("second:" + e.unitId); }, services.owner);
    // Creating a banner also starts its load; there is no separate load call for it. The handlers
    // were registered without a unit, so they learn from the event which one it was.
    ads->createBanner(kBanner1, ScreenPosition::TopCenter);
    services.advance(1s);
    EXPECT_EQ(order, (std::vector<std::string>{std::string("first:") + kBanner1, std::string("second:") + kBanner1}));
}

TEST_F(MediationTest, AHandlerWhoseOwnerHasGoneIsDropped) {
    started();
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    ads->addHandler(AdFormat::Interstitial, MediationEventKind::Loaded, [&](const MediationEvent&) { ++calls; },
                    owner);
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    // Moves only the clock. services.advance would also have run the queue, leaving no gap in
    // which the owner could go.
    services.scheduler->advance(1s);  // raised and posted, not yet run
    owner.reset();
    services.queue.drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(MediationTest, BannersLoadOnceCreatedAndPayEachTimeTheyBecomeVisibleWhileLoaded) {
    started();
    listen(AdFormat::Banner);
    ads->createBanner(kBanner1, ScreenPosition::TopCenter);
    ads->setBannerExtraParameter(kBanner1, "adaptive_banner", "false");
    ads->setBannerWidth(kBanner1, 300.0f);
    // Shown while the load is still under way. The payment waits for the load, so it comes after
    // the loaded event.
    ads->showBanner(kBanner1);
    services.advance(1s);
    EXPECT_EQ(kinds(), (std::vector{MediationEventKind::Loaded, MediationEventKind::RevenuePaid}));

    ads->showBanner(kBanner1);  // already visible: no new impression
    ads->hideBanner(kBanner1);
    ads->showBanner(kBanner1);
    ads->moveBanner(kBanner1, ScreenPosition::BottomCenter);
    services.advance(0ms);
    // Two events from before plus one payment for the hide and show pair. The repeated show and
    // the move add nothing.
    EXPECT_EQ(kinds().size(), 3u);

    const auto state = ads->banner(kBanner1);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->position, ScreenPosition::BottomCenter);
    EXPECT_EQ(state->width, 300.0f);
    EXPECT_EQ(state->extraParameters.get("adaptive_banner"), "false");
    EXPECT_TRUE(state->visible);
    // One impression when the load completed on a visible banner, one when it came back after the
    // hide.
    EXPECT_EQ(state->impressions, 2);
}

TEST_F(MediationTest, AFailedBannerLoadIsReportedAndNotRetried) {
    started();
    listen(AdFormat::MediumRectangle);
    ads->script().setLoad(AdFormat::MediumRectangle, LoadOutcome::fail(ad_error::kTimeout, 300ms));
    ads->createMediumRectangle(kRectangle, ScreenPosition::BottomLeft);
    ads->showMediumRectangle(kRectangle);
    // Much longer than the 300 ms delay, so an automatic retry would have raised a second failure.
    services.advance(60s);
    ASSERT_EQ(kinds(), (std::vector{MediationEventKind::LoadFailed}));
    EXPECT_EQ(seen[0].event.error->codeName(), "Timeout");
    EXPECT_FALSE(ads->mediumRectangle(kRectangle)->loaded);
}

// A created banner or medium rectangle loads under the rules of a full-screen
// load: not before the network's start, and not over a link lost on the way.
struct ViewLoadCase {
    const char* name;
    AdFormat format;
    bool started;
    bool onlineAtStart;
    bool dropMidway;
    int errorCode;  // 0: it fills
};

void PrintTo(const ViewLoadCase& c, std::ostream* os) { *os << c.name; }

class ViewLoad : public MediationTest, public ::testing::WithParamInterface<ViewLoadCase> {};

TEST_P(ViewLoad, ACreatedViewLoadsOnlyOnceTheNetworkHasStartedAndOverALinkThatHeld) {
    const ViewLoadCase& c = GetParam();
    const auto link = overALink();
    listen(c.format);
    // In the rows without a start, start is not called at all, so the refusal comes from the
    // missing start and not from one still pending.
    if (c.started) started();
    link->setOnline(c.onlineAtStart);
    const std::string unit = c.format == AdFormat::Banner ? kBanner1 : kRectangle;
    if (c.format == AdFormat::Banner)
        ads->createBanner(unit, ScreenPosition::TopCenter);
    else
        ads->createMediumRectangle(unit, ScreenPosition::BottomLeft);
    services.advance(500ms);
    if (c.dropMidway) {
        link->setOnline(false);
        // Up again before the clock moves on, so the load can fail only because it noticed the
        // loss in between.
        link->setOnline(true);
    }
    // The link is up at the end in every row, so an error here comes from the missing start, from
    // being offline at creation or from the short drop.
    link->setOnline(true);
    services.advance(500ms);
    ASSERT_EQ(seen.size(), 1u);
    const auto state = c.format == AdFormat::Banner ? ads->banner(unit) : ads->mediumRectangle(unit);
    // The view exists and can be queried even when its load was refused; only its loaded flag
    // tells the difference.
    ASSERT_TRUE(state);
    EXPECT_EQ(state->loaded, c.errorCode == 0);
    if (c.errorCode == 0) {
        EXPECT_EQ(seen[0].event.kind, MediationEventKind::Loaded);
    } else {
        EXPECT_EQ(seen[0].event.kind, MediationEventKind::LoadFailed);
        EXPECT_EQ(seen[0].event.error->code, c.errorCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ViewLoad,
    ::testing::Values(ViewLoadCase{"BannerOnline", AdFormat::Banner, true, true, false, 0},
                      ViewLoadCase{"BannerBeforeTheStart", AdFormat::Banner, false, true, false, ad_error::kNotInitialized},
                      ViewLoadCase{"BannerOffline", AdFormat::Banner, true, false, false, ad_error::kNoConnection},
                      ViewLoadCase{"BannerDroppedOnTheWay", AdFormat::Banner, true, true, true, ad_error::kNoConnection},
                      ViewLoadCase{"RectangleOnline", AdFormat::MediumRectangle, true, true, false, 0},
                      ViewLoadCase{"RectangleBeforeTheStart", AdFormat::MediumRectangle, false, true, false,
                                   ad_error::kNotInitialized},
                      ViewLoadCase{"RectangleOffline", AdFormat::MediumRectangle, true, false, false,
                                   ad_error::kNoConnection}),
    [](const ::testing::TestParamInfo<ViewLoadCase>& param) { return std::string(param.param.name); });

TEST_F(MediationTest, ABannerShowThatDoesNotDisplayPaysNothingAndEveryShowHideAndMoveIsRecordedWithItsPlace) {
    started();
    listen(AdFormat::Banner);
    // Applies to the first show alone. The later show finds the queue empty and follows the
    // standing outcome.
    ads->script().queueShow(AdFormat::Banner, ShowOutcome::failsToDisplay(ad_error::kDisplayFailed));
    ads->createBanner(kBanner1, ScreenPosition::TopCenter);
    services.advance(1s);
    ads->showBanner(kBanner1);
    services.advance(0ms);
    EXPECT_EQ(kinds(), (std::vector{MediationEventKind::Loaded, MediationEventKind::DisplayFailed}));
    EXPECT_EQ(ads->banner(kBanner1)->impressions, 0);
    ads->moveBanner(kBanner1, ScreenPosition::BottomCenter);
    ads->hideBanner(kBanner1);
    // The hide has made the banner invisible, so this counts as a new show and not as a repeat
    // that would be passed over.
    ads->showBanner(kBanner1);
    services.advance(0ms);
    EXPECT_EQ(kinds().back(), MediationEventKind::RevenuePaid);
    EXPECT_EQ(ads->banner(kBanner1)->impressions, 1);
    std::vector<std::string> changes;
    for (const auto& record : ads->activity().events())
        if (record.event == "shown" || record.event == "hidden" || record.event == "moved")
            changes.push_back(record.unit + " " + record.event + " " + record.detail);
    // The failed show is recorded as shown all the same, so these entries follow the calls and not
    // the impressions. A move is listed with the place it leads to.
    EXPECT_EQ(changes, (std::vector<std::string>{"banner shown at top_center", "banner moved at bottom_center",
                                                 "banner hidden at bottom_center", "banner shown at bottom_center"}));
}

TEST_F(MediationTest, HidingABannerThatWasNeverCreatedIsQuiet) {
    ads->hideBanner(kBanner2);
    ads->hideMediumRectangle(kRectangle);
    services.advance(1s);
    EXPECT_FALSE(services.log.contains(engine::LogLevel::Warning, "never created"));
    // Hiding an unknown unit leaves no event either, so game code may hide a banner without
    // checking whether it was created.
    EXPECT_EQ(ads->activity().eventCount("hidden"), 0u);
}

TEST_F(MediationTest, ShowingABannerThatWasNeverCreatedWarnsByNameAndRaisesNothing) {
    listen(AdFormat::Banner);
    ads->showBanner(kBanner2);
    services.advance(1s);
    EXPECT_TRUE(seen.empty());
    // Unlike a hide, a show of an unknown unit is worth a warning. It gives the name registered in
    // names(), not the id.
    EXPECT_TRUE(services.log.contains(engine::LogLevel::Warning, "never created (banner2)"));
}

TEST_F(MediationTest, CallsAndEventLinesNameUnitsAndNeverShowIdentifiersOrTheKey) {
    started();
    ads->setSdkKey("SECRET-KEY-123");
    // A second start, made so that the lines written with the key already set are part of the
    // search below.
    ads->start();
    ads->loadAd(FullScreenFormat::Interstitial, kInterstitial);
    // This id has no entry in names(), so there is no name to print; the record must fall back to
    // "unnamed unit" and not to the id.
    ads->loadAd(FullScreenFormat::Rewarded, "9999999999999999");
    services.advance(2s);

    // Gathers the three places where text comes out: recorded calls, formatted events and the log.
    // The loop below searches every line for the key and both ids.
    std::vector<std::string> lines = ads->activity().calls();
    for (const auto& record : ads->activity().events()) lines.push_back(formatAdEvent(record));
    for (const auto& line : services.log.lines()) lines.push_back(line.text);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("SECRET-KEY"), std::string::npos) << line;
        EXPECT_EQ(line.find(kInterstitial), std::string::npos) << line;
        EXPECT_EQ(line.find("9999"), std::string::npos) << line;
    }
    EXPECT_EQ(ads->activity().callCount("load rewarded (unnamed unit)"), 1u);
    EXPECT_TRUE(ads->hasSdkKey());
}

TEST(AdEventLine, ReadsAsTimeNetworkFormatUnitEventAndDetail) {
    const AdEventRecord record{1250ms, "mediation", AdFormat::Interstitial, "interstitial", "load failed",
                               "NoFill (2) No ad to show"};
    // The time is turned into seconds with three decimals and padded to eight characters, so 1250
    // ms reads as "   1.250" and the lines stay aligned.
    EXPECT_EQ(formatAdEvent(record),
              "[   1.250 s] mediation interstitial (interstitial): load failed: NoFill (2) No ad to show");
    // Without a format, a unit name or a detail, their separators disappear as well: no empty
    // parentheses and no trailing colon.
    EXPECT_EQ(formatAdEvent(AdEventRecord{500ms, "direct", std::nullopt, "", "started", ""}),
              "[   0.500 s] direct: started");
}

}  // namespace
