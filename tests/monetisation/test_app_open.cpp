// App-open ads: the direct network's list loaded a batch at a time, the
// mediation unit, the first app-open, and the return-to-app policy with its
// switches, flags and pacing.
#include "monetisation_test_support.h"

#include "engine/clock.h"
#include "services/internal/stand_in_full_screen_ad.h"

namespace {

using namespace monetisation_test;

// The text stops just before a number, the entries in the list at the call. Counting the bare text
// counts the calls, while appending a number, as in "ShowCall = 2", also checks the size of the
// list.
constexpr const char* kShowCall = "QX >> Admob: AppOpen Ad:ShowCall = ";
constexpr const char* kMediationShowCall = "AppOpen AppLovin Show Call";
constexpr const char* kFirstOpen = "FirstOpen AppOpen Ad";
// The number that follows is what the list still holds after the close: "1" when one of two ads
// has closed, "0" when the list is empty.
constexpr const char* kDirectClosed = "QX >> Admob: AppOpen Ad : closed : ";

// Tests change `config` before boot(), so the network outcomes and remote values are in place when
// the app starts. The helpers count requests made to the direct network, which says nothing about
// how those requests ended.
class AppOpenTest : public AdsTest {
protected:
    // Standing outcomes answer each request that finds no queued one. A test that needs one odd
    // load or show queues it and leaves the rest to these.
    AppOpenTest() {
        config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(1000ms);
        config.direct.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::closesAfter(1000ms);
        config.mediation.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::closesAfter(1000ms);
    }
    std::size_t directLoadsAsked() const { return services->standIns.direct->activity().callCount("load app_open"); }
    std::size_t directShowsAsked() const { return services->standIns.direct->activity().callCount("show app_open"); }
    // The player leaves the app and comes back.
    void leaveAndReturn() {
        // The step between the two focus changes lets a frame pass while the player is away. The
        // return is answered inside setFocus(true), so callers can read the log and the flags
        // straight after it, without another step.
        h.world().setFocus(false);
        h.step();
        h.world().setFocus(true);
    }
};

// ---------------------------------------------------------------- the direct list as loads succeed and fail

struct ListCase {
    // Also the test's name suffix, so it must be unique in the table and made of letters, digits
    // or underscores.
    const char* name;
    int counter;                      // the remote AppOnenAdCounter
    std::vector<bool> fills;          // the outcome of each load of the batch, in order
    std::size_t held;                 // entries once every load has ended
    bool firstOpen;                   // still waiting for the first app-open
    std::size_t shown;                // ads asked to show by the first app-open
};

// GoogleTest finds this overload by argument type and prints the name in its reports instead of
// the raw bytes of the case.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AppOpenList : public AppOpenTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AppOpenList, TheFirstAppOpenComesOnlyWhenTheBatchHasFilledTheList) {
    const ListCase& c = GetParam();
    // Set before boot(), because the size of the batch is read from it while the app starts.
    config.remote.server.set("AppOnenAdCounter", c.counter);
    auto& loads = config.direct.formats[indexOf(AdFormat::AppOpen)].loads;
    // The delays grow by 100 ms for each load (500, 600, 700), so the loads end in the order of
    // `fills` and the last outcome decides whether the list is full.
    for (std::size_t i = 0; i < c.fills.size(); ++i)
        loads.queued.push_back(c.fills[i] ? LoadOutcome::fill(std::chrono::milliseconds(500 + 100 * i))
                                          : LoadOutcome::fail(ad_error::kNoFill, std::chrono::milliseconds(500 + 100 * i)));
    boot();
    // Each load ends in one of these two lines, so their sum reaches the batch size when all have
    // ended, whatever the mix. For TwoOfThree that is 2 loaded plus 1 failed.
    ASSERT_TRUE(stepUntil([&] {
        return h.log().count("QX >> Admob: AppOpen Ad : loaded. Please background the app and return.") +
                   h.log().count("QX >> Admob: AppOpen Ad : failed to load with error: ") ==
               c.fills.size();
    }));
    EXPECT_EQ(directLoadsAsked(), c.fills.size());
    EXPECT_EQ(ads().appOpenAd.size(), c.held);
    EXPECT_EQ(Ads_Manager::firstOpen, c.firstOpen);
    // The first app-open asks for every entry at once, in the same step as the last fill: two
    // entries give two show requests, although the ads take the screen one after the other.
    EXPECT_EQ(directShowsAsked(), c.shown);
    EXPECT_EQ(h.log().count("QX >> Admob: AppOpen Ad : failed to load with error: No ad to show"),
              static_cast<std::size_t>(std::count(c.fills.begin(), c.fills.end(), false)));
    // A failed load is not asked for again, and no return shows anything while the first is still to come.
    if (c.firstOpen) {
        // The three seconds after this return leave room for a late retry or show, so the
        // unchanged counts below mean that none was asked for.
        leaveAndReturn();
        h.stepSeconds(3);
        EXPECT_EQ(directLoadsAsked(), c.fills.size());
        EXPECT_EQ(directShowsAsked(), 0u);
    }
}

