// The house controller's quest chain on the "School Env" scene: the restore of
// keys and doors from the quest step, the quest texts, the hints with their
// off-screen markers and the hint button's rewarded video. Dorka's steps are
// switched off so that she opens no door.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/door.h"
#include "engine/device.h"
#include "engine/settings_store.h"
#include "house_fixture.h"
#include "presentation/offscreen_marker.h"
#include "presentation/text.h"

namespace {

using house_test::HouseTest;

// Keys and doors are listed in quest order, because the restore cases describe their state as "the
// first n". Index i of one list belongs with index i of the other.
constexpr const char* kKeys[] = {"House/Rooms/PlayerRoom/Dresser/Drawer/Key1", "House/Rooms/Kitchen/Cupboard/Drawer/Key2",
                                 "House/Rooms/TvLounge/Locker/Key3"};
constexpr const char* kDoors[] = {"House/Doorways/PlayerRoomDoorway/RoomDoor", "House/Rooms/TvLounge/Locker/LockerDoor",
                                  "House/Doorways/FrontDoorway/MainDoor"};

// The number in each name is the quest step that shows the text. The tests compare the whole
// string, so a change of wording in the controller has to be repeated here.
constexpr const char* kQuest0 = "Find the Key of Room Door!";
constexpr const char* kQuest1 = "Open the Door with key!";
constexpr const char* kQuest2 = "Find the Key of the Locker!";
constexpr const char* kQuest3 = "Open the Locker in the Tv Launge with key";
constexpr const char* kQuest4 = "Pick up the Key from the Locker!";
constexpr const char* kQuest5 = "Open the main door with key and run Outside!";

// Shared helpers for reading what the player sees: the popup text, the shown markers and the
// doors. The quest step itself is a static of GameControll, so tests write it directly, before the
// start to exercise the restore and after it to pick a step without one.
class QuestChainTest : public HouseTest {
protected:
    engine::Text& popup() { return h().component<engine::Text>("Canvas/Popup/Text"); }
    // Empties the popup and switches it off, so that a test sees whether anything shows it again.
    void clearPopup() {
        popup().setText("");
        entity("Canvas/Popup").setActive(false);
    }
    // Returns entity paths in the order the presentation lists the markers, so one comparison
    // checks both which objects are marked and that no others are.
    std::vector<std::string> shownMarkers() {
        std::vector<std::string> paths;
        for (const engine::OffscreenMarker* marker : h().presentation().shownMarkers()) paths.push_back(marker->entity().path());
        return paths;
    }
    Door& door(int index) { return h().component<Door>(kDoors[index]); }
    // Gives false if the log line has not come within the limit, so callers have to check the
    // result before relying on a loaded video.
    bool waitForRewardedVideo() {
        return stepUntil([&] { return h().log().contains("Rewarded ad loaded"); }, 10);
    }
};

// ---- the restore at the start of the house -------------------------------------------------------------------

struct RestoreCase {
    const char* name;
    // `found` is the step stored before the house starts and `becomes` the step after the restore.
    // Steps 1, 3 and 5 fall back by one, since a key that was taken but not yet used lies in its
    // place again.
    int found;
    int becomes;
    int keysOff;        // the first n of the three quest keys are switched off
    int doorsUnlocked;  // the first n of the three quest doors are unlocked
    const char* quest;  // the quest text the player sees, none for nullptr
};

class QuestRestoreTest : public QuestChainTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(QuestRestoreTest, KeysAndDoorsFollowTheStepAndThePlayerSeesTheRestoredQuest) {
    const RestoreCase& c = GetParam();
    // Set before the start, because the restore reads the step while the house starts.
    GameControll::questCount = c.found;
    startQuiet();
    EXPECT_EQ(GameControll::questCount, c.becomes);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        // With keysOff 1, key 0 has to be off and keys 1 and 2 on. The door check below counts the
        // same way, so doorsUnlocked 1 leaves doors 1 and 2 locked.
        EXPECT_EQ(entity(kKeys[i]).activeSelf(), i >= c.keysOff);
        EXPECT_EQ(door(i).locked, i >= c.doorsUnlocked);
        EXPECT_EQ(door(i).state, 0) << "only the lock changes";
    }
    if (c.quest) {
        EXPECT_TRUE(shown("Canvas/Popup"));
        EXPECT_EQ(popup().text(), c.quest);
    } else {
        EXPECT_FALSE(shown("Canvas/Popup")) << "no quest text for this step";
    }
}

