// Banners 1 and 2, the medium rectangle and the direct banner standing in for
// banner 2: what each show and hide operation puts on screen under the
// network choice and the removed-ads key, the loads behind them and their
// clicks.
#include "monetisation_test_support.h"

#include <optional>

namespace {

using namespace monetisation_test;

// Absent means that no view exists, Hidden that one exists but is not shown. The two are kept
// apart because a banner that was never created and one that was merely hidden are different
// results in the tables below.
enum class Seen { Absent, Hidden, Visible };

// The names make a failed EXPECT_STREQ print words instead of enumerator numbers. The return after
// the switch is reached only by a value outside the three enumerators.
const char* nameOf(Seen seen) {
    switch (seen) {
        case Seen::Absent: return "absent";
        case Seen::Hidden: return "hidden";
        case Seen::Visible: return "visible";
    }
    return "?";
}

// Fixture for the banner tests. Its readers look the state up afresh at each call, so they report
// the screen as it is at that moment and have to be called after the operation under test.
class BannerTest : public AdsTest {
protected:
    // Boots with the network choice and runs until every banner of that
    // choice and the medium rectangle has loaded.
    void bringUpBanners(bool directBanner) {
        // Goes in before boot(), so that the start already works with the chosen network.
        config.remote.server.set("AdmobBanner", directBanner);
        boot();
        // ASSERT_TRUE needs a function returning void, and a failure returns from this helper
        // alone, not from the test that called it.
        ASSERT_TRUE(stepUntil([&] {
            // With the direct banner chosen, mediation creates banner 1 only, so one load line is
            // expected. Without it banners 1 and 2 both load, which makes two. The direct banner
            // reports through a log line of its own and is waited for separately.
            return h.log().count("Banner ad loaded") == (directBanner ? 1u : 2u) && h.log().contains("MRec ad loaded") &&
                   (!directBanner || h.log().contains("QX >> Admob:smallBanner:Loaded."));
        }));
    }
    // An empty optional means that mediation holds no banner under that unit, which is how banner
    // 2 reads as Absent when the direct banner replaces it.
    static Seen seen(const std::optional<AdViewState>& state) {
        if (!state) return Seen::Absent;
        return state->visible ? Seen::Visible : Seen::Hidden;
    }
    Seen banner1() { return seen(mediation().banner(ads().LovinBanner)); }
    Seen banner2() { return seen(mediation().banner(ads().LovinBanner2)); }
    Seen rectangle() { return seen(mediation().mediumRectangle(ads().LovinMRec)); }
    // The list still holds views that were destroyed, so these are skipped and the first living
    // view decides. With no living view the answer is Absent, which is what the mediation rows
    // expect.
    Seen directBanner() {
        for (const BannerViewState& view : direct().bannerViews())
            if (!view.destroyed) return view.visible ? Seen::Visible : Seen::Hidden;
        return Seen::Absent;
    }
};

// ---------------------------------------------------------------- show and hide against choice and removal

enum class BannerOp { Show, Show2, Hide, Hide2, ShowRectangle, HideRectangle };

// One row of the table: the operation, the two conditions it runs under, and the state expected of
// all four views afterwards. The initialisers are positional, so the expected states must keep the
// order banner 1, banner 2, direct banner, rectangle.
struct ScreenCase {
    const char* name;
    BannerOp op;
    bool directChoice;  // the remote "AdmobBanner"
    bool removed;       // "RemoveAds" is 1 when the operation runs
    Seen banner1, banner2, direct, rectangle;
};

// GoogleTest finds PrintTo by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BannerScreen : public BannerTest, public ::testing::WithParamInterface<ScreenCase> {};

// Loads the banners, shows them first if the operation is a hide, sets the removal key, runs the
// one operation and then compares all four views. Checking all four also catches an operation that
// touches a banner it should leave alone.
TEST_P(BannerScreen, EachOperationShowsOrHidesItsBannersAndShowsNothingOnceAdsAreRemoved) {
    const ScreenCase& c = GetParam();
    bringUpBanners(c.directChoice);
    // Loaded banners start hidden, so a hide would pass without doing anything unless its banners
    // were visible beforehand.
    const bool hides = c.op == BannerOp::Hide || c.op == BannerOp::Hide2 || c.op == BannerOp::HideRectangle;
    if (hides) {
        // Under either choice this one call shows every small banner there is: banner 1 with the
        // direct banner, or banners 1 and 2. Together with the rectangle, everything is then on
        // screen.
        ads().ShowSmallBanner();
        ads().ShowMediumBanner();
    }
    // Has to follow the shows above, which would put nothing on screen once ads are removed.
    // Setting the key hides nothing by itself: in Direct_HideRectangleRemoved both small banners
    // are still visible at the end.
    setRemoved(c.removed);
    switch (c.op) {
        case BannerOp::Show: ads().ShowSmallBanner(); break;
        case BannerOp::Show2: ads().ShowSmallBanner2(); break;
        case BannerOp::Hide: ads().HideSmallBanner(); break;
        case BannerOp::Hide2: ads().HideSmallBanner2(); break;
        case BannerOp::ShowRectangle: ads().ShowMediumBanner(); break;
        case BannerOp::HideRectangle: ads().HideMediumBanner(); break;
    }
    // EXPECT rather than ASSERT, so that one wrong view does not keep the other three from being
    // reported.
    EXPECT_STREQ(nameOf(banner1()), nameOf(c.banner1)) << "banner 1";
    EXPECT_STREQ(nameOf(banner2()), nameOf(c.banner2)) << "banner 2";
    EXPECT_STREQ(nameOf(directBanner()), nameOf(c.direct)) << "direct banner";
    EXPECT_STREQ(nameOf(rectangle()), nameOf(c.rectangle)) << "medium rectangle";
}

// Short aliases that keep the four expected states of a row in narrow columns.
constexpr Seen A = Seen::Absent, H = Seen::Hidden, V = Seen::Visible;

// Removal stops shows but not hides. Mediation_Show2Removed ends H, H, A, H because the show is
// refused, while Mediation_Hide2Removed ends V, H, A, V: banner 2 is hidden although ads are
// removed, and the other two stay up.
constexpr ScreenCase kScreenCases[] = {
    // The direct banner stands in for banner 2, which is never created.
    {"Direct_Show", BannerOp::Show, true, false, V, A, V, H},
    {"Direct_ShowRemoved", BannerOp::Show, true, true, H, A, H, H},
    {"Direct_Show2FindsNoBanner2", BannerOp::Show2, true, false, H, A, H, H},
    {"Direct_Hide", BannerOp::Hide, true, false, H, A, H, V},
    {"Direct_HideRemoved", BannerOp::Hide, true, true, H, A, H, V},
    {"Direct_Hide2LeavesTheOthers", BannerOp::Hide2, true, false, V, A, V, V},
    {"Direct_ShowRectangle", BannerOp::ShowRectangle, true, false, H, A, H, V},
    {"Direct_ShowRectangleRemoved", BannerOp::ShowRectangle, true, true, H, A, H, H},
    {"Direct_HideRectangleRemoved", BannerOp::HideRectangle, true, true, V, A, V, H},
    // Both mediation banners; the direct network holds no banner view.
    {"Mediation_Show", BannerOp::Show, false, false, V, V, A, H},
    {"Mediation_ShowRemoved", BannerOp::Show, false, true, H, H, A, H},
    {"Mediation_Show2", BannerOp::Show2, false, false, H, V, A, H},
    {"Mediation_Show2Removed", BannerOp::Show2, false, true, H, H, A, H},
    {"Mediation_Hide", BannerOp::Hide, false, false, H, H, A, V},
    {"Mediation_HideRemoved", BannerOp::Hide, false, true, H, H, A, V},
    {"Mediation_Hide2", BannerOp::Hide2, false, false, V, H, A, V},
    {"Mediation_Hide2Removed", BannerOp::Hide2, false, true, V, H, A, V},
    {"Mediation_ShowRectangle", BannerOp::ShowRectangle, false, false, H, H, A, V},
    {"Mediation_HideRectangle", BannerOp::HideRectangle, false, false, V, V, A, H},
};

// The row names become part of the test names, so each must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, BannerScreen, ::testing::ValuesIn(kScreenCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- switches

TEST_F(BannerTest, TheBannerSwitchStopsTheBannerShowButNotTheBanner2ShowNorItsLoadHandler) {
    // Switches off the banner show while both mediation banners are still created and loaded, so
    // the test can tell which paths ask this switch and which do not.
    config.remote.server.set("IsShowBannerAds", false);
    config.remote.server.set("AdmobBanner", false);
    boot();
    // Set once boot() has created the manager and before the loads end, because the load handlers
    // read it.
    ads().isShowBanner = true;  // show each banner as it loads
    ASSERT_TRUE(stepUntil([&] { return h.log().count("Banner ad loaded") == 2u; }));
    // One more frame, so that a show made on loading has taken effect before the screen is read.
    h.step();
    // Banner 1 stays hidden although it was to show on load: the switch stops it there too. Banner
    // 2's load handler does not ask the switch.
    EXPECT_EQ(banner1(), Seen::Hidden);
    EXPECT_EQ(banner2(), Seen::Visible);
    // Hidden first, so that a ShowSmallBanner that ignored the switch would be noticed: it would
    // bring banner 2 back to Visible.
    ads().HideSmallBanner2();
    ads().ShowSmallBanner();
    EXPECT_EQ(banner2(), Seen::Hidden);
    ads().ShowSmallBanner2();
    EXPECT_EQ(banner2(), Seen::Visible);
}

// The parameter is the value given to isShowBanner.
class ShowOnLoad : public BannerTest, public ::testing::WithParamInterface<bool> {};

// Uses the direct choice, so that one run covers a mediation banner and the direct banner, whose
// loads are handled separately but must follow the same flag.
TEST_P(ShowOnLoad, WithItEveryBannerShowsAsItLoadsAndWithoutItEachWaitsForAShow) {
    const bool showOnLoad = GetParam();
    config.remote.server.set("AdmobBanner", true);
    boot();
    ads().isShowBanner = showOnLoad;
    ASSERT_TRUE(stepUntil([&] {
        return h.log().count("Banner ad loaded") == 1u && h.log().contains("QX >> Admob:smallBanner:Loaded.");
    }));
    h.step();
    const Seen expected = showOnLoad ? Seen::Visible : Seen::Hidden;
    EXPECT_EQ(banner1(), expected);
    EXPECT_EQ(directBanner(), expected);
}

INSTANTIATE_TEST_SUITE_P(Banners, ShowOnLoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // False and true become readable test names instead of the default 0
                             // and 1.
                             return std::string(param.param ? "ShownOnLoad" : "KeptForAShow");
                         });