// The list has to hold as many ads as the counter asks for. TwoOfThree holds 2 of 3, so the first
// app-open keeps waiting and nothing shows. A counter of 0 still asks for one load, and its single
// fill is enough.
const ListCase kListCases[] = {
    {"TwoOfTwo", 2, {true, true}, 2, false, 2},
    {"OneOfTwo", 2, {true, false}, 1, true, 0},
    {"NoneOfTwo", 2, {false, false}, 0, true, 0},
    {"OneOfOne", 1, {true}, 1, false, 1},
    {"CounterZeroLoadsOne", 0, {true}, 1, false, 1},
    {"TwoOfThree", 3, {true, false, true}, 2, true, 0},
    {"ThreeOfThree", 3, {true, true, true}, 3, false, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, AppOpenList, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST_F(AppOpenTest, TheFirstAppOpenShowsTheLastEntryFirstAndEachCloseTakesItsOwnAdOut) {
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(kFirstOpen); }));
    ASSERT_EQ(ads().appOpenAd.size(), 2u);
    // Both pointers are taken before any close, since closes take entries out and shift the
    // indices. They also keep the ads alive for the checks that follow.
    const auto first = std::dynamic_pointer_cast<StandInFullScreenAd>(ads().appOpenAd[0]);
    const auto second = std::dynamic_pointer_cast<StandInFullScreenAd>(ads().appOpenAd[1]);
    EXPECT_TRUE(h.log().contains(std::string(kShowCall) + "2"));
    // The show requests have been made by now, but an ad takes the screen only on the next step.
    // The last entry goes first, and the app loses focus to it.
    h.step();
    EXPECT_TRUE(second->isOnScreen());
    EXPECT_FALSE(first->isOnScreen());
    EXPECT_FALSE(h.world().focused());
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "1"); }, 3));
    ASSERT_EQ(ads().appOpenAd.size(), 1u);
    EXPECT_EQ(ads().appOpenAd[0], first);
    // One ad is still held, so the close has not asked for a new batch.
    EXPECT_EQ(directLoadsAsked(), 2u);
    // The second close empties the list: a new batch, and the banners come back.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "0"); }, 3));
    // The two loads of the start plus a new batch of two, requested in the same step as the second
    // close.
    EXPECT_EQ(directLoadsAsked(), 4u);
    EXPECT_EQ(h.log().count("QX >> Admob: AppOpen Ad : opened : "), 2u);
    EXPECT_EQ(h.log().count("Hide MRec AppLovin"), 2u);
    EXPECT_TRUE(h.log().contains("QX >> Admob:smallBanner:ShowCall"));
    // No flag marks the return from them, so the policy ran on it, finding the list empty.
    h.stepSeconds(0.2);
    EXPECT_TRUE(h.world().focused());
    EXPECT_TRUE(h.log().contains(std::string(kShowCall) + "0"));
}

