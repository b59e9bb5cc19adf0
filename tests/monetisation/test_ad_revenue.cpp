// Revenue: each paid impression of a mediation unit is reported once to
// analytics and once to attribution with its exact record; paid events of the
// direct network are only logged; a report that arrives late does not reach
// a manager that is gone.
#include "monetisation_test_support.h"

#include "services/internal/stand_in_analytics.h"
#include "services/internal/stand_in_attribution.h"

namespace {

using namespace monetisation_test;

// The two banners share AdFormat::Banner, so a format cannot name a unit; unitId() and show()
// switch on this instead, and a new value needs a case in both.
enum class Unit { Interstitial, Rewarded, Banner1, Banner2, MediumRectangle, AppOpen };

// One row of the table: `format` picks the network outcome to script, while `formatText` is the
// text expected in both the analytics event and the attribution record.
struct RevenueCase {
    const char* name;
    Unit unit;
    AdFormat format;
    const char* formatText;
    double revenue;
    const char* network;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RevenueCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RevenueCase& c, std::ostream* os) { *os << c.name; }

class RevenueTest : public AdsTest {
protected:
    // Changes the configuration in the constructor because the values have to be in place before a
    // test boots the manager.
    RevenueTest() {
        // Both mediation banners and the mediation app-open unit, none of which shows by itself.
        config.remote.server.set("AdmobBanner", false);
        config.remote.server.set("AdmobAppOpen", false);
        config.remote.server.set("IsShow_MaxAppOpenAds", true);
        config.remote.server.set("IsShow_FirstAppOpen", false);
    }
    StandInAnalytics& analytics() { return *services->standIns.analytics; }
    StandInAttribution& attribution() { return *services->standIns.attribution; }
    // Boots and runs until every mediation unit has loaded.
    void bringUpAll() {
        boot();
        // Both banners write the same log line, so a count of 2 means that both have loaded. The
        // app-open unit is asked for directly. A failed ASSERT here returns only from this helper;
        // the calling test goes on.
        ASSERT_TRUE(stepUntil([&] {
            return h.log().count("Banner ad loaded") == 2 && h.log().contains("MRec ad loaded") &&
                   h.log().contains("Interstitial loaded") && h.log().contains("Rewarded ad loaded") &&
                   mediation().isAdReady(FullScreenFormat::AppOpen, ads().LovinAppOpen);
        }));
    }
    const std::string& unitId(Unit unit) {
        switch (unit) {
            case Unit::Interstitial: return ads().LovinInterstitial;
            case Unit::Rewarded: return ads().LovinRewarded;
            case Unit::Banner1: return ads().LovinBanner;
            case Unit::Banner2: return ads().LovinBanner2;
            case Unit::MediumRectangle: return ads().LovinMRec;
            case Unit::AppOpen: return ads().LovinAppOpen;
        }
        // Reached only for a value outside the enum. The function returns a reference, so the
        // fallback has to be a string that outlives the call.
        return ads().LovinInterstitial;
    }
    // Brings the unit on screen through the manager's own entry points. Banner 1 has no plain show
    // call here: moving it to a position is what shows it.
    void show(Unit unit) {
        switch (unit) {
            case Unit::Interstitial: ads().ShowInterstitial(); break;
            case Unit::Rewarded: ads().ShowRewardedVideo(receiver().delegate()); break;
            case Unit::Banner1: ads().ResetBannerPos(ScreenPosition::TopCenter); break;
            case Unit::Banner2: ads().ShowSmallBanner2(); break;
            case Unit::MediumRectangle: ads().ShowMediumBanner(); break;
            case Unit::AppOpen: ads().ShowAppOpen(); break;
        }
    }
};

// Adds the parameter to RevenueTest through WithParamInterface, because TestWithParam would bring
// in a second ::testing::Test base; RevenueTest itself stays usable with TEST_F.
class RevenueOfUnit : public RevenueTest, public ::testing::WithParamInterface<RevenueCase> {};

TEST_P(RevenueOfUnit, OnePaidImpressionMakesOneImpressionEventAndOneAttributionRecordWithItsExactValues) {
    const RevenueCase& c = GetParam();
    for (auto format : {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded,
                        AdFormat::AppOpen})
        config.mediation.formats[indexOf(format)].shows.standing.revenue = 0.5;  // any other unit's report would show
    // A reference into the configuration, so the lines below edit it in place. This has to follow
    // the loop, which would otherwise put 0.5 back over the case's own revenue.
    ShowOutcome& outcome = config.mediation.formats[indexOf(c.format)].shows.standing;
    outcome.revenue = c.revenue;
    outcome.network = c.network;
    outcome.closeAfter = 500ms;
    bringUpAll();
    // Loading alone must report nothing; from this zero, the one event expected below can only
    // come from the show.
    ASSERT_EQ(analytics().eventCount("ad_impression"), 0u);
    if (c.unit == Unit::Rewarded) setRemoved(true);  // removed ads do not stop a rewarded video, nor its report
    show(c.unit);
    ASSERT_TRUE(stepUntil([&] { return analytics().eventCount("ad_impression") == 1; }, 3));
    // Goes on well past the ad's close at 500 ms, so that a second report made at or after the
    // close would break the count of 1 that follows.
    h.stepSeconds(2);
    ASSERT_EQ(analytics().eventCount("ad_impression"), 1u);
    const auto events = analytics().events();
    // The count asserted above guarantees a match, so the iterator is dereferenced without a
    // comparison with end().
    const auto event = *std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "ad_impression"; });
    // Compares the whole vector: a changed order, an extra parameter or a rounded value fails. For
    // banner 1 the value has to arrive as exactly 0.00021.
    EXPECT_EQ(event.parameters, (std::vector<EventParameter>{{"ad_platform", std::string("AppLovin")},
                                                             {"ad_source", std::string(c.network)},
                                                             {"ad_unit_name", unitId(c.unit)},
                                                             {"ad_format", std::string(c.formatText)},
                                                             {"value", c.revenue},
                                                             {"currency", std::string("USD")}}));
    const auto records = attribution().records();
    // Has to be an ASSERT, since the next line reads records[0].
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (AdRevenueRecord{c.network, RevenueMediator::MediationNetwork, c.revenue, "USD",
                                           OrderedTextMap{{"ad_unit", unitId(c.unit)}, {"ad_type", c.formatText}}}));
}

