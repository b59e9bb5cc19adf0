// The model shop played on its shipped panel (scenes/pieces/model_shop.json)
// inside a small menu scene: a main panel with a button that opens the shop,
// the mode panel, the menu's loading overlay and the persistent managers.
// Every press is a click that reaches what the UI's hit test finds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../core/house_fixture.h"
#include "core/constants.h"
#include "engine/device.h"
#include "engine/settings_store.h"
#include "frontend/car_selections.h"
#include "presentation/clip_player.h"
#include "presentation/material.h"
#include "presentation/text.h"
#include "services/ad_script.h"
#include "services/internal/stand_in_mediation_ads.h"

namespace {

using namespace std::chrono_literals;
using engine::services::AdFormat;
using engine::services::LoadOutcome;
using engine::services::ShowOutcome;

// The trailing slash lets a part's name be appended directly, as press("Next") clicks
// "Canvas/ShovelSelection/Next". The shop entity's own path has to be written without it.
const std::string kShop = "Canvas/ShovelSelection/";
// Models are numbered 0 to 9, so kModels itself is the first number past the list and serves below
// as a stored selection that no model has.
constexpr int kModels = 10;
// Indexed by model number and compared with the price text the shop shows, so the entries have to
// agree with the "Price" list of the shipped panel.
const std::vector<int> kPrices = {0, 500, 800, 1200, 1500, 2000, 2500, 3000, 4000, 5000};
constexpr double kVideo = 5;  // the stand-in's rewarded video pays as it closes, 5 s after it opens

// Pastes `shopEntity` as JSON text between the mode panel and the loading overlay. The menu
// handler and the Shop button both refer to the id "shovelSelection", which nothing in this text
// declares, so the pasted entity has to bring it. By default that is the shipped panel; ShopData
// passes an altered copy instead.
std::string menuScene(const std::string& shopEntity = R"({"include": "pieces/model_shop.json"})") {
    // Anchors from 0 to 1 with no size delta stretch a rect over its whole parent, so each panel
    // that uses this fills the canvas.
    const std::string full = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0])";
    return R"({"entities": [
      {"include": "pieces/persistent_managers.json"},
      {"name": "Menu", "id": "menu", "components": [{"type": "MainMenuHandler", "MainMenu": "mainPanel",
        "ModeSelection": "modePanel", "ShovelSelection": "shovelSelection", "Loading": "menuLoading"}]},
      {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "mode": "Overlay"}, {"type": "UiRect"}],
       "children": [
        {"name": "MainPanel", "id": "mainPanel", "components": [{"type": "UiRect", )" + full + R"(}, {"type": "Image"}],
         "children": [{"name": "Shop", "components": [
           {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 100], "anchoredPosition": [0, 0]},
           {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "mainPanel", "component": "UiRect", "method": "Hide"},
                                          {"target": "shovelSelection", "component": "UiRect", "method": "Show"}]}]}]},
        {"name": "ModePanel", "id": "modePanel", "active": false, "components": [{"type": "UiRect", )" + full + R"(}, {"type": "Image"}]},
        )" + shopEntity + R"(,
        {"name": "Loading", "id": "menuLoading", "active": false, "components": [{"type": "UiRect", )" + full + R"(}, {"type": "Image"}]}]}
    ]})";
}

class ModelShop : public house_test::HouseTest {
protected:
    // Preferences and ad scripts that the menu should find are set before this call. A failed
    // ASSERT leaves only this method, not the test that called it, so the later steps would still
    // run and fail as well.
    void startMenu() {
        ASSERT_TRUE(world().loadSceneTextNow(menuScene(), "MainMenu"));
        h().step();
    }
    // The path goes into the JSON text unescaped, so it must hold no quotes or backslashes.
    void click(const std::string& path) { inputNextFrame("\"click\": \"" + path + "\""); }
    void openShop() { click("Canvas/MainPanel/Shop"); }
    void press(const std::string& button) { click(kShop + button); }

    engine::SettingsStore& store() { return world().settings(); }
    void setCash(int cash) { Constants::SetPref(store(), Constants::Cash, cash); }
    int cash() { return Constants::Getprefs(store(), Constants::Cash); }
    // Writes the same key the shop reads, without a purchase. It belongs before the shop opens, so
    // that the opening already sees the model as owned.
    void own(int model) { store().setInt(CarSelections::unlockedKey(model), 1); }
    // A missing key reads as 0, so a model that was never stored counts as not owned.
    bool owned(int model) { return store().getInt(CarSelections::unlockedKey(model), 0) == 1; }
    std::string text(const std::string& path) { return h().component<engine::Text>(kShop + path).text(); }
    CarSelections& shop() { return h().component<CarSelections>("Canvas/ShovelSelection"); }
    engine::services::StandInMediationAds& mediation() { return *h().services().standIns.mediation; }