TEST_F(AppOpenTest, WithoutTheReloadSwitchTheEmptiedListAsksForNoNewBatch) {
    config.remote.server.set("IsShow_AdmobAppOpenOnFocus", false);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "0"); }));
    // With the switch on, the new batch is asked for at the close itself, so two more seconds are
    // ample to show that none comes.
    h.stepSeconds(2);
    EXPECT_EQ(directLoadsAsked(), 2u);
}

// Mended: a close took the last entry out whichever ad closed, so an ad that
// joined the list while another was on screen was thrown away and the spent
// one stayed, holding the list for the rest of the run.
TEST_F(AppOpenTest, AnAdThatJoinsTheListWhileAnotherIsOnScreenStaysForTheNextReturn) {
    config.remote.server.set("IsShow_MaxAppOpenAds", true);
    // The wait for the first app-open still ends and logs its line, but no ad is shown for it. The
    // list stays untouched until the player returns.
    config.remote.server.set("IsShow_FirstAppOpen", false);
    config.mediation.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(100ms);
    auto& loads = config.direct.formats[indexOf(AdFormat::AppOpen)].loads;
    // The first ad is on screen for 2000 ms from shortly after 300 ms, so the second, due at 1500
    // ms, joins the list in the middle of that show.
    loads.queued = {LoadOutcome::fill(300ms), LoadOutcome::fill(1500ms)};
    config.direct.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::closesAfter(2000ms);
    boot();
    // The mediation unit's first load ends the wait for the first app-open.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(kFirstOpen) && ads().appOpenAd.size() == 1; }));
    leaveAndReturn();
    ASSERT_TRUE(stepUntil([&] { return ads().appOpenAd.size() == 2; }, 3));
    // Held by pointer, because the close of the first ad moves this one from index 1 to index 0.
    const auto late = std::dynamic_pointer_cast<StandInFullScreenAd>(ads().appOpenAd[1]);
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "1"); }, 3));
    ASSERT_EQ(ads().appOpenAd.size(), 1u);
    EXPECT_EQ(ads().appOpenAd[0], late);
    // The return from it (which no flag marks) shows the one that joined.
    ASSERT_TRUE(stepUntil([&] { return late->isOnScreen(); }, 1));
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "0"); }, 4));
    // One show for each return, unlike the first app-open, which asks for the whole list.
    EXPECT_EQ(directShowsAsked(), 2u);
    EXPECT_EQ(directLoadsAsked(), 4u);
}

TEST_F(AppOpenTest, ANewBatchDestroysWhatTheOldListHoldsAndALateAdOfTheOldBatchJoinsNoList) {
    auto& loads = config.direct.formats[indexOf(AdFormat::AppOpen)].loads;
    // Only the first batch uses these. The batch requested below fills after the standing 1000 ms,
    // well before the old load due at 3000 ms, so the old ad arrives when the new list is already
    // full.
    loads.queued = {LoadOutcome::fill(300ms), LoadOutcome::fill(3000ms)};
    boot();
    ASSERT_TRUE(stepUntil([&] { return ads().appOpenAd.size() == 1; }));
    const auto held = std::dynamic_pointer_cast<StandInFullScreenAd>(ads().appOpenAd[0]);
    // Called while one load of the first batch is still running. What the list holds is destroyed
    // at once, but the running load can only be dealt with when it ends.
    ads().LoadAdmobAppOpenAd();
    EXPECT_TRUE(held->isDestroyed());
    EXPECT_TRUE(ads().appOpenAd.empty());
    ASSERT_TRUE(stepUntil([&] { return ads().appOpenAd.size() == 2; }));
    h.stepSeconds(3);
    // The old batch's second ad arrived last and was destroyed on arrival.
    EXPECT_EQ(ads().appOpenAd.size(), 2u);
    // One for the ad held when the new batch began, one for the late arrival.
    EXPECT_EQ(direct().activity().callCount("destroy app_open"), 2u);
    // With two entries the valid indices are 0 and 1, so these two calls test just below and just
    // above the range.
    EXPECT_FALSE(ads().IsAppOpenAdAvailable(-1));
    EXPECT_FALSE(ads().IsAppOpenAdAvailable(2));
    ads().DestroyAppOpenAd(7);  // outside the list: nothing
    EXPECT_EQ(direct().activity().callCount("destroy app_open"), 2u);
}