// Every row has its own revenue and network name, so a value taken from another row's unit cannot
// pass unnoticed.
const RevenueCase kRevenueCases[] = {
    {"Interstitial", Unit::Interstitial, AdFormat::Interstitial, "interstitial", 0.0041, "Exchange A"},
    {"RewardedWhileAdsAreRemoved", Unit::Rewarded, AdFormat::Rewarded, "rewarded", 0.0123, "Exchange B"},
    {"Banner1", Unit::Banner1, AdFormat::Banner, "banner", 0.00021, "Exchange C"},
    // Reported by the handler banner 1's set-up registered, with banner 2's own unit.
    {"Banner2", Unit::Banner2, AdFormat::Banner, "banner", 0.00022, "Exchange D"},
    {"MediumRectangle", Unit::MediumRectangle, AdFormat::MediumRectangle, "medium_rectangle", 0.00051, "Exchange E"},
    {"AppOpen", Unit::AppOpen, AdFormat::AppOpen, "app_open", 0.0, "Exchange F"},  // nothing earned is reported too
};

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Units, RevenueOfUnit, ::testing::ValuesIn(kRevenueCases),
                         [](const ::testing::TestParamInfo<RevenueCase>& param) { return std::string(param.param.name); });

TEST_F(RevenueTest, TwoImpressionsAreTwoReportsAndAStartAgainRegistersNoSecondReporter) {
    bringUpAll();
    // A completed fetch starts the networks again. Each start loads both banners, hence four
    // banner loads after two starts.
    remoteConfig().fetch({}, {});
    ASSERT_TRUE(stepUntil([&] { return h.log().count("InitSuccess") == 2 && h.log().count("Banner ad loaded") == 4; }));
    // Two shows with one registered reporter give 2 reports; a reporter registered again by the
    // second start would make it 4.
    for (int i = 0; i < 2; ++i) {
        ads().HideMediumBanner();
        ads().ShowMediumBanner();
        h.step(2);
    }
    EXPECT_EQ(analytics().eventCount("ad_impression"), 2u);
    EXPECT_EQ(attribution().records().size(), 2u);
}

