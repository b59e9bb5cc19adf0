// The rewarded ad removal: the panel counts rewarded videos in the settings
// store, shows the progress or "Ads Removed", pays one count per video, and at
// the required number removes the non-rewarded ads through the preference
// manager; the preference manager and the objects that go with the ads.
// The panel is played by clicks, which reach what the UI hit test finds.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/settings_store.h"
#include "monetisation/player_pref_manager.h"
#include "monetisation/rewarded_remove_ads.h"
#include "monetisation_test_support.h"
#include "presentation/button.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"

namespace {

using monetisation_test::AdsTest;
using namespace std::chrono_literals;
using namespace engine::services;

// A rewarded video of the stand-in closes 5 s after it shows; the next is loaded 1 s later.
constexpr double kVideo = 6.5;

// The lasting managers: the ad manager with the remote configuration, and the
// preference manager (left out where a test needs it missing).
std::string managersScene(bool adManager, bool prefManager) {
    // Both components share one entity, so remoteSetting and ads_Manager name the same id. The
    // link from the remote component to the ad manager has to be there, since a completed fetch
    // starts the networks through it.
    std::string entities;
    if (adManager)
        entities += R"({"name": "AdsManager", "id": "ads", "components": [
             {"type": "Ads_Manager", "remoteSetting": "ads", "NoAdLoaded": "notice"},
             {"type": "RemoteConfigurationSetting", "ads_Manager": "ads"}],
           "children": [{"name": "NoAdLoaded", "id": "notice", "active": false}]})";
    // The comma goes in only after the ad manager's entity; without that entity the list would
    // start with a comma and not parse.
    if (prefManager) entities += std::string(entities.empty() ? "" : ",") + R"({"name": "Prefs", "components": [{"type": "PlayerPrefManager"}]})";
    return R"({"entities": [)" + entities + "]}";
}

// A menu with the panel open, and an object that goes with the ads.
const std::string kPanelScene = R"({"entities": [
  {"name": "Canvas", "components": [{"type": "Canvas", "mode": "Overlay"}, {"type": "UiRect"}],
   "children": [
     {"name": "NoAds", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100], "anchoredPosition": [700, 0]},
        {"type": "Image"}, {"type": "RemoveAdsOff"}]},
     {"name": "Panel", "id": "panel", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1000, 700]},
        {"type": "Image"},
        {"type": "RewardedRemoveAds", "counterText": "counter", "watchAdButton": "watch"}],
      "children": [
        {"name": "Counter", "id": "counter", "components": [{"type": "Text", "text": "", "raycastTarget": false}]},
        {"name": "Watch", "id": "watch", "components": [
           {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 100], "anchoredPosition": [0, -100]},
           {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "panel", "component": "RewardedRemoveAds", "method": "WatchRewardedAd"}]}]}]}]}
]})";

// The managers are booted first and the panel's scene is loaded after them, so the tests can go on
// using ads() and mediation() only because the managers survive a scene load. From there a test
// presses the button, the ad manager shows a video, and the reward comes back to the panel, which
// updates the settings and the counter text.
class RemoveAdsPanel : public AdsTest {
protected:
    RemoveAdsPanel() {
        // The manager keeps its instance in a static, which would otherwise carry over from one
        // test to the next; hence the reset on both sides of a test.
        PlayerPrefManager::ResetStatics();
        // Installed before a scene loads, because kPanelScene is made of canvas, text and button
        // components and a click needs the hit test.
        engine::installPresentation(h.world(), engine::PresentationOptions{});
    }
    ~RemoveAdsPanel() override { PlayerPrefManager::ResetStatics(); }

    // The managers, the ads loaded (a completed fetch included), then the panel's scene.
    void open(bool adManager = true, bool prefManager = true) {
        boot(managersScene(adManager, prefManager));
        // The panel takes its required number when it is created, so the fetch has to be over
        // before its scene loads. Without an ad manager no ad gets loaded and the wait would time
        // out.
        if (adManager) {
            ASSERT_TRUE(stepUntil([this] { return h.log().contains("Rewarded ad loaded"); }));
        }
        showPanel();
    }
    // The panel's scene now, before any fetch has completed.
    void openBeforeAFetch() {
        config.remote.fetches.standing = FetchOutcome{.fails = true, .reportsFailure = false};
        boot(managersScene(true, true));
        showPanel();
    }
    void showPanel() {
        h.load(kPanelScene, "Menu");
        h.step();  // the first-frame steps
    }