    // The models whose part `prefix` (below the shop) is shown.
    std::vector<int> shownParts(const std::string& prefix) {
        // Numbers are collected in ascending order, so the lists of two prefixes can be compared
        // as whole vectors. With only Stage/Model3 active, "Stage/Model" gives {3}.
        std::vector<int> models;
        for (int i = 0; i < kModels; ++i)
            if (shown(kShop + prefix + std::to_string(i))) models.push_back(i);
        return models;
    }
    // The one model shown, checked across its object, effect, panel and texture.
    std::optional<int> shownModel() {
        // Anything but one agreeing number gives nullopt, which equals no model number, so a
        // comparison in a test fails for no model, for two models and for a mismatched part alike.
        // For model 3 the objects, sparkles and specs must each be {3} and the texture must be
        // "KidSkin3".
        const std::vector<int> objects = shownParts("Stage/Model");
        if (objects.size() != 1 || shownParts("Stage/Sparkle") != objects || shownParts("Specs/Spec") != objects)
            return std::nullopt;
        // The texture is read from the material the component holds, as it is set there and not by
        // showing an entity. The null check has to come before the name is read.
        const engine::TextureRef texture = shop().kidMat->mainTexture();
        if (!texture || texture->name != "KidSkin" + std::to_string(objects[0])) return std::nullopt;
        return objects[0];
    }
    // The shown model's turn (the shop's animation, a 1-s clip) is playing.
    bool turning() { return h().component<engine::ClipPlayer>("Canvas/ShovelSelection").isPlaying("ModelTurn"); }
    // The buttons for an owned model, or those for one still to buy.
    void expectOffer(bool ownedOffer) {
        // Both sides are checked each time, so an offer that shows Select together with Buy fails
        // too.
        EXPECT_EQ(shown(kShop + "Select"), ownedOffer);
        EXPECT_EQ(shown(kShop + "Buy"), !ownedOffer);
        EXPECT_EQ(shown(kShop + "WatchVideo"), !ownedOffer);
    }
};

// ---- browsing ------------------------------------------------------------------------------------