// Mended: both banners' handlers heard each other's events, so one banner's
// load or failure set or cleared the other's flag.
TEST_F(BannerTest, EachBannersLoadAndFailureMovesItsOwnFlagOnly) {
    // Both banners have to come from mediation, since only there could one's events reach the
    // other.
    config.remote.server.set("AdmobBanner", false);
    // Queued outcomes are used up in the order of the load requests. Banner 1 asks first and fills
    // after 200 ms; banner 2 fails after 400 ms. The failure therefore comes last, when a shared
    // handler would clear the flag that banner 1's load had set.
    config.mediation.formats[indexOf(AdFormat::Banner)].loads.queued = {LoadOutcome::fill(200ms),
                                                                       LoadOutcome::fail(ad_error::kNoFill, 400ms)};
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Banner ad failed to load with error code: NoFill"); }));
    EXPECT_EQ(h.log().count("Banner ad loaded"), 1u);
    // Already true although nothing has been shown yet: the flag follows the load, not what is on
    // screen.
    EXPECT_TRUE(ads().isBannerShowing);
    EXPECT_FALSE(ads().isBanner2Showing);
    ads().ShowSmallBanner();
    // The flags steer the show: banner 1 has loaded and appears, while banner 2 is not even tried,
    // as the missing "Show Banner2" line confirms.
    EXPECT_EQ(banner1(), Seen::Visible);
    EXPECT_EQ(banner2(), Seen::Hidden);
    EXPECT_FALSE(h.log().contains("Show Banner2"));
}

