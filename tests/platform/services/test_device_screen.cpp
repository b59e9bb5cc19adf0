// Both ad networks show on the device's one screen: one full-screen ad at a
// time across them, and the app's focus leaves while an ad is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/internal/stand_in_direct_ads.h"
#include "services/internal/stand_in_mediation_ads.h"
#include "services_test_support.h"

namespace {

using namespace services_test;
using namespace engine::services;

constexpr const char* kInterstitial = "1111111111111111";
constexpr const char* kRewarded = "2222222222222222";
constexpr const char* kDirectInterstitial = "direct-inter";

// Puts both networks on one presenter and brings every test to the same point: mediation started
// with an interstitial and a rewarded ad ready, one direct ad loaded, nothing shown yet and both
// lists empty.
class DeviceScreenTest : public ::testing::Test {
protected:
    ManualServices services;
    std::vector<bool> focus;  // each change the app heard, on the main thread
    std::vector<std::string> order;  // focus changes and ad events as the main thread saw them
    // Members are initialized in the order of their declaration, so this must stay below services,
    // whose queue it takes.
    std::shared_ptr<FullScreenPresenter> screen = std::make_shared<FullScreenPresenter>(
        CallbackDelivery(&services.queue), [this](bool focused) {
            focus.push_back(focused);
            order.push_back(focused ? "focus gained" : "focus lost");
        });
    std::shared_ptr<StandInMediationAds> mediation;
    std::shared_ptr<StandInDirectAds> direct;
    std::shared_ptr<FullScreenAd> directAd;

    DeviceScreenTest() {
        ServiceEnvironment environment = services.environment();
        // Both networks are created from this one environment, which is how they come to compete
        // for the same screen. It has to be set before the two create calls.
        environment.screen = screen;
        mediation = StandInMediationAds::create(environment, {}, {});
        direct = StandInDirectAds::create(environment, {}, {});
        // Only the outcomes of a show are recorded, so the loads below leave order empty and
        // revenue events stay out of the expected lists.
        for (const auto format : {AdFormat::Interstitial, AdFormat::Rewarded})
            for (const auto kind : {MediationEventKind::Displayed, MediationEventKind::DisplayFailed,
                                    MediationEventKind::Hidden})
                mediation->addHandler(format, kind, [this](const MediationEvent& e) {
                    std::string text = std::string(formatName(e.format)) + " " + std::string(eventName(e.kind));
                    if (e.error) text += " " + e.error->codeName();
                    order.push_back(text);
                }, services.owner);
        mediation->setStart(StartOutcome{.delay = 0ms});
        mediation->start();
        // Even a start without delay reports only once the services advance, and full-screen loads
        // asked before that report are refused.
        services.advance(0ms);
        mediation->loadAd(FullScreenFormat::Interstitial, kInterstitial);
        mediation->loadAd(FullScreenFormat::Rewarded, kRewarded);
        direct->loadInterstitial(kDirectInterstitial, AdRequest{},
                                 [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { directAd = ad; },
                                 services.owner);
        // One second lets all three loads finish. directAd is null until then, and the loop below
        // dereferences it.
        services.advance(1s);
        for (const auto kind : {FullScreenAdEventKind::Opened, FullScreenAdEventKind::Closed})
            directAd->addHandler(kind, [this](const FullScreenAdEvent& e) {
                order.push_back("direct " + std::string(eventName(e.kind)));
            }, services.owner);
    }
};

TEST_F(DeviceScreenTest, AMediationShowWhileADirectAdIsUpIsRefusedAndTheFocusReturnsOnceAtItsClose) {
    directAd->show();
    services.advance(100ms);
    // The refusal comes 100 ms into the direct ad's time on screen, so its entry falls between
    // opened and closed. The mediation network does not queue the show for later.
    mediation->showAd(FullScreenFormat::Rewarded, kRewarded);
    services.advance(3s);
    EXPECT_EQ(order, (std::vector<std::string>{"focus lost", "direct opened",
                                               "rewarded display failed AlreadyShowing",
                                               "direct closed",
                                               "focus gained"}));
    // The refused ad stays ready for a later show.
    EXPECT_TRUE(mediation->isAdReady(FullScreenFormat::Rewarded, kRewarded));
}

TEST_F(DeviceScreenTest, OneMediationAdAtATimeAcrossItsFormats) {
    mediation->showAd(FullScreenFormat::Interstitial, kInterstitial);
    // Made at the same moment as the show above, which already holds the screen; the limit counts
    // across formats, not per format or unit.
    mediation->showAd(FullScreenFormat::Rewarded, kRewarded);
    services.advance(3s);
    EXPECT_EQ(order, (std::vector<std::string>{"focus lost", "interstitial displayed",
                                               "rewarded display failed AlreadyShowing", "interstitial hidden",
                                               "focus gained"}));
}

TEST_F(DeviceScreenTest, ADirectAdAskedWhileAMediationAdIsUpOpensAfterItWithoutGivingTheFocusBackInBetween) {
    mediation->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(100ms);
    // A direct ad asked while the screen is taken waits for its turn, where a mediation ad would
    // be refused.
    directAd->show();
    // Together with the 100 ms above this makes 3 s since the first show, enough for the
    // interstitial to close and the waiting ad to open in the same step.
    services.advance(2900ms);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[2], "interstitial hidden");
    EXPECT_EQ(order[3], "direct opened");
    services.advance(3s);
    // Two ads give one loss and one gain, because the hand-over between them reports no change of
    // focus.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(order.back(), "focus gained");
}

TEST_F(DeviceScreenTest, AnAdThatFailsToDisplayLeavesTheScreenFreeAndTheFocusAlone) {
    // Queued for one show only. The focus is lost after the failure entry, so it is the rewarded
    // ad that takes it, on a screen the failed ad did not keep.
    mediation->script().queueShow(AdFormat::Interstitial, ShowOutcome::failsToDisplay(ad_error::kDisplayFailed));
    mediation->showAd(FullScreenFormat::Interstitial, kInterstitial);
    services.advance(0ms);
    mediation->showAd(FullScreenFormat::Rewarded, kRewarded);
    services.advance(0ms);
    EXPECT_EQ(order, (std::vector<std::string>{"interstitial display failed DisplayFailed", "focus lost",
                                               "rewarded displayed"}));
}

}  // namespace