struct BrowseRow {
    const char* name;
    int stored;  // "CurrentShovel" when the shop opens
    const char* button;
    // The model expected after one press of `button`.
    int shows;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in place of
// its raw bytes.
void PrintTo(const BrowseRow& row, std::ostream* os) { *os << row.name; }

class ShopBrowse : public ModelShop, public ::testing::WithParamInterface<BrowseRow> {};

TEST_P(ShopBrowse, ShowsExactlyOneModelAfterEachStep) {
    const BrowseRow& row = GetParam();
    // Stored before the menu starts, since the shop picks its first model from this preference
    // when it opens.
    Constants::SetPref(store(), Constants::CurrentShovel, row.stored);
    startMenu();
    openShop();
    ASSERT_EQ(shownModel(), row.stored);
    EXPECT_TRUE(turning()) << "the shown model turns from the opening on";
    // Longer than the 1-s turn, so the opening's turn has ended and the one checked after the
    // press must be a new one.
    stepSeconds(1.5);
    ASSERT_FALSE(turning());
    press(row.button);
    EXPECT_EQ(shownModel(), row.shows);
    EXPECT_EQ(shop().ModleNum, row.shows);
    // No row calls own(), so model 0, which the shop itself grants, is the only owned one and the
    // others must be offered for sale.
    expectOffer(row.shows == 0);
    if (row.shows != 0) {
        EXPECT_EQ(text("Price"), std::to_string(kPrices[static_cast<std::size_t>(row.shows)]));
    }
    EXPECT_TRUE(turning());
}

// The rows cover both ends of the list, where a step wraps: Previous from 0 gives 9 and Next from
// 9 gives 0. The steps beside them must not wrap.
INSTANTIATE_TEST_SUITE_P(Ends, ShopBrowse,
                         ::testing::Values(BrowseRow{"NextFromTheFirst", 0, "Next", 1},
                                           BrowseRow{"PreviousFromTheFirstWraps", 0, "Previous", kModels - 1},
                                           BrowseRow{"NextFromTheLastWraps", kModels - 1, "Next", 0},
                                           BrowseRow{"PreviousFromTheLast", kModels - 1, "Previous", kModels - 2},
                                           BrowseRow{"NextInTheMiddle", 4, "Next", 5}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ModelShop, ASelectionTheShopDoesNotHoldOpensOnTheFirstModel) {
    // One number past the end (10) and one before the start (-1). Each pass loads the menu scene
    // anew in the same world.
    for (const int stored : {kModels, -1}) {
        Constants::SetPref(store(), Constants::CurrentShovel, stored);
        startMenu();
        openShop();
        EXPECT_EQ(shownModel(), 0) << "stored " << stored;
        expectOffer(true);
    }
}

TEST_F(ModelShop, OpensOnTheSelectedModelWithTheFirstAlwaysOwned) {
    own(3);
    Constants::SetPref(store(), Constants::CurrentShovel, 3);
    // Clears the ownership of model 0, so that finding it owned afterwards proves the opening
    // wrote it back.
    store().remove(CarSelections::unlockedKey(0));
    startMenu();
    openShop();
    EXPECT_TRUE(owned(0)) << "the first model is owned at every opening";
    EXPECT_EQ(shownModel(), 3);
    press("Next");
    expectOffer(false);

    // The shop is left while it shows model 4, which was browsed to but never selected, so the
    // stored selection is still 3.
    press("ShovelSelectionBack");
    openShop();
    EXPECT_EQ(shownModel(), 3) << "left on a model still to buy, it opens again on the selection";
    expectOffer(true);
}

// ---- buying with coins ---------------------------------------------------------------------------

struct BuyRow {
    const char* name;
    int cash;
    bool buys;
};

void PrintTo(const BuyRow& row, std::ostream* os) { *os << row.name; }

class ShopBuy : public ModelShop, public ::testing::WithParamInterface<BuyRow> {};

// The price must be strictly below the cash: with 500 coins a model for 500 is refused, while 501
// coins buy it and leave 1.
TEST_P(ShopBuy, NeedsMoreCoinsThanThePrice) {
    const BuyRow& row = GetParam();
    const int price = kPrices[1];
    setCash(row.cash);
    startMenu();
    openShop();
    EXPECT_EQ(text("Cash"), std::to_string(row.cash));
    press("Next");
    press("Buy");

    // A refused purchase must leave the coins untouched, both in the store and in the text on the
    // panel.
    const int left = row.buys ? row.cash - price : row.cash;
    EXPECT_EQ(owned(1), row.buys);
    EXPECT_EQ(cash(), left);
    EXPECT_EQ(text("Cash"), std::to_string(left));
    EXPECT_EQ(shown(kShop + "NoCash"), !row.buys);
    expectOffer(row.buys);
    if (!row.buys) {
        press("Next");
        EXPECT_FALSE(shown(kShop + "NoCash")) << "the notice stays only until the next model";
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, ShopBuy,
                         ::testing::Values(BuyRow{"None", 0, false}, BuyRow{"OneBelow", 499, false},
                                           BuyRow{"EqualToThePrice", 500, false}, BuyRow{"OneAbove", 501, true},
                                           BuyRow{"WellAbove", 2000, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- unlocking by a rewarded video ---------------------------------------------------------------

enum class Ad { Watched, PressedAgainDuringTheVideo, BrowsedDuringTheVideo, Offline, NoFill, ClosedBeforeReward };

struct UnlockRow {
    const char* name;
    Ad ad;
    std::optional<int> unlocks;  // the model the video pays for
    bool notice;                 // the ad manager's no-ad notice shows
};

void PrintTo(const UnlockRow& row, std::ostream* os) { *os << row.name; }

class ShopUnlock : public ModelShop, public ::testing::WithParamInterface<UnlockRow> {};

// The reward goes to the model on show when it arrives, not to the one shown when the video was
// asked for. In the browsing row the video starts on model 1, Next moves the shop to model 2, and
// model 2 is unlocked while 1 stays locked.
TEST_P(ShopUnlock, PaysTheModelShownWhenTheRewardArrives) {
    const UnlockRow& row = GetParam();
    // Both scripts are set before the menu starts and its ad managers get their loading time, so
    // that the first rewarded load and show already follow them.
    if (row.ad == Ad::NoFill) mediation().script().setLoad(AdFormat::Rewarded, LoadOutcome::fail(204, 1s));
    if (row.ad == Ad::ClosedBeforeReward)
        mediation().script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 5s, .rewardCount = 0});
    startMenu();
    stepSeconds(house_test::kAdsReady);
    openShop();
    press("Next");
    // The network goes only after the loading time has passed, so this row tests the press itself
    // without a connection, not a failed load.
    if (row.ad == Ad::Offline) world().device().setReachability(engine::Reachability::NotReachable);

    // The log keeps the lines of earlier steps, so only the difference across the press counts.
    const std::size_t showsBefore = h().log().count("Reward AppLovin Show Call");
    press("WatchVideo");
    // The line marks a request, not a video on screen: the no-fill row expects it too, and only
    // the offline row stops before it. The count is taken before any second press.
    EXPECT_EQ(h().log().count("Reward AppLovin Show Call") - showsBefore, row.ad == Ad::Offline ? 0u : 1u);
    EXPECT_EQ(shown("AdsManager/NoAdLoaded"), row.notice);
    if (row.ad == Ad::BrowsedDuringTheVideo) press("Next");
    if (row.ad == Ad::PressedAgainDuringTheVideo) press("WatchVideo");
    stepSeconds(kVideo + 0.5);

    // Comparing an empty optional with a number is false, so rows without an unlock require every
    // model from 1 on to stay locked. Model 0 is left out, as opening the shop grants it.
    for (int model = 1; model < kModels; ++model) EXPECT_EQ(owned(model), row.unlocks == model) << "model " << model;
    expectOffer(row.unlocks.has_value());
}

INSTANTIATE_TEST_SUITE_P(Networks, ShopUnlock,
                         ::testing::Values(UnlockRow{"Watched", Ad::Watched, 1, false},
                                           UnlockRow{"PressedAgainDuringTheVideo", Ad::PressedAgainDuringTheVideo, 1, false},
                                           UnlockRow{"BrowsedDuringTheVideo", Ad::BrowsedDuringTheVideo, 2, false},
                                           UnlockRow{"Offline", Ad::Offline, std::nullopt, false},
                                           UnlockRow{"NoFill", Ad::NoFill, std::nullopt, true},
                                           UnlockRow{"ClosedBeforeTheReward", Ad::ClosedBeforeReward, std::nullopt, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ModelShop, ASecondRewardForOneVideoUnlocksNothingMore) {
    startMenu();
    stepSeconds(house_test::kAdsReady);
    openShop();
    press("Next");
    press("WatchVideo");
    stepSeconds(kVideo + 0.5);
    ASSERT_TRUE(owned(1));
    // Moves to model 2, which is not owned, so that a second payout would show as an unlock there.
    press("Next");
    // The network repeats the reward of the same video, as the ad manager
    // passes on every reward event to the callback it keeps.
    ASSERT_TRUE(Ads_Manager::NotifyReward.ownedBy(shop()));
    // Calls the kept callback directly. The ownership check before it makes sure the call reaches
    // this shop, as otherwise the test would pass without trying anything.
    Ads_Manager::NotifyReward();
    EXPECT_FALSE(owned(2));
    expectOffer(false);
}

TEST_F(ModelShop, ARewardAfterTheMenuIsGoneIsDropped) {
    // The video stays open for 10 s, which leaves time for the scene change to happen before the
    // reward comes.
    mediation().script().setShow(AdFormat::Rewarded, ShowOutcome{.closeAfter = 10s, .rewardCount = 1});
    startMenu();
    stepSeconds(house_test::kAdsReady);
    openShop();
    press("Next");
    press("WatchVideo");
    world().loadScene("GamePlay");
    // The limit of 15 s lies beyond the 10 s the video lasts. Waiting for the log line proves that
    // a reward did arrive, so the locked model is not just the result of a missing reward.
    ASSERT_TRUE(stepUntil([&] { return h().log().contains("Rewarded ad received reward"); }, 15));
    stepFrames(2);
    EXPECT_EQ(world().activeScene()->name(), "GamePlay");
    EXPECT_FALSE(owned(1));
}

// ---- selecting and leaving -----------------------------------------------------------------------

TEST_F(ModelShop, SelectingStoresTheModelAndStartsTheGameThreeSecondsLater) {
    // Select is offered only for an owned model, so model 2, two steps from the opening on 0, is
    // granted first.
    own(2);
    startMenu();
    openShop();
    press("Next");
    press("Next");
    press("Select");
    EXPECT_EQ(Constants::Getprefs(store(), Constants::CurrentShovel), 2);
    EXPECT_TRUE(shown("Canvas/Loading"));
    // The two waits bracket the 3-s delay: at about 2.9 s the menu must still be active, and at
    // about 3.1 s the game must be.
    stepSeconds(2.9);
    EXPECT_EQ(world().activeScene()->name(), "MainMenu");
    stepSeconds(0.2);
    EXPECT_EQ(world().activeScene()->name(), "GamePlay");
}

struct BackRow {
    const char* name;
    const char* button;
    // The panel's name below "Canvas/".
    const char* shows;
};

void PrintTo(const BackRow& row, std::ostream* os) { *os << row.name; }

class ShopBack : public ModelShop, public ::testing::WithParamInterface<BackRow> {};

TEST_P(ShopBack, LeavesForItsPanel) {
    const BackRow& row = GetParam();
    startMenu();
    openShop();
    press(row.button);
    EXPECT_FALSE(shown("Canvas/ShovelSelection"));
    EXPECT_TRUE(shown(std::string("Canvas/") + row.shows));
    // Checks the other panel as well, so that a button which opened both would fail.
    EXPECT_FALSE(shown(std::string("Canvas/") + (std::string(row.shows) == "MainPanel" ? "ModePanel" : "MainPanel")));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShopBack,
                         ::testing::Values(BackRow{"ToTheModes", "SelectionBack", "ModePanel"},
                                           BackRow{"ToTheMainPanel", "ShovelSelectionBack", "MainPanel"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- scene data ------------------------------------------------------------------------------------

struct DataRow {
    const char* name;
    // The field that is altered may differ from the one blamed: too many prices are reported
    // against "CarModle", whose 10 entries no longer match the 11 prices.
    const char* field;  // set to `value`
    nlohmann::json value;
    const char* blames;  // the field the error names
    const char* says;
};

void PrintTo(const DataRow& row, std::ostream* os) { *os << row.name; }

class ShopData : public ModelShop, public ::testing::WithParamInterface<DataRow> {};

TEST_P(ShopData, ListsThatDoNotMatchThePricesStopTheLoad) {
    const DataRow& row = GetParam();
    std::ifstream file(std::string(DORKA_SCENE_DIR) + "/pieces/model_shop.json");
    // Starts from the shipped panel and changes a single field, so the rest of the entity stays
    // valid and the error can only come from that change.
    nlohmann::json shopEntity = nlohmann::json::parse(file)["entities"][0];
    for (auto& component : shopEntity["components"])
        if (component["type"] == "CarSelections") component[row.field] = row.value;

    EXPECT_FALSE(world().loadSceneTextNow(menuScene(shopEntity.dump()), "MainMenu"));
    // The message must name the entity, the component, the field and the fault, so the wording is
    // part of what these rows fix.
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, std::string("entity 'Canvas/ShovelSelection', component 'CarSelections', field '") +
                                                               row.blames + "': " + row.says))
        << h().log().lines().back().text;
}

// The list rows break one length each, against the 10 prices. The negative price keeps all 10
// entries, so the lengths still match and the value itself is what gets refused; its entry number
// counts from 0, so entry 2 is the third price.
INSTANTIATE_TEST_SUITE_P(
    Faults, ShopData,
    ::testing::Values(
        DataRow{"FewerModels", "CarModle", nlohmann::json::array({"shopModel0", "shopModel1"}), "CarModle", "has 2 entries for 10 prices"},
        DataRow{"NoEffects", "ShovelParticle", nlohmann::json::array(), "ShovelParticle", "has 0 entries for 10 prices"},
        DataRow{"FewerPanels", "Specs", nlohmann::json::array({"shopSpec0"}), "Specs", "has 1 entries for 10 prices"},
        DataRow{"FewerTextures", "kidTextures", nlohmann::json::array({"KidSkin0", "KidSkin1", "KidSkin2"}), "kidTextures",
                "has 3 entries for 10 prices"},
        DataRow{"MorePricesThanModels", "Price", nlohmann::json::array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "CarModle",
                "has 10 entries for 11 prices"},
        DataRow{"NoPrice", "Price", nlohmann::json::array(), "Price", "lists no model"},
        DataRow{"NegativePrice", "Price", nlohmann::json::array({0, 500, -1, 1200, 1500, 2000, 2500, 3000, 4000, 5000}), "Price",
                "entry 2 is -1"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
