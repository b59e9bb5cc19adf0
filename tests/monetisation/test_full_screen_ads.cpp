// Interstitials, rewarded videos, reward-on-close interstitials and the direct
// network's interstitial: the tests each show operation makes, the back-off of
// failed loads, the no-ad notice and the pending reward.
#include "monetisation_test_support.h"

#include "engine/clock.h"
#include "services/internal/stand_in_full_screen_ad.h"

namespace {

using namespace monetisation_test;

// ---------------------------------------------------------------- test order of the show operations

enum Condition : unsigned {
    // The conditions are single bits, so a row can combine them: SwitchOff | NotReady is 1 + 8 =
    // 9. Ready is zero, no bit set, meaning that nothing stands in the way. The bit order says
    // nothing about the order in which the manager makes its tests.
    Ready = 0,
    SwitchOff = 1u << 0,   // remote IsShowInterstitialAds off
    Offline = 1u << 1,     // no reachability
    Removed = 1u << 2,     // "RemoveAds" is 1
    NotReady = 1u << 3,    // the unit's loads fail
    GateClosed = 1u << 4,  // memory gate closed
    NotStarted = 1u << 5,  // the direct network has not started
};

// The four ways of asking for a full-screen ad. Several suites below share them through ask().
enum class Op { Interstitial, RewardOnClose, RewardedVideo, DirectInterstitial };
// What a single request may lead to. The cases exclude each other, so NoticeAndLoad is a value of
// its own; OfflineLine is expected of the direct network alone.
enum class Action { Nothing, Show, Load, Notice, NoticeAndLoad, OfflineLine };

// Maps an operation to its manager call. Only the reward-on-close interstitial and the rewarded
// video hand over the caller's callback; for the other two the caller goes unused.
void ask(Ads_Manager& ads, Op op, RewardReceiver& caller) {
    switch (op) {
        case Op::Interstitial: ads.ShowInterstitial(); break;
        case Op::RewardOnClose: ads.ShowInterstitial(caller.delegate()); break;
        case Op::RewardedVideo: ads.ShowRewardedVideo(caller.delegate()); break;
        case Op::DirectInterstitial: ads.ShowAdmobInterstitial(); break;
    }
}

// One row: the request, the conditions in force, the one action expected and whether the caller's
// callback is still held after it.
struct ShowCase {
    const char* name;
    Op op;
    unsigned conditions;
    Action action;
    bool callbackKept;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class ShowOrder : public AdsTest, public ::testing::WithParamInterface<ShowCase> {
protected:
    // Running totals since the start of the run. They mean something only as the difference
    // between two readings taken around a request.
    struct Seen {
        std::size_t mediationShows, mediationLoads, directShows, directLoads, offlineLines;
    };
    // The values are returned in the order of the fields above, so a new counter has to be added
    // at the same place in both.
    Seen seen() {
        return {calls(mediation(), "show"), calls(mediation(), "load"), direct().activity().callCount("show"),
                direct().activity().callCount("load"), h.log().count("QX >> Admob:iad:ShowCall:Offline")};
    }
};

// Brings the ads to a known state, applies the row's conditions, makes one request and compares
// the counters before and after. A request does at most one thing, so each kind of action is
// checked, including those that must not happen.
TEST_P(ShowOrder, TheFirstFailingTestDecidesWhatHappensAndWhetherTheCallbackIsKept) {
    const ShowCase& c = GetParam();
    // Has to be scripted before boot(), because the first loads begin during the start and would
    // otherwise fill.
    if (c.conditions & NotReady) {
        for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            config.mediation.formats[indexOf(format)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
        }
        config.direct.formats[indexOf(AdFormat::Interstitial)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
    }
    boot();
    // Leaves time for both networks to start and for the first loads to end; the assertions that
    // follow confirm it.
    h.stepSeconds(3);
    ASSERT_TRUE(h.log().contains("Initial Reward AppLovin"));
    ASSERT_TRUE(ads().isAdmobInitialized);
    // Checks the set-up itself: the interstitial must be ready exactly when the row does not say
    // NotReady. Otherwise a wrong action below could come from the preparation and not from the
    // manager.
    ASSERT_EQ(mediation().isAdReady(FullScreenFormat::Interstitial, ads().LovinInterstitial), !(c.conditions & NotReady));

    // These conditions go in after the start. The ads are already loaded or failed as the row
    // wants, so each condition can act on the show request only and not on the loads before it.
    if (c.conditions & SwitchOff) RemoteConfigurationSetting::IsShowInterstitialAds = false;
    if (c.conditions & Offline) setReachable(false);
    if (c.conditions & Removed) setRemoved(true);
    if (c.conditions & GateClosed) Ads_Manager::adsStatus = AdType::NoAds;
    if (c.conditions & NotStarted) ads().isAdmobInitialized = false;
    // A delayed retry must not fall into the observation.
    ads().cancelAllCalls();
    // Taken after the start's own loads and directly before the request, so that those loads are
    // not counted as its doing.
    const Seen before = seen();
    auto& caller = receiver();

    ask(ads(), c.op, caller);

    // Read with no frame in between, so the differences hold only what the request did within its
    // own call.
    const Seen after = seen();
    const bool direct = c.op == Op::DirectInterstitial;
    // The totals only grow, so these unsigned differences cannot wrap. The direct network and
    // mediation keep separate records, and the operation decides which of them counts.
    const std::size_t shows = direct ? after.directShows - before.directShows : after.mediationShows - before.mediationShows;
    const std::size_t loads = direct ? after.directLoads - before.directLoads : after.mediationLoads - before.mediationLoads;
    // Read at once as well, because the notice takes itself down after a second.
    const bool notice = h.entity("AdsManager/NoAdLoaded").activeSelf();
    const bool offlineLine = after.offlineLines > before.offlineLines;
    // A callback is kept once the network has accepted its show.
    h.stepSeconds(0.2);
    EXPECT_EQ(shows, c.action == Action::Show ? 1u : 0u);
    EXPECT_EQ(loads, (c.action == Action::Load || c.action == Action::NoticeAndLoad) ? 1u : 0u);
    EXPECT_EQ(notice, c.action == Action::Notice || c.action == Action::NoticeAndLoad);
    EXPECT_EQ(offlineLine, c.action == Action::OfflineLine);
    // Asks for this caller's callback in particular, so one held for somebody else would not
    // count.
    EXPECT_EQ(Ads_Manager::NotifyReward.ownedBy(caller), c.callbackKept);
    // The flag says that the held callback is to be paid when an interstitial closes. A rewarded
    // video keeps its callback too but must leave the flag off.
    EXPECT_EQ(Ads_Manager::interReward, c.op == Op::RewardOnClose && c.callbackKept);
}

// The rows with two conditions fix the order of the tests, by pairing conditions that lead to
// different actions on their own. Direct_Offline gives OfflineLine and Direct_NotReady gives Load;
// together they give OfflineLine, so reachability is tested first. In the same way
// Direct_SwitchOffBeforeOffline ends in Nothing, which puts the switch before reachability.
constexpr ShowCase kShowCases[] = {
    {"Plain_Ready", Op::Interstitial, Ready, Action::Show, false},
    {"Plain_SwitchOff", Op::Interstitial, SwitchOff, Action::Nothing, false},
    {"Plain_Offline", Op::Interstitial, Offline, Action::Nothing, false},
    {"Plain_Removed", Op::Interstitial, Removed, Action::Nothing, false},
    {"Plain_NotReady", Op::Interstitial, NotReady, Action::Load, false},
    {"Plain_SwitchOffBeforeNotReady", Op::Interstitial, SwitchOff | NotReady, Action::Nothing, false},
    {"Plain_OfflineBeforeNotReady", Op::Interstitial, Offline | NotReady, Action::Nothing, false},
    {"Plain_RemovedBeforeNotReady", Op::Interstitial, Removed | NotReady, Action::Nothing, false},

    {"RewardOnClose_Ready", Op::RewardOnClose, Ready, Action::Show, true},
    {"RewardOnClose_SwitchOffDoesNotBlock", Op::RewardOnClose, SwitchOff, Action::Show, true},
    {"RewardOnClose_RemovedDoesNotBlock", Op::RewardOnClose, Removed, Action::Show, true},
    {"RewardOnClose_Offline", Op::RewardOnClose, Offline, Action::Nothing, false},
    {"RewardOnClose_NotReady", Op::RewardOnClose, NotReady, Action::Load, false},
    {"RewardOnClose_OfflineBeforeNotReady", Op::RewardOnClose, Offline | NotReady, Action::Nothing, false},

    {"Rewarded_Ready", Op::RewardedVideo, Ready, Action::Show, true},
    {"Rewarded_SwitchOffDoesNotBlock", Op::RewardedVideo, SwitchOff, Action::Show, true},
    {"Rewarded_RemovedDoesNotBlock", Op::RewardedVideo, Removed, Action::Show, true},
    {"Rewarded_Offline", Op::RewardedVideo, Offline, Action::Notice, false},
    {"Rewarded_NotReady", Op::RewardedVideo, NotReady, Action::NoticeAndLoad, false},
    {"Rewarded_OfflineBeforeNotReady", Op::RewardedVideo, Offline | NotReady, Action::Notice, false},

    {"Direct_Ready", Op::DirectInterstitial, Ready, Action::Show, false},
    {"Direct_NotStarted", Op::DirectInterstitial, NotStarted, Action::Nothing, false},
    {"Direct_GateClosed", Op::DirectInterstitial, GateClosed, Action::Nothing, false},
    {"Direct_SwitchOff", Op::DirectInterstitial, SwitchOff, Action::Nothing, false},
    {"Direct_Removed", Op::DirectInterstitial, Removed, Action::Nothing, false},
    {"Direct_Offline", Op::DirectInterstitial, Offline, Action::OfflineLine, false},
    {"Direct_NotReady", Op::DirectInterstitial, NotReady, Action::Load, false},
    {"Direct_SwitchOffBeforeOffline", Op::DirectInterstitial, SwitchOff | Offline, Action::Nothing, false},
    {"Direct_RemovedBeforeOffline", Op::DirectInterstitial, Removed | Offline, Action::Nothing, false},
    {"Direct_OfflineBeforeNotReady", Op::DirectInterstitial, Offline | NotReady, Action::OfflineLine, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ShowOrder, ::testing::ValuesIn(kShowCases),
                         [](const ::testing::TestParamInfo<ShowCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- back-off

struct UnitCase {
    // For each mediation unit: the full text logged when a load is requested, and the beginning of
    // the text logged when one fails.
    const char* name;
    AdFormat format;
    const char* loadLine;
    const char* failLine;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

// Reconstructs the retry schedule from the log. A listener notes the time of each load request and
// each failure, and waits() pairs them afterwards.
class BackOff : public AdsTest, public ::testing::WithParamInterface<UnitCase> {
protected:
    // The world's shutdown still logs; the listener must not outlive what it writes to.
    ~BackOff() override { h.log().setListener(nullptr); }

    std::vector<double> loads;     // scaled time of each load request
    std::vector<double> failures;  // scaled time of each failure handled

    // Must be called before boot(), or the first load request would be missed and the counts below
    // would be one short.
    void watch() {
        const UnitCase& c = GetParam();
        // The row is captured by value, so the listener does not depend on a local reference that
        // ends with watch().
        h.log().setListener([this, c](const engine::LogLine& line) {
            // Game time, which stands still while the time scale is zero. The waits are measured
            // on the same clock that the retries run on.
            const double now = h.world().time().time;
            // The request line is compared whole, the failure line by its beginning only, since
            // the error code follows it. rfind with position 0 can match nowhere but at the start.
            if (line.text == c.loadLine) loads.push_back(now);
            if (line.text.rfind(c.failLine, 0) == 0) failures.push_back(now);
        });
    }
    // Seconds from each failure to the load request that follows it.
    std::vector<double> waits() const {
        // Holds one entry for each failure that was followed by a load. Failures without one add
        // nothing, so the result can be shorter than the list of failures.
        std::vector<double> result;
        for (double failed : failures) {
            // A binary search, which needs the load times in ascending order; they are, since game
            // time never runs backwards. The small tolerance also accepts a load at the very time
            // of the failure, so an immediate retry would show as a wait of about 0.
            const auto next = std::upper_bound(loads.begin(), loads.end(), failed - 1e-9);
            if (next != loads.end()) result.push_back(*next - failed);
        }
        return result;
    }
};

// Within one frame of each other.
void expectSecondsNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Comes first because the loop uses the same index for both vectors.
    ASSERT_EQ(actual.size(), expected.size());
    // A retry can only run on a frame, so it may be up to one frame off its due time.
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kFrame + 1e-6) << "retry " << i + 1;
}

// Seven failures in a row should wait 2, 4, 8, 16, 32, 64 and 64 s, doubling up to the limit. The
// eighth load fills, which has to bring the delay back to 2 s for a later failure.
TEST_P(BackOff, FailedLoadsRetryAfter2To64SecondsAndASuccessStartsAgainAt2) {
    const UnitCase& c = GetParam();
    auto& loadScript = config.mediation.formats[indexOf(c.format)].loads;
    // Six failures reach 64 s by doubling. The seventh is what proves the limit, as another
    // doubling would give 128.
    for (int i = 0; i < 7; ++i) loadScript.queued.push_back(LoadOutcome::fail(ad_error::kNoFill, 0ms));
    // Load 8 fills and ends the series, load 9 fails to test the fresh start, and from load 10 on
    // the standing outcome fills.
    loadScript.queued.push_back(LoadOutcome::fill(0ms));
    loadScript.queued.push_back(LoadOutcome::fail(ad_error::kNoFill, 0ms));
    loadScript.standing = LoadOutcome::fill(0ms);
    // The ad closes soon after its show, and that close is what triggers load 9.
    config.mediation.formats[indexOf(c.format)].shows.standing = ShowOutcome::closesAfter(100ms);
    watch();
    boot();
    // The waits add up to 190 s, so the limit of 300 leaves room without letting a stuck retry run
    // on for ever.
    ASSERT_TRUE(stepUntil([&] { return failures.size() == 7 && loads.size() == 8; }, 300));
    expectSecondsNear(waits(), {2, 4, 8, 16, 32, 64, 64});
    // The eighth line in the log is only the request; its fill is handled a little later.
    h.stepSeconds(0.2);
    ASSERT_TRUE(mediation().isAdReady(c.format == AdFormat::Interstitial ? FullScreenFormat::Interstitial
                                                                           : FullScreenFormat::Rewarded,
                                      c.format == AdFormat::Interstitial ? ads().LovinInterstitial : ads().LovinRewarded));
    // The counter behind the delay goes back to 0 on a successful load, so the next failure waits
    // 2 s again.
    EXPECT_EQ(c.format == AdFormat::Interstitial ? ads().interstitialRetryAttempt : ads().rewardedRetryAttempt, 0);

    // The close of the loaded ad asks for the next load, which fails once more.
    if (c.format == AdFormat::Interstitial)
        ads().ShowInterstitial();
    else
        ads().ShowRewardedVideo(receiver().delegate());
    // Load 9, asked for by the close, brings failure 8. Load 10 is its retry.
    ASSERT_TRUE(stepUntil([&] { return failures.size() == 8 && loads.size() == 10; }, 10));
    // The last entry belongs to failure 8. Had the counter not been reset, the wait would still be
    // 64 s.
    EXPECT_NEAR(waits().back(), 2.0, kFrame + 1e-6);
}

// A retry counts game time. While a pause holds the scale at zero it must neither run nor be lost,
// and it comes once time moves again.
TEST_P(BackOff, ARetryDueWhileTheTimeScaleIsZeroWaitsUntilTimeRunsAgain) {
    const UnitCase& c = GetParam();
    config.mediation.formats[indexOf(c.format)].loads.queued.push_back(LoadOutcome::fail(ad_error::kNoFill, 0ms));
    config.mediation.formats[indexOf(c.format)].loads.standing = LoadOutcome::fill(0ms);
    watch();
    boot();
    // The clock may stop only after the failure has been handled, so that a retry is already
    // waiting.
    ASSERT_TRUE(stepUntil([&] { return failures.size() == 1; }));
    h.world().setTimeScale(0);
    // Far more than the 2 s delay in frames, yet no game time passes.
    h.stepSeconds(100);
    EXPECT_EQ(loads.size(), 1u);
    h.world().setTimeScale(1);
    // Just over the 2 s delay, enough for the one waiting retry. It fills, so no third load
    // follows.
    h.stepSeconds(2.1);
    EXPECT_EQ(loads.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Units, BackOff,
                         ::testing::Values(UnitCase{"Interstitial", AdFormat::Interstitial, "Load Inters AppLovin",
                                                    "Interstitial failed to load with error code: "},
                                           UnitCase{"Rewarded", AdFormat::Rewarded, "Load Reward AppLovin",
                                                    "Rewarded ad failed to load with error code: "}),
                         [](const ::testing::TestParamInfo<UnitCase>& param) { return std::string(param.param.name); });

TEST_F(AdsTest, ARetryThatFindsTheNetworkUnreachableRequestsNothingAndStopsRetrying) {
    // Every load would fail, so a retry that did make a request would leave a second failure line.
    config.mediation.formats[indexOf(AdFormat::Interstitial)].loads.standing = LoadOutcome::fail(ad_error::kNoFill, 0ms);
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial failed to load"); }));
    // The connection goes while the first retry, due after 2 s, is still waiting.
    setReachable(false);
    // Longer than the 190 s that the first seven waits take together, so a series that had gone on
    // would show in the counts.
    h.stepSeconds(200);
    EXPECT_EQ(calls(mediation(), "load interstitial"), 1u);
    EXPECT_EQ(h.log().count("Interstitial failed to load"), 1u);
}

// ---------------------------------------------------------------- the no-ad notice

TEST_F(AdsTest, TheNoAdNoticeShowsForOneSecondFromTheLatestRequest) {
    bringUp();
    // Offline, a rewarded request raises the notice without asking for a load, which keeps the
    // load count below unchanged.
    setReachable(false);
    engine::Entity& notice = h.entity("AdsManager/NoAdLoaded");
    const std::size_t loadsBefore = calls(mediation(), "load");
    auto& caller = receiver();

    // The requests come at 0 s and 0.5 s. The first alone would end the notice at 1 s, the second
    // moves the end to 1.5 s. At 1.2 s it must still be up, at 1.55 s it must be gone.
    ads().ShowRewardedVideo(caller.delegate());
    EXPECT_TRUE(notice.activeSelf());
    h.stepSeconds(0.5);
    ads().ShowRewardedVideo(caller.delegate());
    h.stepSeconds(0.7);  // 1.2 s after the first request
    EXPECT_TRUE(notice.activeSelf());
    h.stepSeconds(0.35);  // 1.05 s after the second
    EXPECT_FALSE(notice.activeSelf());
    // Nothing is left waiting to take the notice down a second time, which could cut a later
    // notice short.
    EXPECT_FALSE(ads().hasPendingCall("DisanleNoAd"));
    EXPECT_EQ(calls(mediation(), "load"), loadsBefore);
    // Neither request was shown, so neither is paid.
    EXPECT_EQ(caller.rewards, 0);
}

// ---------------------------------------------------------------- reward and time scale

struct RewardOrderCase {
    // The scale that the callback finds when it runs, and the scale left once the ad has closed.
    // Together they tell which of the two, callback or reset to 1, comes first.
    const char* name;
    bool rewardedVideo;
    double scaleSeenByCallback;
    double scaleAfterClose;
};

void PrintTo(const RewardOrderCase& c, std::ostream* os) { *os << c.name; }

class RewardOrder : public AdsTest, public ::testing::WithParamInterface<RewardOrderCase> {};

// The caller sets the scale to 0.5 in its callback. For the interstitial it finds 0, and the reset
// then overwrites its 0.5 with 1. For the rewarded video the reset comes first, so the callback
// finds 1 and its 0.5 stays.
TEST_P(RewardOrder, TheCallbackRunsBeforeOrAfterTheTimeScaleReturnsTo1) {
    const RewardOrderCase& c = GetParam();
    bringUp();
    auto& caller = receiver();
    // Neither the paused value 0 nor the reset value 1, so the final scale shows who wrote last.
    caller.timeScaleToSet = 0.5;
    h.world().setTimeScale(0);  // a pause panel is up
    if (c.rewardedVideo)
        ads().ShowRewardedVideo(caller.delegate());
    else
        ads().ShowInterstitial(caller.delegate());
    const char* closed = c.rewardedVideo ? "Rewarded ad dismissed" : "Interstitial dismissed";
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(closed); }));
    // Asserted, because the next line reads the first recorded scale and needs it to exist.
    ASSERT_EQ(caller.rewards, 1);
    EXPECT_EQ(caller.timeScaleAtReward[0], c.scaleSeenByCallback);
    EXPECT_EQ(h.world().timeScale(), c.scaleAfterClose);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RewardOrder,
    ::testing::Values(RewardOrderCase{"RewardOnCloseInterstitial", false, 0.0, 1.0},
                      RewardOrderCase{"RewardedVideo", true, 1.0, 0.5}),
    [](const ::testing::TestParamInfo<RewardOrderCase>& param) { return std::string(param.param.name); });

// paidLine is what the manager logs when it reaches the payment, whether or not a caller is still
// there to receive it.
struct OwnerGoneCase {
    const char* name;
    bool rewardedVideo;
    const char* paidLine;
};

void PrintTo(const OwnerGoneCase& c, std::ostream* os) { *os << c.name; }

class OwnerGone : public AdsTest, public ::testing::WithParamInterface<OwnerGoneCase> {};

// Shows an ad for a caller, replaces the caller's scene while the ad is up and waits for the
// payment. The manager has to notice that the owner is gone, skip the callback and still do the
// rest of its work.
TEST_P(OwnerGone, ARewardWhoseCallerWasUnloadedIsDroppedAndTheManagerGoesOn) {
    const OwnerGoneCase& c = GetParam();
    bringUp();
    auto& caller = receiver();
    // Outlives the caller, so a callback run on a destroyed caller would show here.
    const auto paid = std::make_shared<int>(0);
    caller.paidCount = paid;
    if (c.rewardedVideo)
        ads().ShowRewardedVideo(caller.delegate());
    else
        ads().ShowInterstitial(caller.delegate());
    // Lets the show go through before its caller is unloaded.
    h.step();
    // Replacing the scene destroys the caller; the manager lives on across the change.
    ASSERT_TRUE(h.world().loadSceneTextNow(R"({"entities": [{"name": "Elsewhere"}]})", "Elsewhere"));
    // Stopped on purpose, so that the 1 expected below can only come from the manager, which has
    // to reset the scale even when the callback is dropped.
    h.world().setTimeScale(0);
    // Waiting for this line makes the zero below meaningful: the payment step has been reached and
    // not merely not yet come.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(c.paidLine); }));
    EXPECT_EQ(*paid, 0);
    EXPECT_FALSE(Ads_Manager::NotifyReward.ownerAlive());
    EXPECT_EQ(h.world().timeScale(), 1.0);
    // Still serving: the unit loads again after the close.
    ASSERT_TRUE(stepUntil([&] { return h.log().count(c.rewardedVideo ? "Rewarded ad loaded" : "Interstitial loaded") == 2; }));
}

INSTANTIATE_TEST_SUITE_P(Ads, OwnerGone,
                         ::testing::Values(OwnerGoneCase{"RewardedVideo", true, "Rewarded ad received reward"},
                                           OwnerGoneCase{"RewardOnCloseInterstitial", false,
                                                         "Give Reward On Inter Dismissed"}),
                         [](const ::testing::TestParamInfo<OwnerGoneCase>& param) { return std::string(param.param.name); });

// Mended: a reward-on-close interstitial that failed to display used to stay
// pending, and the next close of any interstitial paid it.
TEST_F(AdsTest, AFailedRewardOnCloseDisplayDropsItsRewardSoALaterPlainCloseDoesNotPayIt) {
    // The queued outcome serves the first show only. Later shows fall back to the standing one,
    // which displays and closes after 500 ms.
    config.mediation.formats[indexOf(AdFormat::Interstitial)].shows.queued.push_back(
        ShowOutcome::failsToDisplay(ad_error::kDisplayFailed));
    config.mediation.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(500ms);
    bringUp();
    auto& caller = receiver();
    ads().ShowInterstitial(caller.delegate());
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial failed to display with error code: DisplayFailed"); }));
    // Both halves of the pending reward have to go: the flag that a close looks at and the
    // callback it would run.
    EXPECT_FALSE(Ads_Manager::interReward);
    EXPECT_TRUE(Ads_Manager::NotifyReward.empty());
    // The second load must have ended before the plain request, which would otherwise find no ad
    // and merely ask for one.
    ASSERT_TRUE(stepUntil([&] { return h.log().count("Interstitial loaded") == 2; }));

    ads().ShowInterstitial();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial dismissed"); }));
    EXPECT_EQ(caller.rewards, 0);
    EXPECT_FALSE(h.log().contains("Give Reward On Inter Dismissed"));
}

// The counterpart of the failed display above. Here the failure belongs to a second request while
// the first ad is still up, so the handler must leave the pending reward alone.
TEST_F(AdsTest, AShowRefusedWhileTheRewardOnCloseInterstitialIsOnScreenKeepsItsReward) {
    // Long enough on screen for a second ad to load and be refused before the first one closes.
    config.mediation.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(3000ms);
    bringUp();
    auto& caller = receiver();
    ads().ShowInterstitial(caller.delegate());
    // The first show is taken up before the next request is made.
    h.step();
    // A plain request while it is on screen loads a second ad, then tries to show it.
    ads().ShowInterstitial();
    ASSERT_TRUE(stepUntil([&] { return h.log().count("Interstitial loaded") == 2; }));
    ads().ShowInterstitial();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial failed to display with error code: AlreadyShowing"); }));
    // The refusal must not clear the flag, since the ad it belongs to is still on screen and pays
    // at its close.
    EXPECT_TRUE(Ads_Manager::interReward);
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Interstitial dismissed"); }));
    EXPECT_EQ(caller.rewards, 1);
}

// The log lines that mark the click and the close of each kind of ad.
struct ClickCase {
    const char* name;
    Op op;
    const char* clickedLine;
    const char* closedLine;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickAndClose : public AdsTest, public ::testing::WithParamInterface<ClickCase> {};

// Checks the flag twice, once after the click and once after the close, for three of the four
// operations.
TEST_P(ClickAndClose, EachMarksTheNextReturnToTheAppToShowNoAppOpenAd) {
    const ClickCase& c = GetParam();
    // The click comes 800 ms before the close, which leaves time to clear the flag in between.
    const ShowOutcome clicked{.closeAfter = 1000ms, .clickAfter = 200ms};
    config.mediation.formats[indexOf(AdFormat::Rewarded)].shows.standing = clicked;
    config.mediation.formats[indexOf(AdFormat::Interstitial)].shows.standing = clicked;
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing = clicked;
    RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter = false;
    bringUp();
    ask(ads(), c.op, receiver());
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(c.clickedLine); }));
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
    // Cleared so that the second check sees the mark made by the close and not the one left by the
    // click.
    Ads_Manager::OppenApp_Not_Shown = false;
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(c.closedLine); }));
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, ClickAndClose,
    ::testing::Values(
        ClickCase{"Interstitial", Op::Interstitial, "Interstitial Ad is Clicked", "Interstitial dismissed"},
        ClickCase{"RewardedVideo", Op::RewardedVideo, "Rewarded ad clicked", "Rewarded ad dismissed"},
        ClickCase{"DirectInterstitial", Op::DirectInterstitial, "QX >> Admob:Interstitial Ad recorded a click.",
                  "QX >> Admob: Interstitial Ad closed."}),
    [](const ::testing::TestParamInfo<ClickCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- a reward belongs to the show the network accepted

enum class Cover { RewardOnClose, RewardedVideo, DirectInterstitial };

// Which ad covers the screen and what the second caller asks for meanwhile.
struct CoverCase {
    const char* name;
    Cover cover;     // the ad on screen, shown for the first caller
    bool rewardedSecond;  // the second caller asks for a rewarded video, else a reward-on-close interstitial
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

// Two callers compete here. Each needs its own receiver, since a payment to the wrong one could
// not be told apart otherwise.
class AcceptedShow : public AdsTest, public ::testing::WithParamInterface<CoverCase> {
protected:
    // Finds or creates the second caller, so repeated calls give the same receiver with its count
    // kept.
    RewardReceiver& second() {
        engine::Entity* other = h.world().findPath("Other");
        if (!other) other = &h.world().createEntity("Other");
        if (auto* existing = other->component<RewardReceiver>()) return *existing;
        return *other->addComponent<RewardReceiver>();
    }
    // Asks for the unit's next ad and waits until it is ready.
    void readyAgain(FullScreenFormat format) {
        const std::string& unit = format == FullScreenFormat::Rewarded ? ads().LovinRewarded : ads().LovinInterstitial;
        if (format == FullScreenFormat::Rewarded)
            ads().LoadRewardedVideo();
        else
            ads().LoadInterstitial();
        // The limit of 2 s stays below the 4 s the covering ad is up, so the second request still
        // meets it on screen.
        ASSERT_TRUE(stepUntil([&] { return mediation().isAdReady(format, unit); }, 2));
    }
};

// Shows an ad for the first caller, lets the second ask while it is up, and waits for the refusal
// and the close. A later plain interstitial then checks that no reward was left behind.
TEST_P(AcceptedShow, ARequestRefusedWhileAnAdIsOnScreenIsNeverPaidAndTheAdOnScreenPaysOnlyItsOwnCaller) {
    const CoverCase& c = GetParam();
    // All kinds of ad stay up for 4 s, which leaves room to load and refuse the second one.
    config.mediation.formats[indexOf(AdFormat::Rewarded)].shows.standing = ShowOutcome::closesAfter(4000ms);
    config.mediation.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(4000ms);
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(4000ms);
    RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter = false;
    bringUp();
    auto& first = receiver();
    auto& other = second();
    switch (c.cover) {
        case Cover::RewardOnClose: ads().ShowInterstitial(first.delegate()); break;
        case Cover::RewardedVideo: ads().ShowRewardedVideo(first.delegate()); break;
        case Cover::DirectInterstitial: ads().ShowAdmobInterstitial(); break;
    }
    // The app loses the focus once the ad is really on screen; only from then on can another show
    // be refused.
    ASSERT_TRUE(stepUntil([&] { return !h.world().focused(); }, 1));

    const FullScreenFormat secondFormat = c.rewardedSecond ? FullScreenFormat::Rewarded : FullScreenFormat::Interstitial;
    // Without a ready ad the second request would only ask for a load and never reach the
    // network's refusal.
    readyAgain(secondFormat);
    if (c.rewardedSecond)
        ads().ShowRewardedVideo(other.delegate());
    else
        ads().ShowInterstitial(other.delegate());
    // The text leaves out the kind of ad, so it matches the refusal of an interstitial as well as
    // that of a rewarded video.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("failed to display with error code: AlreadyShowing"); }, 1));
    ASSERT_TRUE(stepUntil([&] { return h.world().focused(); }, 5));
    h.stepSeconds(0.2);
    // The direct interstitial takes no callback, so behind it the first caller has nothing to
    // earn. In the other cases it is paid exactly once.
    const int firstPaid = c.cover == Cover::DirectInterstitial ? 0 : 1;
    EXPECT_EQ(first.rewards, firstPaid);
    EXPECT_EQ(other.rewards, 0);

    // Nor does the close of a later plain interstitial pay the refused request.
    readyAgain(FullScreenFormat::Interstitial);
    // The covering ad may itself have been an interstitial, whose close is already in the log.
    // Only a rise above this count means that the plain one has closed.
    const std::size_t closes = h.log().count("Interstitial dismissed");
    ads().ShowInterstitial();
    ASSERT_TRUE(stepUntil([&] { return h.log().count("Interstitial dismissed") > closes; }, 5));
    EXPECT_EQ(first.rewards, firstPaid);
    EXPECT_EQ(other.rewards, 0);
}

// All six pairs of the three covering ads and the two second requests.
INSTANTIATE_TEST_SUITE_P(
    Ads, AcceptedShow,
    ::testing::Values(CoverCase{"RewardOnCloseThenRewardOnClose", Cover::RewardOnClose, false},
                      CoverCase{"RewardOnCloseThenRewardedVideo", Cover::RewardOnClose, true},
                      CoverCase{"RewardedVideoThenRewardOnClose", Cover::RewardedVideo, false},
                      CoverCase{"RewardedVideoThenRewardedVideo", Cover::RewardedVideo, true},
                      CoverCase{"DirectInterstitialThenRewardOnClose", Cover::DirectInterstitial, false},
                      CoverCase{"DirectInterstitialThenRewardedVideo", Cover::DirectInterstitial, true}),
    [](const ::testing::TestParamInfo<CoverCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- networks that fail the way real ones do

// Notes each focus change with what the return-to-app flag held at that moment.
class FocusProbe : public engine::Component {
public:
    std::vector<std::pair<bool, bool>> changes;  // focused, OppenApp_Not_Shown
    // Reads the flag inside the callback itself, because by the end of the test it would no longer
    // show which came first, the close or the focus.
    void onFocusChanged(bool focused) override { changes.emplace_back(focused, Ads_Manager::OppenApp_Not_Shown); }
};

struct FocusCase {
    const char* name;
    Op op;
    const char* closedLine;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class AppFocus : public AdsTest, public ::testing::WithParamInterface<FocusCase> {};

// The close has to be handled before the app regains the focus. Whatever reacts to the return then
// finds the flag already set.
TEST_P(AppFocus, AFullScreenAdTakesTheFocusWhileUpAndItsCloseIsHandledBeforeTheFocusComesBack) {
    const FocusCase& c = GetParam();
    // The type is registered with the world before a component of it is added below.
    h.world().types().add<FocusProbe>("FocusProbe");
    RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter = false;
    bringUp();
    // Added after the start, so the record holds only the changes caused by the ad.
    auto& probe = *h.entity("Caller").addComponent<FocusProbe>();
    ask(ads(), c.op, receiver());
    h.stepSeconds(1);
    EXPECT_FALSE(h.world().focused());
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(c.closedLine); }, 10));
    h.stepSeconds(0.2);
    EXPECT_TRUE(h.world().focused());
    // The whole list is compared, so an extra focus change fails too. The focus goes while the
    // flag is still false and returns with it true; a close handled too late would give {true,
    // false} as the second pair.
    EXPECT_EQ(probe.changes, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AppFocus,
    ::testing::Values(FocusCase{"Interstitial", Op::Interstitial, "Interstitial dismissed"},
                      FocusCase{"RewardedVideo", Op::RewardedVideo, "Rewarded ad dismissed"},
                      FocusCase{"DirectInterstitial", Op::DirectInterstitial, "QX >> Admob: Interstitial Ad closed."}),
    [](const ::testing::TestParamInfo<FocusCase>& param) { return std::string(param.param.name); });

TEST_F(AdsTest, AMediationNetworkWhoseStartNeverCompletesShowsAndPaysNothing) {
    // The network takes the start call but never reports that it is done.
    config.mediation.starts.standing.reports = false;
    boot();
    h.stepSeconds(3);
    auto& caller = receiver();
    ads().ShowRewardedVideo(caller.delegate());  // finds none and asks for a load
    ads().ShowInterstitial(caller.delegate());
    // Gives a load asked for by the first round time to end. The second round therefore also
    // covers the case of an ad turning up although the start never completed.
    h.stepSeconds(2);
    ads().ShowRewardedVideo(caller.delegate());
    ads().ShowInterstitial(caller.delegate());
    h.stepSeconds(8);
    // No display line from the manager, no display event from the network and no payment, so
    // neither side took a show for granted.
    EXPECT_EQ(h.log().count("Will Display"), 0u);
    EXPECT_EQ(mediation().activity().eventCount("displayed"), 0u);
    EXPECT_EQ(caller.rewards, 0);
}

TEST_F(AdsTest, LoadsInFlightWhenTheDeviceGoesOfflineFailWithNoConnection) {
    boot();
    // All three requests must be out before the connection drops, since the test is about loads
    // already under way.
    ASSERT_TRUE(stepUntil([&] {
        return h.log().contains("Load Inters AppLovin") && h.log().contains("Load Reward AppLovin") &&
               h.log().contains("QX >> Admob: inter ad :LoadRequest");
    }));
    setReachable(false);
    h.stepSeconds(0.1);
    setReachable(true);  // back before the loads end: they were cut off all the same
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Rewarded ad failed to load with error code: NoConnection"); }, 2));
    // Checked without a further wait: by the time the rewarded failure is logged, the other two
    // must have failed as well.
    EXPECT_TRUE(h.log().contains("Interstitial failed to load with error code: NoConnection"));
    EXPECT_TRUE(h.log().contains("QX >> Admob:Interstitial Ad failed to load with error: The device lost its internet connection"));
    EXPECT_FALSE(h.log().contains("Interstitial loaded"));
    // The direct network's status follows the failure too and is not left at Loading.
    EXPECT_EQ(Ads_Manager::iAdStatus, AdLoadingStatus::NoInventory);
}

// ---------------------------------------------------------------- the direct interstitial

TEST_F(AdsTest, TheDirectInterstitialMovesThroughItsLoadingStates) {
    auto& loads = config.direct.formats[indexOf(AdFormat::Interstitial)].loads;
    // The first load fails and the later ones fill. Each takes a second, so the Loading state
    // lasts long enough to be seen between the steps.
    loads.queued.push_back(LoadOutcome::fail(ad_error::kNoFill, 1000ms));
    loads.standing = LoadOutcome::fill(1000ms);
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(1000ms);
    RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter = false;

    // One stage: an action, the log line that shows it has taken effect, and the status and
    // readiness expected right then. Stages with an empty action wait for what the one before set
    // going.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* waitFor;
        AdLoadingStatus status;
        bool ready;
    };
    // The stages depend on each other and have to run in this order. Three loads come about: at
    // the start, after the show that found none, and after the close.
    const std::vector<Step> steps{
        {"start", [] {}, "QX >> Admob: inter ad :LoadRequest", AdLoadingStatus::Loading, false},
        {"load fails", [] {}, "QX >> Admob:Interstitial Ad failed to load with error: No ad to show",
         AdLoadingStatus::NoInventory, false},
        {"show finds none", [this] { ads().ShowAdmobInterstitial(); ads().LoadAdmobInterstitial(); }, "QX >> Admob:Interstitial Ad No Inventory.",
         AdLoadingStatus::Loading, false},
        {"loaded", [] {}, "QX >> Admob:Interstitial Ad loaded.", AdLoadingStatus::Loaded, true},
        {"shown", [this] { h.world().setTimeScale(0.25); ads().ShowAdmobInterstitial(); },
         "QX >> Admob:Interstitial Ad open.", AdLoadingStatus::NotLoaded, false},
        {"closed", [] {}, "QX >> Admob: Interstitial Ad closed.", AdLoadingStatus::Loading, false},
        {"loaded again", [] {}, "QX >> Admob:Interstitial Ad loaded.", AdLoadingStatus::Loaded, true},
    };
    boot();
    // How often each line has been awaited so far. "Interstitial Ad loaded." occurs in two stages,
    // and the second must not be satisfied by the first one's line.
    std::map<std::string, std::size_t> seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // For "loaded" this gives 1, for "loaded again" 2, so that stage waits for a new line.
        const std::size_t wanted = ++seen[step.waitFor];
        ASSERT_TRUE(stepUntil([&] { return h.log().count(step.waitFor) >= wanted; }));
        EXPECT_EQ(Ads_Manager::iAdStatus, step.status);
        EXPECT_EQ(ads().IsInterstitialAdReady(), step.ready);
        EXPECT_EQ(ads().IsInterstitialAdAvailable(), step.ready);
    }
    // A load request while one is in flight asks for nothing; the close left the
    // time scale alone, marked the return to the app and destroyed the shown ad.
    EXPECT_EQ(direct().activity().callCount("load interstitial"), 3u);
    EXPECT_EQ(h.world().timeScale(), 0.25);
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
    // One ad was shown and replaced. The ad loaded after it is still held, so it must not be
    // counted here.
    EXPECT_EQ(h.log().count("QX >> Admob:Interstitial Ad Destroyed."), 1u);
    EXPECT_TRUE(h.log().contains("Interstitial ad received a paid event. (currency: USD, value: "));
}

TEST_F(AdsTest, TheShownDirectInterstitialIsDestroyedWhenTheNextLoadBegins) {
    config.direct.formats[indexOf(AdFormat::Interstitial)].shows.standing = ShowOutcome::closesAfter(500ms);
    RemoteConfigurationSetting::IsShow_MaxAppOpenOnAdmobInter = false;
    bringUp();
    // Keeps a share in the ad, so that it can still be asked about its state after the manager has
    // let go of it. The cast gives an empty pointer if the ad is of another type, which the next
    // line catches.
    const auto shown = std::dynamic_pointer_cast<StandInFullScreenAd>(ads().interstitialAd);
    ASSERT_TRUE(shown);
    ads().ShowAdmobInterstitial();
    // The close asks for the next ad.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("QX >> Admob: Interstitial Ad closed."); }, 5));
    EXPECT_TRUE(shown->isDestroyed());
    // This would also hold if the manager had no ad at all at this moment. The wait for the second
    // load and the readiness check below show that a new one takes its place.
    EXPECT_NE(ads().interstitialAd, shown);
    ASSERT_TRUE(stepUntil([&] { return h.log().count("QX >> Admob:Interstitial Ad loaded.") == 2; }, 5));
    EXPECT_TRUE(ads().IsInterstitialAdReady());
}

// ---------------------------------------------------------------- pacing

TEST_F(AdsTest, TheInterstitialPacingTestPassesOnceMoreThan15SecondsHavePassed) {
    // A clock that moves only when told to, so the seconds between two tests are exact and do not
    // depend on frames.
    auto clock = std::make_shared<engine::ManualWallClock>(engine::UtcTime{} + std::chrono::hours(24 * 365 * 50));
    h.world().device().setClock(clock);
    boot();
    // How far the clock moves, the stored "InterInterval" and the answer expected then.
    struct Pace {
        std::chrono::seconds advance;
        int interval;
        bool passes;
    };
    // The first test passes with nothing before it. At 10 s and at 15 s it refuses, since exactly
    // 15 is not more than 15; at 16 s it passes. The refusals did not restart the count, or 16 s
    // would never have been reached. With interval 1 it passes after 0 s, and back at 0 it
    // refuses, as no time has passed.
    for (const Pace p : {Pace{0s, 0, true}, Pace{10s, 0, false}, Pace{5s, 0, false}, Pace{1s, 0, true},
                         Pace{0s, 1, true}, Pace{0s, 0, false}}) {
        clock->advance(p.advance);
        h.world().settings().setInt("InterInterval", p.interval);
        // A pass starts the wait anew, so the question must be asked only once for each row.
        EXPECT_EQ(ads().isDealayCompleteForInterAds(), p.passes) << p.advance.count() << " s, interval " << p.interval;
    }
}

}  // namespace
