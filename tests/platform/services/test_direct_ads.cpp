#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_full_screen_ad.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

constexpr const char* kInterstitial = "direct-inter";
constexpr const char* kAppOpen = "direct-open";
constexpr const char* kBanner = "direct-banner";

// The listen helper registers one handler for each kind in this list, so a kind left out would be
// missing from the event lists the tests compare.
constexpr FullScreenAdEventKind kAdKinds[] = {
    FullScreenAdEventKind::Opened,  FullScreenAdEventKind::Closed,       FullScreenAdEventKind::Impression,
    FullScreenAdEventKind::Clicked, FullScreenAdEventKind::FailedToShow, FullScreenAdEventKind::Paid};
constexpr BannerViewEventKind kViewKinds[] = {
    BannerViewEventKind::Loaded,  BannerViewEventKind::LoadFailed, BannerViewEventKind::Impression,
    BannerViewEventKind::Clicked, BannerViewEventKind::Opened,     BannerViewEventKind::Closed,
    BannerViewEventKind::Paid};

class DirectTest : public ::testing::Test {
protected:
    ManualServices services;
    // Built from the environment of services, so services must be declared first. names is static
    // and can be called while the fixture is still being constructed.
    std::shared_ptr<StandInDirectAds> direct = StandInDirectAds::create(services.environment(), {}, names());

    // Gives each unit id a readable name. The banner view states and the warnings in the log use
    // that name, for example "direct banner".
    static UnitNames names() {
        UnitNames n;
        n.add(kInterstitial, "direct interstitial");
        n.add(kAppOpen, "direct app open");
        n.add(kBanner, "direct banner");
        return n;
    }

    // Loads one ad of the unit and returns it once loaded.
    std::shared_ptr<FullScreenAd> loaded(AdFormat format, const std::string& unit) {
        // Stays null when the load fails. The callback writes to this local by reference, so the
        // scripted delay must not exceed the second advanced below, or the result would come after
        // the function has returned.
        std::shared_ptr<FullScreenAd> result;
        const auto done = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { result = std::move(ad); };
        if (format == AdFormat::AppOpen)
            direct->loadAppOpen(unit, AdRequest{}, done, services.owner);
        else
            direct->loadInterstitial(unit, AdRequest{}, done, services.owner);
        services.advance(1s);
        return result;
    }

    // The list is held by reference and must outlive the ad's events. The tag is copied, since the
    // argument may be a temporary; it tells several ads apart in one list, as in "1 opened" and "2
    // opened".
    void listen(FullScreenAd& ad, std::vector<std::string>& out, const std::string& tag = "") {
        for (const auto kind : kAdKinds)
            ad.addHandler(kind, [&out, tag](const FullScreenAdEvent& e) {
                out.push_back(tag + std::string(eventName(e.kind)));
            }, services.owner);
    }
    // Keeps whole events rather than their names, so that a test can also look at the error a
    // failed load carries.
    void listen(BannerView& view, std::vector<BannerViewEvent>& out) {
        for (const auto kind : kViewKinds)
            view.addHandler(kind, [&out](const BannerViewEvent& e) { out.push_back(e); }, services.owner);
    }
};

TEST_F(DirectTest, StartReportsTheScriptedAdapterMapAfterItsDelay) {
    direct->setAdapters({{"standin.ads.MobileAds", {AdapterState::NotReady, "Timed out"}},
                         {"other.Adapter", {AdapterState::Ready, "Ready"}}});
    std::optional<DirectStartStatus> status;
    direct->start([&](const DirectStartStatus& s) { status = s; }, services.owner);
    // The start reports after 300 ms by default: nothing at 299 ms, and the status with the next
    // millisecond.
    services.advance(299ms);
    EXPECT_FALSE(status);
    services.advance(1ms);
    ASSERT_TRUE(status);
    ASSERT_EQ(status->adapters.size(), 2u);
    EXPECT_EQ(status->adapters.at("standin.ads.MobileAds"), (AdapterStatus{AdapterState::NotReady, "Timed out"}));
}