// Steps 0 to 6 switch off one more key and unlock one more door for every two steps. Values
// outside that range, 7 and -1 here, are left as they are: nothing is switched off or unlocked and
// no text shows.
INSTANTIATE_TEST_SUITE_P(Steps, QuestRestoreTest,
                         ::testing::Values(RestoreCase{"Zero", 0, 0, 0, 0, kQuest0},
                                           RestoreCase{"KeyOneTaken", 1, 0, 0, 0, kQuest0},
                                           RestoreCase{"RoomDoorOpened", 2, 2, 1, 1, kQuest2},
                                           RestoreCase{"LockerKeyTaken", 3, 2, 1, 1, kQuest2},
                                           RestoreCase{"LockerOpened", 4, 4, 2, 2, kQuest4},
                                           RestoreCase{"MainDoorKeyTaken", 5, 4, 2, 2, kQuest4},
                                           RestoreCase{"KeyTakenAgainAtFive", 6, 6, 3, 3, nullptr},
                                           RestoreCase{"Seven", 7, 7, 0, 0, nullptr},
                                           RestoreCase{"BelowZero", -1, -1, 0, 0, nullptr}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuestChainTest, TheTeaseHouseRestoresTheSameWayAndKeepsItsGoal) {
    GameControll::questCount = 3;
    start("Tease");
    // The tests that use startQuiet() need no such line; here the scene is started by name, so
    // Dorka is switched off by hand.
    enemy().setEnabled(false);
    EXPECT_EQ(GameControll::questCount, 2);
    EXPECT_FALSE(entity(kKeys[0]).activeSelf());
    EXPECT_FALSE(door(0).locked);
    // Step 2 would show kQuest2 in the other house. Here the keys and doors follow the step, but
    // the popup keeps the text of this house.
    EXPECT_EQ(popup().text(), "Tease Dorka until he Let you Go Out! Don't let her chase you!");
}

// ---- quest texts -------------------------------------------------------------------------------------------

TEST_F(QuestChainTest, ShowQuestShowsTheTextOfSteps0To5AndNothingOtherwise) {
    startQuiet();
    const struct {
        int step;
        const char* text;
    } rows[] = {{0, kQuest0}, {1, kQuest1}, {2, kQuest2}, {3, kQuest3}, {4, kQuest4}, {5, kQuest5}, {6, nullptr}, {-1, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        GameControll::questCount = row.step;
        // The start already shows a quest text, and so does each earlier row. Without clearing,
        // the rows that expect nothing would find the text left from before.
        clearPopup();
        controller().ShowQuest();
        EXPECT_EQ(shown("Canvas/Popup"), row.text != nullptr);
        EXPECT_EQ(popup().text(), row.text ? row.text : "");
    }
}

// ---- hints -----------------------------------------------------------------------------------------------------

struct HintCase {
    const char* name;
    int step;
    const char* text;    // none for nullptr
    const char* marked;  // the object whose marker shows, none for nullptr
};

class HintTableTest : public QuestChainTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTableTest, TheHintOfTheStepShowsItsTextAndMarksItsObject) {
    const HintCase& c = GetParam();
    startQuiet();
    // Set after the start, so that the restore cannot change it: step 1 would otherwise become 0
    // and step 3 would become 2, and those rows would test the wrong hint.
    GameControll::questCount = c.step;
    clearPopup();
    controller().GrantHint();
    EXPECT_EQ(popup().text(), c.text ? c.text : "");
    EXPECT_EQ(shown("Canvas/Popup"), c.text != nullptr);
    EXPECT_EQ(shownMarkers(), c.marked ? std::vector<std::string>{c.marked} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HintTableTest,
    ::testing::Values(HintCase{"RoomDoorKey", 0, "The Key is in the drawer of your Room!", kKeys[0]},
                      HintCase{"RoomDoor", 1, "Open the Door of Room with key!", kDoors[0]},
                      HintCase{"LockerKey", 2, "The key of Locker is Placed in the cupboard drawer of Kitchen room!", kKeys[1]},
                      HintCase{"Locker", 3, "Unlock the Locker with the key", kDoors[1]},
                      HintCase{"MainDoorNotTheKeyInTheLocker", 4, "Get the Main Door Unlocked", kDoors[2]},
                      HintCase{"Five", 5, nullptr, nullptr}, HintCase{"Six", 6, nullptr, nullptr},
                      HintCase{"BelowZero", -1, nullptr, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuestChainTest, MarkersStayOnAndAHintRepeatedShowsNoSecondMarker) {
    startQuiet();
    controller().GrantHint();
    GameControll::questCount = 4;
    controller().GrantHint();
    controller().GrantHint();
    // The first hint marks the key of step 0 and the second the main door of step 4, and the first
    // marker is not taken away. The third call finds the door already marked, so the log holds two
    // lines and not three.
    EXPECT_EQ(shownMarkers(), (std::vector<std::string>{kKeys[0], kDoors[2]}));
    EXPECT_EQ(h().log().count("marker shown: "), 2u);
}

TEST_F(QuestChainTest, AHintWhoseObjectIsGoneStillShowsItsText) {
    startQuiet();
    world().destroy(entity(kKeys[0]));
    // The step lets the destruction take effect before the hint looks for its object.
    h().step();
    controller().GrantHint();
    EXPECT_EQ(popup().text(), "The Key is in the drawer of your Room!");
    EXPECT_TRUE(shownMarkers().empty());
    EXPECT_TRUE(h().log().contains("the hint of quest step 0 has no off-screen marker to show"));
}

// ---- the hint button -------------------------------------------------------------------------------------------

struct HintButtonCase {
    const char* name;
    bool withAdManager;
    bool videoLoaded;  // the press waits until the rewarded video has loaded
    bool reachable;    // at the press
    int removeAds;
    // Kept apart from `hint`, because a video can be asked for without being shown. In that case
    // the player gets no hint.
    bool asksForVideo;
    bool hint;
};

class HintButtonTest : public QuestChainTest, public ::testing::WithParamInterface<HintButtonCase> {};

TEST_P(HintButtonTest, TheHintComesOnlyWithTheRewardOfAVideo) {
    const HintButtonCase& c = GetParam();
    if (c.withAdManager)
        startQuiet();
    else
        startWithout("AdsManager");
    if (c.videoLoaded) {
        ASSERT_TRUE(waitForRewardedVideo());
    }
    // Set after the wait, so the NoNetwork row has a loaded video and still gets nothing: the
    // network at the moment of the press decides.
    world().device().setReachability(c.reachable ? engine::Reachability::ViaLocalNetwork : engine::Reachability::NotReachable);
    world().settings().setInt("RemoveAds", c.removeAds);
    GameControll::questCount = 2;
    clearPopup();

    world().click("Canvas/GameControllPanel/HintButton");
    // The result is ignored on purpose, since rows without a video never log a dismissal and
    // simply run to the limit. That time also shows that no hint arrives late, for example in
    // NoVideoReadyYet.
    stepUntil([&] { return h().log().contains("Rewarded ad dismissed"); }, 20);
    EXPECT_EQ(h().log().count("Reward AppLovin Show Call"), c.asksForVideo ? 1u : 0u);
    // Step 2 was set above, so a granted hint marks the kitchen key, kKeys[1], and shows its text.
    EXPECT_EQ(shownMarkers(), c.hint ? std::vector<std::string>{kKeys[1]} : std::vector<std::string>{});
    EXPECT_EQ(popup().text(), c.hint ? "The key of Locker is Placed in the cupboard drawer of Kitchen room!" : "");
}

// Each row after the first changes one condition of the successful press. RemoveAds set to 1 makes
// no difference, while a missing network or ad manager stops the request itself and a video not
// yet loaded stops only the reward.
INSTANTIATE_TEST_SUITE_P(
    Presses, HintButtonTest,
    ::testing::Values(HintButtonCase{"RewardedVideo", true, true, true, 0, true, true},
                      HintButtonCase{"RemovedAdsDoNotBlockIt", true, true, true, 1, true, true},
                      HintButtonCase{"NoNetwork", true, true, false, 0, false, false},
                      HintButtonCase{"NoAdManager", false, false, true, 0, false, false},
                      HintButtonCase{"NoVideoReadyYet", true, false, true, 0, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
