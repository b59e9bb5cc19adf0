// The main menu's way out: the exit confirmation, and the store links opened
// through the device, which opens nothing but http, https and store links.
#include "menu_fixture.h"

namespace {

using namespace menu_test;

class MenuExit : public MenuTest {};

TEST_F(MenuExit, NoReturnsToTheMainPanelAndYesQuitsTheApp) {
    boot();
    press("Canvas/MainMenu/Exit");
    EXPECT_TRUE(shown("Canvas/Exit"));
    EXPECT_FALSE(shown("Canvas/MainMenu"));
    waitForTheAdToClose();
    press("Canvas/Exit/No");
    EXPECT_FALSE(shown("Canvas/Exit"));
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    EXPECT_FALSE(world().device().quitRequested());

    // A second round after No: the main panel has to work again, so the same Exit button is
    // pressed once more and answered with Yes.
    waitForTheAdToClose();
    press("Canvas/MainMenu/Exit");
    waitForTheAdToClose();
    press("Canvas/Exit/Yes");
    EXPECT_TRUE(world().device().quitRequested());
    EXPECT_TRUE(log().contains("Device: quit requested"));
}

struct LinkCase {
    const char* name;
    const char* button;
    const char* url;
    bool appOpenOnReturn;  // the ad manager may show an app-open ad when the player comes back
};

// GoogleTest picks this up to print a failing row by its name; without it the struct would be
// dumped as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class StoreLinks : public MenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(StoreLinks, EachOpensItsStorePageThroughTheDevice) {
    const LinkCase& c = GetParam();
    boot();
    // The flag is static, so a true left over from before would let the first two rows pass
    // without the press doing anything.
    ASSERT_FALSE(Ads_Manager::OppenApp_Must_Shown);
    press(c.button);
    // The whole list is compared, so a link opened twice fails as surely as a wrong one.
    EXPECT_EQ(world().device().openedUrls(), std::vector<std::string>{c.url});
    EXPECT_TRUE(log().contains(std::string("Device: opening link ") + c.url));
    EXPECT_EQ(Ads_Manager::OppenApp_Must_Shown, c.appOpenOnReturn);
}

constexpr LinkCase kLinkCases[] = {
    {"MoreGames", "Canvas/MainMenu/MoreGames", "market://dev?id=dorka.games", true},
    {"RateUs", "Canvas/MainMenu/RateUs", "market://details?id=dorka.game", true},
    {"Kestrune", "Canvas/MainMenu/Kestrune", "market://details?id=kestrune.game&hl=en", false},
};

INSTANTIATE_TEST_SUITE_P(Table, StoreLinks, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

// Scene data that names another kind of address gets nothing opened.
TEST_F(MenuExit, ALinkOfAnotherKindInTheSceneDataIsRefused) {
    installServices();
    // The variant keeps the shipped menu and overrides just two link fields of its handler, one
    // with an intent: address and one with a file: address.
    ASSERT_TRUE(world().loadSceneTextNow(R"({"variantOf": "main_menu.json", "name": "MainMenu", "changes": [
        {"path": "MainMenuHandler", "component": "MainMenuHandler",
         "set": {"kestruneUrl": "intent://open#Intent;scheme=file;end", "rateUsUrl": "file:///data/app.apk"}}]})",
                                         "MainMenu"));
    h().step();
    press("Canvas/MainMenu/Kestrune");
    press("Canvas/MainMenu/RateUs");
    EXPECT_TRUE(world().device().openedUrls().empty());
    // One refusal for each press. The empty list above would also hold if the buttons did nothing
    // at all, so the count proves that both presses reached the device.
    EXPECT_EQ(log().count("Device: refused to open the link"), 2u);
}

}  // namespace