TEST_F(DirectTest, SeveralLoadsAtOnceCompleteInTheOrderTheirDelaysGive) {
    // Outcomes are handed out in the order of the load calls: the first fills after 300 ms, the
    // second fails after 100 ms, the third fills after 200 ms. The loads run side by side, so they
    // end at 100, 200 and 300 ms, not one after another at 300, 400 and 600 ms.
    direct->script().queueLoad(AdFormat::AppOpen, LoadOutcome::fill(300ms));
    direct->script().queueLoad(AdFormat::AppOpen, LoadOutcome::fail(ad_error::kNoFill, 100ms));
    direct->script().queueLoad(AdFormat::AppOpen, LoadOutcome::fill(200ms));
    std::vector<std::string> order;
    for (const std::string tag : {"first", "second", "third"})
        direct->loadAppOpen(kAppOpen, AdRequest{}, [&order, tag](std::shared_ptr<FullScreenAd> ad,
                                                                 std::optional<AdError> error) {
            // A fill passes an ad without an error and a failure passes an error without an ad, so
            // each entry gets just one suffix.
            order.push_back(tag + (ad ? ":ad" : "") + (error ? ":" + error->codeName() : ""));
        }, services.owner);

    services.advance(300ms);
    EXPECT_EQ(order, (std::vector<std::string>{"second:NoFill", "third:ad", "first:ad"}));
}

TEST_F(DirectTest, ALoadCallbackWhoseOwnerHasGoneIsNotCalled) {
    auto owner = std::make_shared<int>(0);
    bool called = false;
    direct->loadInterstitial(kInterstitial, AdRequest{},
                             [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) { called = true; }, owner);
    // The load is already under way when the owner goes. The network must therefore not keep the
    // owner alive, and has to check it when the result arrives.
    owner.reset();
    services.advance(1s);
    EXPECT_FALSE(called);
}

TEST_F(DirectTest, AShownAdOpensRecordsAnImpressionPaysInMicrosAndClosesOnce) {
    direct->script().setShow(AdFormat::Interstitial, ShowOutcome{.closeAfter = 2s, .revenue = 0.0015});
    const auto ad = loaded(AdFormat::Interstitial, kInterstitial);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    std::optional<AdValue> paid;
    listen(*ad, events);
    ad->addHandler(FullScreenAdEventKind::Paid, [&](const FullScreenAdEvent& e) { paid = e.value; }, services.owner);
    EXPECT_TRUE(ad->canShow());

    ad->show();
    // Turns false within the call itself, before any event has been delivered.
    EXPECT_FALSE(ad->canShow());
    // One millisecond short of the scripted close at 2 s, so everything but the close has
    // happened.
    services.advance(1999ms);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
    ASSERT_TRUE(paid);
    // Micros are millionths of the currency unit: 0.0015 times 1,000,000 is 1500.
    EXPECT_EQ(paid->valueMicros, 1500);
    EXPECT_EQ(paid->currencyCode, "USD");
    services.advance(1ms);
    EXPECT_EQ(events.back(), "closed");

    // An ad can be shown once. A second show is answered by an event on the next advance, not by
    // an exception.
    ad->show();
    services.advance(0ms);
    EXPECT_EQ(events.back(), "failed to show");
}

TEST_F(DirectTest, AScriptedShowFailureCarriesItsMessage) {
    direct->script().setShow(AdFormat::AppOpen,
                             ShowOutcome{.displays = false, .errorMessage = "The ad has expired"});
    const auto ad = loaded(AdFormat::AppOpen, kAppOpen);
    std::optional<AdError> error;
    ad->addHandler(FullScreenAdEventKind::FailedToShow, [&](const FullScreenAdEvent& e) { error = e.error; },
                   services.owner);
    ad->show();
    services.advance(0ms);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "The ad has expired");
}