TEST_F(AppOpenTest, AnAdThatFailsToShowStaysInTheListAndTheOtherStillShows) {
    // The last entry is asked first and takes this failure. The other gets the standing outcome,
    // shows and closes, which leaves the failed ad as the one entry counted below.
    config.direct.formats[indexOf(AdFormat::AppOpen)].shows.queued = {ShowOutcome::failsToDisplay(ad_error::kDisplayFailed)};
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(std::string(kDirectClosed) + "1"); }));
    EXPECT_TRUE(h.log().contains("QX >> Admob: App open ad failed to show with error: The ad could not be displayed"));
    EXPECT_EQ(ads().appOpenAd.size(), 1u);
    // A failed show does not empty the list, so no new batch is due.
    EXPECT_EQ(directLoadsAsked(), 2u);
}

// ---------------------------------------------------------------- the return-to-app policy

enum class Shown { None, Direct, Mediation };

// One return to the app: the remote switches, the two flags as they stand just before it, the ad
// it asks for and the must-show flag afterwards. The not-shown flag needs no column, because it
// ends false in every case.
struct PolicyCase {
    const char* name;
    bool onFocus;      // IsShow_AppOpenOnFocus
    bool onClick;      // IsShow_AppOpenOnClick
    bool mustShow;     // OppenApp_Must_Shown before the return
    bool notShown;     // OppenApp_Not_Shown before the return
    bool directOnFocus;  // IsShow_AdmobAppOpenOnFocus
    Shown shown;
    bool mustShowAfter;
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class ReturnPolicy : public AppOpenTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(ReturnPolicy, TheSwitchesAndFlagsDecideWhichAppOpenAdTheReturnAsksFor) {
    const PolicyCase& c = GetParam();
    // Keeps the first app-open from logging a show call of its own, so the counts below belong to
    // the return alone.
    config.remote.server.set("IsShow_FirstAppOpen", false);
    config.remote.server.set("IsShow_AppOpenOnFocus", c.onFocus);
    config.remote.server.set("IsShow_AppOpenOnClick", c.onClick);
    config.remote.server.set("IsShow_AdmobAppOpenOnFocus", c.directOnFocus);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(kFirstOpen); }));
    // Set after the first app-open, since returns before it are ignored and leave the flags as
    // they are.
    Ads_Manager::OppenApp_Must_Shown = c.mustShow;
    Ads_Manager::OppenApp_Not_Shown = c.notShown;
    leaveAndReturn();
    EXPECT_EQ(h.log().count(kShowCall), c.shown == Shown::Direct ? 1u : 0u);
    EXPECT_EQ(h.log().count(kMediationShowCall), c.shown == Shown::Mediation ? 1u : 0u);
    EXPECT_EQ(Ads_Manager::OppenApp_Must_Shown, c.mustShowAfter);
    EXPECT_FALSE(Ads_Manager::OppenApp_Not_Shown);
    // Leaving alone shows nothing.
    h.world().setFocus(false);
    EXPECT_EQ(h.log().count(kShowCall) + h.log().count(kMediationShowCall), c.shown == Shown::None ? 0u : 1u);
}