    RewardedRemoveAds& panel() { return h.component<RewardedRemoveAds>("Canvas/Panel"); }
    std::string counter() { return h.component<engine::Text>("Canvas/Panel/Counter").text(); }
    bool watchable() { return h.component<engine::Button>("Canvas/Panel/Watch").interactable; }
    void pressWatch() {
        h.world().click("Canvas/Panel/Watch");
        h.step();
    }
    // No finger reaches the panel while an ad covers the screen: the watch
    // button is pressed by its method, for what the panel does with a request
    // that meets another ad.
    void pressWatchUnderTheAd() {
        EXPECT_TRUE(h.component<engine::Button>("Canvas/Panel/Watch").click());
        h.step();
    }
    // A press of the watch button, and the video to its close.
    void watchAVideo() {
        // The 6.5 s cover the 5 s video, the 1 s reload and half a second to spare, so calls can
        // follow each other directly and the next press finds an ad ready.
        pressWatch();
        h.stepSeconds(kVideo);
    }
    int stored(const char* key) { return h.world().settings().getInt(key, 0); }
    // What the settings file on disk holds, as a restart would read it.
    int onDisk(const char* key) {
        // A second store opened on the same file sees what has been saved, not what the running
        // store holds in memory. It gets a log of its own, so its messages can't reach the h.log()
        // checks.
        engine::Log quiet;
        quiet.setEchoToStderr(false);
        return engine::SettingsStore(h.world().settings().file(), quiet).getInt(key, 0);
    }
    std::size_t shows() { return calls(mediation(), "show rewarded"); }  // videos asked of the network
};

// ---- the number needed -------------------------------------------------------------------

struct RequiredRow {
    const char* name;
    std::optional<int> remote;  // the fetched value; empty: the key is missing from the fetch
    bool fetched;               // false: the panel is created before any fetch has completed
    int required;
};
void PrintTo(const RequiredRow& row, std::ostream* out) { *out << row.name; }

class RequiredAds : public RemoveAdsPanel, public ::testing::WithParamInterface<RequiredRow> {};

TEST_P(RequiredAds, ANewPlayerSeesNoneOutOfTheNumberTheRemoteSwitchGives) {
    const RequiredRow& row = GetParam();
    // Leaving the server alone isn't the same as a missing key: the fixture's server delivers 2,
    // as the "0/2" in other tests shows, so the key has to be taken out by name.
    if (row.remote) config.remote.server.set("RequiredAdsToRemoveAds", *row.remote);
    else config.remote.missingKeys = {"RequiredAdsToRemoveAds"};
    if (row.fetched) open();
    else openBeforeAFetch();
    EXPECT_EQ(panel().requiredAds, row.required);
    EXPECT_EQ(counter(), "0/" + std::to_string(row.required));
    EXPECT_TRUE(watchable());
}

// A number below 1 falls back to 6. A missing key gets there too, because the fetch stores it as
// 0. The 7 of the last row never arrives, which leaves the compiled-in 2.
INSTANTIATE_TEST_SUITE_P(RemoteValues, RequiredAds,
                         ::testing::Values(RequiredRow{"Three", 3, true, 3}, RequiredRow{"Zero", 0, true, 6},
                                           RequiredRow{"Negative", -4, true, 6},
                                           RequiredRow{"MissingAfterAFetch", std::nullopt, true, 6},
                                           RequiredRow{"CompiledInBeforeAFetch", 7, false, 2}),
                         [](const ::testing::TestParamInfo<RequiredRow>& row) { return std::string(row.param.name); });

// ---- counting up to the removal -------------------------------------------------------------