TEST_F(BannerTest, BannersAreCreatedWhereTheSceneSaysAndTheRectangleMovesToItsPlaceEachShow) {
    config.remote.server.set("AdmobBanner", false);
    boot();
    // The scene's places are changed after boot() has made the manager but before it creates the
    // banners, which take their position at creation.
    ads()._BannerPosition2 = ScreenPosition::BottomCenter;
    ads()._MRecPosition = ScreenPosition::Centered;
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("MRec ad loaded") && h.log().count("Banner ad loaded") == 2u; }));
    EXPECT_EQ(mediation().banner(ads().LovinBanner)->position, ScreenPosition::TopCenter);
    EXPECT_EQ(mediation().banner(ads().LovinBanner2)->position, ScreenPosition::BottomCenter);
    EXPECT_EQ(mediation().banner(ads().LovinBanner)->width, 300.0f);
    EXPECT_EQ(mediation().banner(ads().LovinBanner2)->extraParameters.get("adaptive_banner"), "false");
    // Moves the rectangle at once but leaves _MRecPosition as it was. The next show applies that
    // field again, so the rectangle goes from TopLeft back to Centered.
    ads().ResetMediumBannerPos(ScreenPosition::TopLeft);
    EXPECT_EQ(mediation().mediumRectangle(ads().LovinMRec)->position, ScreenPosition::TopLeft);
    ads().ShowMediumBanner();
    EXPECT_EQ(mediation().mediumRectangle(ads().LovinMRec)->position, ScreenPosition::Centered);
    EXPECT_EQ(rectangle(), Seen::Visible);
}