// A set not-shown flag comes first: it is spent, nothing shows and the must-show flag survives.
// Otherwise the focus switch shows an ad and leaves the must-show flag alone, while the click
// switch needs that flag and uses it up. So OnClickAfterAStoreLink shows a direct ad and ends with
// the flag false.
const PolicyCase kPolicyTable[] = {
    {"OnFocus", true, true, false, false, true, Shown::Direct, false},
    {"OnFocusLeavesTheMustFlag", true, false, true, false, true, Shown::Direct, true},
    {"OnFocusThroughTheMediationUnit", true, true, false, false, false, Shown::Mediation, false},
    {"AfterAnAdTheFlagIsSpentAndNothingShows", true, true, true, true, true, Shown::None, true},
    {"OnClickAfterAStoreLink", false, true, true, false, true, Shown::Direct, false},
    {"OnClickWithoutALink", false, true, false, false, true, Shown::None, false},
    {"NeitherSwitch", false, false, true, false, true, Shown::None, true},
    {"OnClickAfterAnAd", false, true, true, true, true, Shown::None, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ReturnPolicy, ::testing::ValuesIn(kPolicyTable),
                         [](const ::testing::TestParamInfo<PolicyCase>& param) { return std::string(param.param.name); });

TEST_F(AppOpenTest, NothingShowsOnAReturnBeforeTheFirstAppOpenAndTheReturnUnpausesTheListener) {
    // Five seconds per load against two seconds of play: the list is still empty when the player
    // returns.
    config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(5000ms);
    boot();
    h.stepSeconds(2);
    // A return that reached the policy would clear this flag, so finding it still true proves that
    // the return stopped earlier.
    Ads_Manager::OppenApp_Not_Shown = true;
    leaveAndReturn();
    EXPECT_EQ(h.log().count(kShowCall), 0u);
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);  // untouched while the first is still to come
}

TEST_F(AppOpenTest, ReturnsArePacedByTheRemoteTimeAndAStampMovesOnlyOnAPass) {
    // A clock that moves only when told to, so the frames stepped during the test add nothing to
    // the time between returns. It starts far from the zero time.
    auto clock = std::make_shared<engine::ManualWallClock>(engine::UtcTime{} + std::chrono::hours(24 * 365 * 50));
    h.world().device().setClock(clock);
    config.remote.server.set("IsShow_FirstAppOpen", false);
    config.remote.server.set("AppOnenAdTime", 30.0);
    // Shows that never take the screen, so every return is a return to a free screen.
    config.direct.formats[indexOf(AdFormat::AppOpen)].shows.standing = ShowOutcome::failsToDisplay(ad_error::kDisplayFailed);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(kFirstOpen); }));
    struct Pace {
        std::chrono::seconds advance;
        bool passes;
    };
    // The first return passes whatever the time; then only more than 30 s after the last pass.
    for (const Pace p : {Pace{0s, true}, Pace{20s, false}, Pace{10s, false}, Pace{1s, true}, Pace{30s, false},
                         Pace{1s, true}}) {
        // With passes at 0 s, the returns at 20 s and 30 s are refused and the one at 31 s passes.
        // Had the refusal at 20 s moved the stamp, 31 s would be only 11 s later and would fail.
        // Then 61 s is exactly 30 s on and is refused, and 62 s passes.
        clock->advance(p.advance);
        const std::size_t before = h.log().count(kShowCall);
        // Cleared each time so that only the pacing can stop the return.
        Ads_Manager::OppenApp_Not_Shown = false;
        leaveAndReturn();
        EXPECT_EQ(h.log().count(kShowCall) - before, p.passes ? 1u : 0u) << "after " << p.advance.count() << " s";
    }
}

// ---------------------------------------------------------------- the mediation unit