// ---------------------------------------------------------------- the direct network

struct DirectCase {
    const char* name;
    // A fragment that ends before the closing bracket. The amount is in millionths: the revenue of
    // 0.0025 set in the test is logged as 2500.
    const char* paidLine;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectRevenue : public AdsTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectRevenue, APaidEventIsOneLogLineAndNoReport) {
    const DirectCase& c = GetParam();
    config.direct.formats[indexOf(AdFormat::AppOpen)].loads.standing = LoadOutcome::fill(1000ms);
    for (auto format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::AppOpen})
        config.direct.formats[indexOf(format)].shows.standing.revenue = 0.0025;
    config.remote.server.set("IsShow_MaxAppOpenOnAdmobInter", false);
    // No mediation banner comes back when the app-open list empties; the direct one shows by place.
    config.remote.server.set("IsShowBannerAds", false);
    bringUp();
    // Only the interstitial and the banner are asked for; the app-open ad opens in the manager's
    // own course. All three run in every case, so the zero reports checked below cover them
    // together.
    ads().ShowAdmobInterstitial();
    ads().ShowAdmobSmallBanner(BannerPos::Top);
    ASSERT_TRUE(stepUntil([&] { return h.log().contains(c.paidLine); }, 10));
    // Leaves time for a repeated line to appear before the exact count.
    h.stepSeconds(1);
    EXPECT_EQ(h.log().count(c.paidLine), 1u);
    EXPECT_EQ(services->standIns.analytics->eventCount("ad_impression"), 0u);
    EXPECT_TRUE(services->standIns.attribution->records().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ads, DirectRevenue,
    ::testing::Values(
        DirectCase{"Interstitial", "Interstitial ad received a paid event. (currency: USD, value: 2500"},
        DirectCase{"Banner", "Banner ad received a paid event. (currency: USD, value: 2500"},
        DirectCase{"AppOpen", "App open ad received a paid event. (currency: USD, value: 2500"}),
    [](const ::testing::TestParamInfo<DirectCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- late reports

TEST_F(RevenueTest, AReportArrivingAfterTheSceneThatShowedTheAdWasUnloadedIsStillMadeOnce) {
    bringUpAll();
    ads().ShowMediumBanner();
    h.step();  // raised on the services' side, not yet handled
    // Proves that the report is still pending; without this the test could pass with a report made
    // before the scene was unloaded.
    ASSERT_EQ(analytics().eventCount("ad_impression"), 0u);
    ASSERT_TRUE(h.world().loadSceneTextNow(R"({"entities": [{"name": "Elsewhere"}]})", "Elsewhere"));
    h.stepSeconds(0.5);
    EXPECT_EQ(analytics().eventCount("ad_impression"), 1u);
    EXPECT_EQ(attribution().records().size(), 1u);
}

TEST_F(RevenueTest, AReportArrivingAfterTheManagerIsGoneIsDroppedWithoutTouchingIt) {
    bringUpAll();
    ads().ShowInterstitial();
    ads().ShowMediumBanner();
    h.world().destroy(h.entity("AdsManager"));
    h.step();  // the manager goes at the end of this frame; its revenue events are raised then
    // Makes sure the manager is really gone before the waiting events are delivered.
    ASSERT_EQ(h.world().findPath("AdsManager"), nullptr);
    h.stepSeconds(4);
    EXPECT_EQ(analytics().eventCount("ad_impression"), 0u);
    EXPECT_TRUE(attribution().records().empty());
    // Shows that the network did raise paid events, so the zeros above mean dropped reports and
    // not ads that never paid.
    EXPECT_GE(mediation().activity().eventCount("revenue paid"), 1u);
}

}  // namespace