TEST_F(RemoveAdsPanel, EachVideoCountsAndTheThirdOfThreeRemovesTheAdsAndHidesTheBanners) {
    config.remote.server.set("RequiredAdsToRemoveAds", 3);
    open();
    // Both banners have to be on screen first, or the hidden state at the end would prove nothing.
    ads().ShowSmallBanner();
    ads().ShowMediumBanner();
    h.step(2);
    ASSERT_TRUE(mediation().banner(ads().LovinBanner)->visible);
    ASSERT_TRUE(mediation().mediumRectangle(ads().LovinMRec)->visible);

    watchAVideo();
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(onDisk("RemoveAdsRewardedCount"), 1) << "each count is saved at once";
    watchAVideo();
    EXPECT_EQ(counter(), "2/3");
    EXPECT_EQ(stored("RemoveAds"), 0);
    EXPECT_TRUE(watchable());

    watchAVideo();
    EXPECT_EQ(counter(), "Ads Removed");
    EXPECT_FALSE(watchable());
    EXPECT_EQ(onDisk("RemoveAds"), 1);
    EXPECT_EQ(onDisk("RemoveAdsRewardedCount"), 3);
    EXPECT_TRUE(h.log().contains("3 Rewarded Ads Completed - Remove Ads Unlocked!"));
    h.step(2);
    EXPECT_FALSE(mediation().banner(ads().LovinBanner)->visible);
    EXPECT_FALSE(mediation().mediumRectangle(ads().LovinMRec)->visible);
    EXPECT_EQ(shows(), 3u);
}

TEST_F(RemoveAdsPanel, AStoredCountAboveTheNumberNeededShowsTheNumberTwiceAndRemovesAfterOneMoreReward) {
    config.remote.server.set("RequiredAdsToRemoveAds", 3);
    // Stored before open(), so that the panel finds the count when it is created. The display is
    // capped, so 5 of 3 reads 3/3, and the removal waits for a reward instead of following from
    // the stored count. The next reward then stores 3, not 6.
    h.world().settings().setInt("RemoveAdsRewardedCount", 5);
    open();
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(stored("RemoveAds"), 0);
    watchAVideo();
    EXPECT_EQ(counter(), "Ads Removed");
    EXPECT_EQ(stored("RemoveAds"), 1);
    EXPECT_EQ(stored("RemoveAdsRewardedCount"), 3);
}

TEST_F(RemoveAdsPanel, ACountAtTheTopOfTheRangeStaysAtTheNumberNeeded) {
    // This is the largest 32-bit int, where counting one more would overflow. The stored result is
    // the fixture's required number, 2, so the panel has to cap the count without relying on count
    // + 1.
    h.world().settings().setInt("RemoveAdsRewardedCount", 2147483647);
    open();
    watchAVideo();
    EXPECT_EQ(stored("RemoveAdsRewardedCount"), 2);
    EXPECT_EQ(counter(), "Ads Removed");
}

TEST_F(RemoveAdsPanel, WithAdsRemovedThePanelSaysSoFromTheFirstFrameAndAPressAsksForNothing) {
    h.world().settings().setInt("RemoveAds", 1);
    open();
    EXPECT_EQ(counter(), "Ads Removed");
    EXPECT_FALSE(watchable());
    // The button is already switched off, so this call checks the method's own guard: it returns
    // before asking the ad manager for a video.
    panel().WatchRewardedAd();  // as a binding would, past the button
    h.stepSeconds(kVideo);
    EXPECT_EQ(shows(), 0u);
    EXPECT_FALSE(h.log().contains("Remove Ads Rewarded Requested"));
}

// ---- one count per video ------------------------------------------------------------------------

enum class Repeat { ByTheNetwork, AfterARefusedPress, CalledAgain };
struct RepeatRow {
    const char* name;
    Repeat repeat;
};
void PrintTo(const RepeatRow& row, std::ostream* out) { *out << row.name; }

class RepeatedReward : public RemoveAdsPanel, public ::testing::WithParamInterface<RepeatRow> {};

TEST_P(RepeatedReward, ASecondRewardForOneVideoIsIgnoredWithAWarning) {
    if (GetParam().repeat == Repeat::ByTheNetwork)
        config.mediation.formats[indexOf(AdFormat::Rewarded)].shows.queued = {ShowOutcome{.closeAfter = 5s, .rewardCount = 2}};
    open();
    watchAVideo();
    switch (GetParam().repeat) {
        case Repeat::ByTheNetwork:
            break;
        case Repeat::AfterARefusedPress:
            // A press that shows no video (offline) leaves the watched
            // video's callback with the ad manager; the network repeats that
            // video's reward afterwards.
            setReachable(false);
            // The refused press must not make the panel ready for another reward. If it did, the
            // repeated callback would raise the count from 1 to 2, which is the required number,
            // and remove the ads for one video.
            pressWatch();
            ASSERT_TRUE(h.entity("AdsManager/NoAdLoaded").activeSelf());
            setReachable(true);
            Ads_Manager::NotifyReward();
            break;
        case Repeat::CalledAgain:
            panel().RewardedAdCompleted();
            break;
    }
    h.step();
    EXPECT_EQ(stored("RemoveAdsRewardedCount"), 1);
    EXPECT_EQ(counter(), "1/2");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "Duplicate Remove Ads rewarded callback ignored!"));
    watchAVideo();
    EXPECT_EQ(counter(), "Ads Removed") << "the next video still counts";
}