TEST_F(BannerTest, BannersCreatedWhileTheDeviceDropsItsConnectionFailAndShowNothing) {
    config.remote.server.set("AdmobBanner", false);
    boot();
    // Waits until banner 2 is created, so that the drop below meets loads that are already under
    // way.
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("Initialized Banner2"); }));
    // The connection is gone for a single frame and back before the failures are awaited. The
    // shows further down therefore run on a reachable device, and what stops them is the failed
    // loads.
    setReachable(false);
    h.step();
    setReachable(true);
    ASSERT_TRUE(stepUntil([&] { return h.log().count("Banner ad failed to load with error code: NoConnection") == 2; }));
    EXPECT_TRUE(h.log().contains("MRec ad failed to load with error code: NoConnection"));
    ads().ShowSmallBanner();
    ads().ShowMediumBanner();
    EXPECT_EQ(banner1(), Seen::Hidden);
    EXPECT_EQ(banner2(), Seen::Hidden);
    EXPECT_EQ(rectangle(), Seen::Hidden);
    // The text is also the beginning of the "Show Banner2" line, so neither banner may have been
    // shown.
    EXPECT_FALSE(h.log().contains("Show Banner"));
}

// ---------------------------------------------------------------- the direct banner

TEST_F(BannerTest, TheDirectBannerIsAskedForOnceAndAShowWhileItsViewIsHeldAsksForNoOther) {
    auto& loads = config.direct.formats[indexOf(AdFormat::Banner)].loads;
    // Only the first load is scripted to fail. The later one falls back to the standing outcome
    // and fills.
    loads.queued.push_back(LoadOutcome::fail(ad_error::kNoFill, 500ms));
    boot();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("QX >> Admob:smallBanner:NoInventory :: No ad to show"); }));
    EXPECT_EQ(Ads_Manager::smallBannerStatus, AdLoadingStatus::NoInventory);
    ads().ShowSmallBanner();
    // Leaves time for a second request to appear, so that the count of one below means that none
    // was made.
    h.stepSeconds(2);
    // The view failed to load, yet it is held: the show shows it and asks for nothing.
    EXPECT_EQ(direct().activity().callCount("create banner view"), 1u);
    EXPECT_EQ(directBanner(), Seen::Visible);
    EXPECT_TRUE(h.log().contains("QX >> Admob:smallBanner:WillDisplay"));

    // Only a new start asks again; once loaded, no further request is made.
    ads().isAdmobInitialized = false;
    // With the network marked as not started, the load is refused and leaves the "No Request
    // Generated" line, the first of two.
    ads().LoadAdmobSmallBanner();
    EXPECT_TRUE(h.log().contains("QX >> Admob:smallBanner: No Request Generated"));
    ads().isAdmobInitialized = true;
    ads().LoadAdmobSmallBanner();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("QX >> Admob:smallBanner:Loaded."); }));
    // The new request replaced the failed view: the held one was destroyed and a second one
    // created.
    EXPECT_EQ(direct().activity().callCount("destroy banner view"), 1u);
    EXPECT_TRUE(ads().IsAdmobSmallBannerReady());
    // Refused because a banner is already loaded. Views created stay at 2, and the refusal line is
    // now there twice, once for the network not started and once for this.
    ads().LoadAdmobSmallBanner();
    EXPECT_EQ(direct().activity().callCount("create banner view"), 2u);
    EXPECT_EQ(h.log().count("QX >> Admob:smallBanner: No Request Generated"), 2u);
}