TEST_F(DirectTest, AdsAskedToShowTogetherTakeTheScreenOneAfterAnother) {
    const auto first = loaded(AdFormat::AppOpen, kAppOpen);
    const auto second = loaded(AdFormat::AppOpen, kAppOpen);
    std::vector<std::string> events;
    listen(*first, events, "1 ");
    listen(*second, events, "2 ");

    // Shown in the reverse of their loading order, to prove that turns follow the show calls and
    // not the loads.
    second->show();
    first->show();
    // Three seconds are enough to close ad 2 and open ad 1 in its place, but not to close ad 1 as
    // well.
    services.advance(3s);
    EXPECT_EQ(events, (std::vector<std::string>{"2 opened", "2 impression", "2 paid", "2 closed", "1 opened",
                                                "1 impression", "1 paid"}));
    services.advance(3s);
    EXPECT_EQ(events.back(), "1 closed");
}

TEST_F(DirectTest, ADestroyedAdRaisesNothingMoreAndGivesUpItsTurn) {
    const auto first = loaded(AdFormat::AppOpen, kAppOpen);
    const auto second = loaded(AdFormat::AppOpen, kAppOpen);
    const auto third = loaded(AdFormat::AppOpen, kAppOpen);
    std::vector<std::string> events;
    listen(*first, events, "1 ");
    listen(*second, events, "2 ");
    listen(*third, events, "3 ");

    first->show();
    second->show();
    third->show();
    services.advance(1s);
    // Destroying the ad on screen frees the screen without a closed event. The second ad has lost
    // its turn as well, so the third opens next, and neither destroyed ad adds an entry.
    first->destroy();   // on screen
    second->destroy();  // waiting
    services.advance(2s);
    EXPECT_EQ(events, (std::vector<std::string>{"1 opened", "1 impression", "1 paid", "3 opened", "3 impression",
                                                "3 paid"}));
    EXPECT_FALSE(first->canShow());
}

TEST_F(DirectTest, ABannerViewIsVisibleFromCreationAndPaysWhenItLoads) {
    const auto view = direct->createBannerView(kBanner, BannerSize::standard(), BannerViewPosition::Bottom);
    std::vector<BannerViewEvent> events;
    listen(*view, events);
    // No show call is needed: the view is visible from the start, so a successful load leads
    // straight to the impression and the payment.
    view->load(AdRequest{});
    services.advance(1s);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, BannerViewEventKind::Loaded);
    EXPECT_EQ(events[1].kind, BannerViewEventKind::Impression);
    EXPECT_EQ(events[2].kind, BannerViewEventKind::Paid);
    const auto state = direct->bannerViews().at(0);
    EXPECT_EQ(state.unit, "direct banner");
    EXPECT_EQ(state.position, BannerViewPosition::Bottom);
    EXPECT_TRUE(state.visible);
}

TEST_F(DirectTest, ABannerViewHiddenAtOncePaysOnlyWhenShown) {
    const auto view = direct->createBannerView(kBanner, BannerSize::anchoredAdaptive(400), BannerViewPosition::Top);
    std::vector<BannerViewEvent> events;
    listen(*view, events);
    view->load(AdRequest{});
    // Hidden before the load completes, so only the loaded event arrives; the impression and the
    // payment wait for the view to be shown.
    view->hide();
    services.advance(1s);
    ASSERT_EQ(events.size(), 1u);
    view->show();
    view->setPosition(BannerViewPosition::TopRight);
    services.advance(0ms);
    // One loaded event from before plus the impression and the payment from the show. Moving the
    // visible view adds no impression.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(direct->bannerViews().at(0).position, BannerViewPosition::TopRight);
    EXPECT_EQ(direct->bannerViews().at(0).impressions, 1);
}