INSTANTIATE_TEST_SUITE_P(Ways, RepeatedReward,
                         ::testing::Values(RepeatRow{"ByTheNetwork", Repeat::ByTheNetwork},
                                           RepeatRow{"AfterARefusedPress", Repeat::AfterARefusedPress},
                                           RepeatRow{"CalledAgain", Repeat::CalledAgain}),
                         [](const ::testing::TestParamInfo<RepeatRow>& row) { return std::string(row.param.name); });

TEST_F(RemoveAdsPanel, ARewardArrivingAfterThePanelsSceneIsGonePaysNothing) {
    config.mediation.formats[indexOf(AdFormat::Rewarded)].shows.standing = ShowOutcome{.closeAfter = 3s, .rewardCount = 1};
    open();
    // The video is still running when the scene is replaced, so its reward comes after the panel
    // is gone.
    pressWatch();
    h.load(R"({"entities": [{"name": "Elsewhere"}]})", "Elsewhere");
    // The reward does arrive and is logged; the count stays 0 because the panel that would store
    // it no longer exists.
    ASSERT_TRUE(stepUntil([this] { return h.log().contains("Rewarded ad received reward"); }, 10));
    h.step(2);
    EXPECT_EQ(stored("RemoveAdsRewardedCount"), 0);
}

// ---- what can be missing or fail ---------------------------------------------------------------

TEST_F(RemoveAdsPanel, WithoutAnAdManagerAPressOnlyWarns) {
    open(/*adManager=*/false);
    pressWatch();
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "AdsManager not found!"));
    EXPECT_FALSE(h.log().contains("Remove Ads Rewarded Requested"));
    EXPECT_EQ(counter(), "0/2");
    EXPECT_TRUE(watchable());
}