TEST_F(BannerTest, TheDirectBannerStaysClosedBehindTheMemoryGateAndAtAPlaceOfItsOwn) {
    // Set before boot(), because the gate is decided from the device's memory during the start.
    h.world().device().setSystemMemoryMb(1024);
    boot();
    // Long enough for the start to have run, so that no created view means refused and not merely
    // too early.
    h.stepSeconds(4);
    EXPECT_EQ(direct().activity().callCount("create banner view"), 0u);
    EXPECT_TRUE(h.log().contains("QX >> Admob:smallBanner: No Request Generated"));

    // Opens the gate by hand. The same load call that was refused during the start now goes
    // through.
    Ads_Manager::adsStatus = AdType::Ads;
    ads().LoadAdmobSmallBanner();
    ASSERT_TRUE(stepUntil([&] { return h.log().contains("QX >> Admob:smallBanner:Loaded."); }));
    ads().ShowAdmobSmallBanner(BannerPos::BottomRight);
    EXPECT_EQ(direct().bannerViews().back().position, BannerViewPosition::BottomRight);
    ads().ShowAdmobSmallBanner(static_cast<BannerPos>(9));  // no such place: it stays
    EXPECT_EQ(direct().bannerViews().back().position, BannerViewPosition::BottomRight);
}

// ---------------------------------------------------------------- clicks

TEST_F(BannerTest, AClickOnAMediationBannerOrTheRectangleMarksTheReturnAndOneOnTheDirectBannerDoesNot) {
    // Only the click is scripted; the other members of ShowOutcome keep their defaults. All three
    // formats click 300 ms after a show, so the difference in marking comes from the handlers and
    // not from the script.
    const ShowOutcome clicked{.clickAfter = 300ms};
    config.mediation.formats[indexOf(AdFormat::Banner)].shows.standing = clicked;
    config.mediation.formats[indexOf(AdFormat::MediumRectangle)].shows.standing = clicked;
    config.direct.formats[indexOf(AdFormat::Banner)].shows.standing = clicked;
    bringUpBanners(true);
    // What to show, the log line its click leaves, and whether that click is to set
    // OppenApp_Not_Shown.
    struct Click {
        const char* what;
        std::function<void()> show;
        const char* line;
        bool marks;
    };
    // The order matters. ShowSmallBanner shows the direct banner as well, so if banner 1 went
    // first, the direct banner's click line could already be in the log and its own turn would
    // prove nothing.
    const std::vector<Click> clicks{
        {"direct banner", [this] { ads().ShowAdmobSmallBanner(BannerPos::Top); }, "QX >> Admob:smallBanner : Click.", false},
        {"banner 1", [this] { ads().ShowSmallBanner(); }, "Banner ad clicked", true},
        {"medium rectangle", [this] { ads().ShowMediumBanner(); }, "MRec ad clicked", true},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        // Takes down the small banners of the turn before, so that a late click on one of them
        // cannot set the flag during this turn.
        ads().HideSmallBanner();
        // Cleared each time, since a flag left true by the previous click would hide a missing
        // mark.
        Ads_Manager::OppenApp_Not_Shown = false;
        click.show();
        ASSERT_TRUE(stepUntil([&] { return h.log().contains(click.line); }, 2));
        EXPECT_EQ(Ads_Manager::OppenApp_Not_Shown, click.marks);
    }
    // Banner 1 was up in one turn only. A second click line would mean that a hidden banner can
    // still be clicked.
    EXPECT_EQ(h.log().count("Banner ad clicked"), 1u);
}

}  // namespace