TEST_F(AppOpenTest, TheMediationUnitIsSetUpUnderItsSwitchAndShowsFirstWhenTheDirectChoiceIsOff) {
    config.remote.server.set("IsShow_MaxAppOpenAds", true);
    // Turns off the direct network's app-open ads altogether: no load is asked for, and the first
    // app-open goes to the mediation unit.
    config.remote.server.set("AdmobAppOpen", false);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("AppOpen AD is Dismissed"); }));
    EXPECT_EQ(h.log().count("Initial AppOpen AppLovin"), 1u);
    EXPECT_TRUE(h.log().contains(kFirstOpen));
    EXPECT_TRUE(h.log().contains("Ready To Show AppOpen AppLovin"));
    EXPECT_EQ(directLoadsAsked(), 0u);
    // Its close marked the return it caused and asked for the next ad.
    h.stepSeconds(0.2);
    EXPECT_FALSE(Ads_Manager::OppenApp_Not_Shown);
    // The single call is the first app-open's. The return caused by its close added none, because
    // the close had set the not-shown flag and the return spent it.
    EXPECT_EQ(h.log().count(kMediationShowCall), 1u);
    EXPECT_EQ(h.log().count("Load AppOpen AppLovin"), 2u);
}

TEST_F(AppOpenTest, WithoutItsSwitchTheMediationUnitIsNotSetUpAndAShowOnlyAsksForALoad) {
    config.remote.server.set("AdmobAppOpen", false);
    boot();
    h.stepSeconds(3);
    EXPECT_FALSE(h.log().contains("Initial AppOpen AppLovin"));
    // With no ad ready, the call is logged and turns into a load request, the first one of this
    // run.
    ads().ShowAppOpen();
    EXPECT_TRUE(h.log().contains(kMediationShowCall));
    EXPECT_EQ(h.log().count("Load AppOpen AppLovin"), 1u);
    // Once ads are removed, both calls end before they log anything, so the two counts stay at
    // one.
    setRemoved(true);
    ads().ShowAppOpen();
    ads().LoadAppOpen();
    EXPECT_EQ(h.log().count(kMediationShowCall), 1u);
    EXPECT_EQ(h.log().count("Load AppOpen AppLovin"), 1u);
}

TEST_F(AppOpenTest, AnAdmobInterstitialsCloseShowsTheMediationAppOpenAndItsReturnShowsNothingMore) {
    config.remote.server.set("IsShow_MaxAppOpenAds", true);
    config.remote.server.set("IsShow_FirstAppOpen", false);
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(1000ms);
    bringUp();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(kFirstOpen) && h.log().count("Load AppOpen AppLovin") >= 1; }));
    h.stepSeconds(1.5);
    // Starts a chain: the interstitial closes after 1000 ms, its close shows the mediation
    // app-open, and that one is dismissed after another 1000 ms.
    ads().ShowAdmobInterstitial();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("AppOpen AD is Dismissed"); }));
    EXPECT_TRUE(h.log().contains("Ready To Show AppOpen AppLovin"));
    h.stepSeconds(0.2);
    // No return in the chain led to a direct show, and the one mediation call is the one made by
    // the interstitial's close.
    EXPECT_EQ(h.log().count(kShowCall), 0u);
    EXPECT_EQ(h.log().count(kMediationShowCall), 1u);
}

class ClosedPaths : public AppOpenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosedPaths, WithAdsRemovedOrTheGateClosedNoDirectAppOpenIsLoadedOrShown) {
    // True removes the ads through the player's purchase state, false closes the gate through a
    // device with 1024 MB of memory. Both are set before boot(), so the app's own start is covered
    // too.
    const bool removed = GetParam();
    if (removed)
        setRemoved(true);
    else
        h.world().device().setSystemMemoryMb(1024);
    boot();
    h.stepSeconds(3);
    // The start has had its chance, so the load, the show and the return are now tried one by one.
    // None may reach the network or log a show call.
    ads().LoadAdmobAppOpenAd();
    ads().ShowAdmobAppOpenAd();
    leaveAndReturn();
    h.stepSeconds(2);
    EXPECT_EQ(directLoadsAsked(), 0u);
    EXPECT_FALSE(h.log().contains(kShowCall));
}

// Bool() supplies false and true, and the names keep the two causes apart in the test report.
INSTANTIATE_TEST_SUITE_P(AppOpen, ClosedPaths, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "AdsRemoved" : "GateClosed");
});

}  // namespace