// The first three stop a press before it reaches the network; with another ad on screen the
// request does reach it but brings no reward.
enum class Failure { Offline, NoFill, NotStarted, AnotherAdOnScreen };
struct FailureRow {
    const char* name;
    Failure failure;
    bool notice;  // the ad manager shows its no-ad notice
};
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class NoVideo : public RemoveAdsPanel, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(NoVideo, ThePressPaysNothingAndTheCountStays) {
    switch (GetParam().failure) {
        case Failure::Offline:
            open();
            setReachable(false);
            break;
        case Failure::NoFill:
            // open() can't be used for this case: it waits for a rewarded ad to load, and here
            // each load fails at once.
            config.mediation.formats[indexOf(AdFormat::Rewarded)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
            boot(managersScene(true, true));
            ASSERT_TRUE(stepUntil([this] { return h.log().contains("Rewarded ad failed to load"); }));
            showPanel();
            break;
        case Failure::NotStarted:
            // No fetch completes, so no network is started in this run.
            openBeforeAFetch();
            h.stepSeconds(3);
            break;
        case Failure::AnotherAdOnScreen:
            open();
            // open() waits for the rewarded ad alone, so the interstitial needs a wait of its own
            // before it can be shown.
            ASSERT_TRUE(stepUntil([this] { return h.log().contains("Interstitial loaded"); }));
            ads().ShowInterstitial();
            h.step(2);
            break;
    }
    if (GetParam().failure == Failure::AnotherAdOnScreen) pressWatchUnderTheAd();
    else pressWatch();
    EXPECT_EQ(h.entity("AdsManager/NoAdLoaded").activeSelf(), GetParam().notice);
    h.stepSeconds(kVideo);
    // A full video's time has passed by now, so a reward on its way would have been paid.
    EXPECT_EQ(calls(mediation(), "show rewarded"), GetParam().failure == Failure::AnotherAdOnScreen ? 1u : 0u);
    EXPECT_FALSE(h.log().contains("Rewarded ad received reward"));
    EXPECT_EQ(stored("RemoveAdsRewardedCount"), 0);
    EXPECT_EQ(counter(), "0/2");
    EXPECT_TRUE(watchable());
}

INSTANTIATE_TEST_SUITE_P(Failures, NoVideo,
                         ::testing::Values(FailureRow{"Offline", Failure::Offline, true},
                                           FailureRow{"NoFill", Failure::NoFill, true},
                                           FailureRow{"NotStarted", Failure::NotStarted, true},
                                           FailureRow{"AnotherAdOnScreen", Failure::AnotherAdOnScreen, false}),
                         [](const ::testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

TEST_F(RemoveAdsPanel, WithoutAPreferenceManagerTheRemovalIsStillStoredAndTheBannerStays) {
    open(/*adManager=*/true, /*prefManager=*/false);
    ads().ShowSmallBanner();
    h.step(2);
    // The panel gets the removal stored even when there is no preference manager to ask; two
    // videos meet the fixture's required 2.
    watchAVideo();
    watchAVideo();
    EXPECT_EQ(counter(), "Ads Removed");
    EXPECT_EQ(onDisk("RemoveAds"), 1);
    EXPECT_TRUE(mediation().banner(ads().LovinBanner)->visible) << "nothing hid it";
    // The banner already on screen stays, but the stored removal is enough for the ad manager to
    // refuse a new show, so the number of log lines doesn't grow.
    const std::size_t banners = h.log().count("Show Banner");
    ads().ShowSmallBanner();
    EXPECT_EQ(h.log().count("Show Banner"), banners) << "its next show is refused";
}

// ---- the preference manager ---------------------------------------------------------------------

TEST_F(RemoveAdsPanel, OnePreferenceManagerLastsAndASecondCopyInALaterSceneGoes) {
    open();
    PlayerPrefManager* first = PlayerPrefManager::Instance(h.world());
    ASSERT_NE(first, nullptr);
    // The preference manager finds the ad manager by itself; managersScene gives it no reference.
    EXPECT_EQ(first->mediation.get(), &ads());
    // The second copy comes with a scene without an ad manager. The instance from the first scene
    // must be the one kept, as it holds the link to the ad manager.
    h.load(managersScene(false, true), "Later");
    h.step(2);
    EXPECT_EQ(PlayerPrefManager::Instance(h.world()), first);
    EXPECT_EQ(h.world().findAll<PlayerPrefManager>(true).size(), 1u);
}

TEST_F(RemoveAdsPanel, AnUnregisteredManagerIsFoundBySearchAndWithoutOneInstanceIsEmpty) {
    open();
    PlayerPrefManager* live = h.world().findFirst<PlayerPrefManager>();
    // Clears the registered instance while the component lives on, so Instance() has to search the
    // world for it.
    PlayerPrefManager::ResetStatics();
    EXPECT_EQ(PlayerPrefManager::Instance(h.world()), live);
    // With the component destroyed the search finds nothing and Instance() gives null, so a caller
    // has to check the result.
    h.world().destroy(live->entity());
    h.step();
    EXPECT_EQ(PlayerPrefManager::Instance(h.world()), nullptr);
}

TEST_F(RemoveAdsPanel, AManagerWithoutAnAdManagerOnlyStoresTheRemoval) {
    open(/*adManager=*/false);
    PlayerPrefManager* prefs = PlayerPrefManager::Instance(h.world());
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->mediation);
    // With no ad manager there are no banners to hide, and RemoveAds() must get by without
    // following the empty reference.
    prefs->RemoveAds();
    EXPECT_EQ(stored("RemoveAds"), 1);
}

// ---- objects that go with the ads ------------------------------------------------------------------

TEST_F(RemoveAdsPanel, AnAdsOnlyObjectSwitchesOffAtItsFirstFrameOnlyWhenAdsAreRemovedThen) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "ads on");
        // The setting goes in before the load, because the object reads it in its first frame.
        h.world().settings().setInt("RemoveAds", removed ? 1 : 0);
        h.load(kPanelScene, removed ? "Removed" : "AdsOn");
        h.step();
        EXPECT_EQ(h.entity("Canvas/NoAds").activeSelf(), !removed);
    }
    // Here the order is reversed: the object passes its first frame with the ads on, then the flag
    // is set. It doesn't look again, so hiding it takes a new scene load.
    h.world().settings().setInt("RemoveAds", 0);
    h.load(kPanelScene, "Later");
    h.step();
    h.world().settings().setInt("RemoveAds", 1);
    h.step(3);
    EXPECT_TRUE(h.entity("Canvas/NoAds").activeSelf()) << "a removal later in the scene leaves it";
}

}  // namespace