TEST_F(DirectTest, BannerViewLoadFailuresNewerLoadsAndDestroy) {
    // Used up in the order of the load calls below: a failure after 500 ms, then a fill after 2 s,
    // then a fill after 100 ms.
    direct->script().queueLoad(AdFormat::Banner, LoadOutcome{.fills = false, .delay = 500ms,
                                                             .errorMessage = "No fill."});
    direct->script().queueLoad(AdFormat::Banner, LoadOutcome::fill(2s));
    direct->script().queueLoad(AdFormat::Banner, LoadOutcome::fill(100ms));
    const auto view = direct->createBannerView(kBanner, BannerSize::leaderboard(), BannerViewPosition::Top);
    std::vector<BannerViewEvent> events;
    listen(*view, events);

    view->load(AdRequest{});
    services.advance(500ms);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, BannerViewEventKind::LoadFailed);
    EXPECT_EQ(events[0].error->message, "No fill.");

    view->load(AdRequest{});  // slow
    view->load(AdRequest{});  // newer and fast: the slow one is moot
    // Goes past the 2 s of the older load, so a result from it would still turn up in the count
    // below.
    services.advance(3s);
    // The first failure plus the three events of the newest load make four.
    EXPECT_EQ(events.size(), 4u);  // loaded, impression, paid once

    view->destroy();
    // Calls on a destroyed view raise no events and only leave a warning that names the unit. Its
    // state stays listed, marked as destroyed.
    view->hide();
    view->load(AdRequest{});
    services.advance(3s);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(direct->bannerViews().at(0).destroyed);
    EXPECT_TRUE(services.log.contains(engine::LogLevel::Warning, "destroyed banner view (direct banner)"));
}

TEST_F(DirectTest, ABannerViewLoadOverALostLinkFailsAndAShowThatDoesNotDisplayPaysNothing) {
    const auto link = std::make_shared<NetworkLink>();
    ServiceEnvironment environment = services.environment();
    environment.link = link;
    // The fixture's own network was created without this link, so a new one takes its place. The
    // script set next belongs to the new one.
    direct = StandInDirectAds::create(environment, {}, names());
    // Outlasts the first load: that one fails, so nothing is displayed and the queued outcome is
    // used by the second load.
    direct->script().queueShow(AdFormat::Banner, ShowOutcome::failsToDisplay(ad_error::kDisplayFailed));
    const auto view = direct->createBannerView(kBanner, BannerSize::standard(), BannerViewPosition::Top);
    std::vector<BannerViewEvent> events;
    listen(*view, events);
    link->setOnline(false);
    view->load(AdRequest{});
    // The link is back long before the load ends. Being offline at the moment of the call is
    // enough to make it fail.
    link->setOnline(true);
    services.advance(1s);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, BannerViewEventKind::LoadFailed);
    EXPECT_EQ(events[0].error->code, ad_error::kNoConnection);

    view->load(AdRequest{});
    services.advance(1s);
    ASSERT_EQ(events.size(), 2u);  // loaded; the impression did not display
    EXPECT_EQ(direct->bannerViews().at(0).impressions, 0);
    view->hide();
    view->setPosition(BannerViewPosition::BottomLeft);
    // The queued failure is used up, so this show follows the standing outcome and pays.
    view->show();
    services.advance(0ms);
    EXPECT_EQ(events.back().kind, BannerViewEventKind::Paid);
    std::vector<std::string> changes;
    for (const auto& record : direct->activity().events())
        if (record.event == "shown" || record.event == "hidden" || record.event == "moved")
            changes.push_back(record.event + " " + record.detail);
    // Each detail names the place after the change. The visibility a view has from creation is not
    // recorded as shown, so the list begins with the hide.
    EXPECT_EQ(changes, (std::vector<std::string>{"hidden at top", "moved at bottom_left", "shown at bottom_left"}));
}

TEST_F(DirectTest, AClickOnABannerViewOpensAndClosesItsContent) {
    direct->script().setShow(AdFormat::Banner, ShowOutcome{.closeAfter = 2s, .clickAfter = 1s});
    const auto view = direct->createBannerView(kBanner, BannerSize::standard(), BannerViewPosition::Top);
    std::vector<BannerViewEvent> events;
    listen(*view, events);
    view->load(AdRequest{});
    // The load takes at most 1 s, the click comes after 1 s and the close after 2 s, so 4 s
    // suffice even if these times add up.
    services.advance(4s);
    std::vector<BannerViewEventKind> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector{BannerViewEventKind::Loaded, BannerViewEventKind::Impression,
                                  BannerViewEventKind::Paid, BannerViewEventKind::Clicked,
                                  BannerViewEventKind::Opened, BannerViewEventKind::Closed}));
}

}  // namespace
