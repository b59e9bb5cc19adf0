// The escape played through the real engine, physics and presentation on the
// "School Env" scene file. The player's body is set down in front of each
// object and turned to look at it (crossing rooms that way is quicker to
// write than walking), but every use goes through the view ray and the on-screen
// "Interact" button, and the last stretch out of the front door is walked.
// Dorka is switched off for the whole play, so that she neither catches the
// player nor opens doors on her way.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/door.h"
#include "core/inventory.h"
#include "engine/math.h"
#include "house_fixture.h"
#include "presentation/offscreen_marker.h"
#include "presentation/text.h"

namespace {

using engine::Vec3;

constexpr float kBodyHeight = 0.92f;  // the player's body stands this high above the floor
constexpr float kEyeHeight = 0.7f;    // the camera above the body

constexpr const char* kKey1 = "House/Rooms/PlayerRoom/Dresser/Drawer/Key1";
constexpr const char* kKey2 = "House/Rooms/Kitchen/Cupboard/Drawer/Key2";
constexpr const char* kKey3 = "House/Rooms/TvLounge/Locker/Key3";
constexpr const char* kRoomDoor = "House/Doorways/PlayerRoomDoorway/RoomDoor";
constexpr const char* kLocker = "House/Rooms/TvLounge/Locker/LockerDoor";
constexpr const char* kMainDoor = "House/Doorways/FrontDoorway/MainDoor";

// Where the player stands (on the floor) and the point the view ray aims at.
struct Spot {
    Vec3 stand;
    Vec3 aim;
};
// The room drawer's front, and key 1 in it once the drawer is out.
const Spot kRoomDrawer{{-10, 0, 6.3f}, {-10, 0.52f, 7.32f}};
const Spot kKeyInRoomDrawer{{-10, 0, 6.3f}, {-10, 0.355f, 7.2f}};
const Spot kRoomDoorFromTheRoom{{-8, 0, 3.3f}, {-8, 1.2f, 2.05f}};
const Spot kKitchenDrawer{{-2.5f, 0, 6.3f}, {-2.5f, 0.52f, 7.32f}};
const Spot kKeyInKitchenDrawer{{-2.5f, 0, 6.3f}, {-2.4f, 0.355f, 7.2f}};
const Spot kLockerFront{{9.9f, 0, 5.5f}, {11.29f, 1.0f, 5.5f}};
const Spot kKeyInLocker{{9.9f, 0, 5.5f}, {11.6f, 1.035f, 5.5f}};
const Spot kMainDoorFromTheHall{{10.6f, 0, 0.5f}, {12, 1.2f, 0.5f}};

class EscapeEndToEnd : public house_test::HouseTest {
protected:
    void startEscape() {
        start();
        switchDorkaOff();
    }
    void switchDorkaOff() { entity("Dorka").setActive(false); }

    // Stands the player at the spot, looking at its aim point.
    void lookAt(const Spot& spot) {
        const Vec3 body = spot.stand + Vec3(0, kBodyHeight, 0);
        const Vec3 view = spot.aim - (body + Vec3(0, kEyeHeight, 0));
        engine::Transform& player = entity("Player").transform();
        player.setPosition(body);
        player.setRotation(engine::lookRotation({view.x, 0, view.z}));
        entity("Player/Camera").transform().setRotation(engine::lookRotation(view));
        h().step();
    }
    // One press of the on-screen "Interact" button; the press reaches the input in the next frame.
    void pressInteract() {
        inputNextFrame(R"("click": "Canvas/GameControllPanel/InteractButton")");
        h().step();
    }
    void use(const Spot& spot, double settle = 0.9) {
        lookAt(spot);
        pressInteract();
        stepSeconds(settle);  // a door's or drawer's clip has run out
    }
    void walkEast(double seconds) {
        playScript("[{\"t\": " + std::to_string(world().time().realTime) + ", \"axis\": \"Vertical\", \"value\": 1}]");
        stepSeconds(seconds);
        playScript("[{\"t\": " + std::to_string(world().time().realTime) + ", \"axis\": \"Vertical\", \"value\": 0}]");
        h().step();
    }
    Inventory& inventory() { return h().component<Inventory>("Player"); }
    Door& door(const char* path) { return h().component<Door>(path); }
    std::string popupText() { return h().component<engine::Text>("Canvas/Popup/Text").text(); }
    std::vector<std::string> shownMarkers() {
        std::vector<std::string> paths;
        for (const engine::OffscreenMarker* marker : h().presentation().shownMarkers()) paths.push_back(marker->entity().path());
        return paths;
    }

    // From the start to the locker key in hand: quest step 3.
    void upToTheLockerKey() {
        use(kRoomDrawer);
        ASSERT_EQ(door("House/Rooms/PlayerRoom/Dresser/Drawer").state, 1) << "the drawer opened";
        use(kKeyInRoomDrawer, 0.1);
        ASSERT_EQ(inventory().CurrentItemID, 1);
        ASSERT_EQ(GameControll::questCount, 1);
        use(kRoomDoorFromTheRoom, 0.1);
        ASSERT_FALSE(door(kRoomDoor).locked);
        ASSERT_EQ(door(kRoomDoor).state, 0) << "the key unlocks; it does not open";
        ASSERT_EQ(inventory().CurrentItemID, -1) << "the key is used up";
        use(kRoomDoorFromTheRoom);
        ASSERT_EQ(door(kRoomDoor).state, 1);
        ASSERT_EQ(GameControll::questCount, 2);
        use(kKitchenDrawer);
        use(kKeyInKitchenDrawer, 0.1);
        ASSERT_EQ(inventory().CurrentItemID, 2);
        ASSERT_EQ(GameControll::questCount, 3);
    }
};

TEST_F(EscapeEndToEnd, FromTheStartThroughTheThreeKeysAndDoorsToTheWin) {
    startEscape();
    ASSERT_EQ(popupText(), "Find the Key of Room Door!");
    upToTheLockerKey();
    if (HasFatalFailure()) return;

    use(kLockerFront, 0.1);
    EXPECT_FALSE(door(kLocker).locked);
    EXPECT_EQ(popupText(), "Door is now Unlocked!");
    use(kLockerFront);
    EXPECT_EQ(door(kLocker).state, 1);
    EXPECT_EQ(GameControll::questCount, 4);
    use(kKeyInLocker, 0.1);
    EXPECT_EQ(inventory().CurrentItemID, 3);
    EXPECT_EQ(GameControll::questCount, 5);

    // The locked front door holds the player in.
    lookAt(kMainDoorFromTheHall);
    walkEast(2);
    EXPECT_LT(entity("Player").transform().position().x, 11.6f);
    EXPECT_FALSE(GameControll::isWin);

    use(kMainDoorFromTheHall, 0.1);
    EXPECT_FALSE(door(kMainDoor).locked);
    EXPECT_EQ(door(kMainDoor).state, 0);
    use(kMainDoorFromTheHall);
    EXPECT_EQ(door(kMainDoor).state, 2) << "opened from the hall's side";
    EXPECT_EQ(GameControll::questCount, 5) << "the main door advances nothing";

    walkEast(3);
    EXPECT_TRUE(GameControll::isWin) << "the player ran out of the front door";
    EXPECT_TRUE(shown("Canvas/GameWinPanel"));

    const std::vector<std::string> quests{"Find the Key of Room Door!", "Open the Door with key!",
                                          "Find the Key of the Locker!", "Open the Locker in the Tv Launge with key",
                                          "Pick up the Key from the Locker!", "Open the main door with key and run Outside!"};
    std::vector<std::string> seen;
    for (const std::string& text : popupTexts())
        if (std::find(quests.begin(), quests.end(), text) != quests.end()) seen.push_back(text);
    EXPECT_EQ(seen, quests) << "every quest text once, in order";
}

TEST_F(EscapeEndToEnd, ARestartInTheMiddleRestoresKeysAndDoorsFromTheStep) {
    startEscape();
    upToTheLockerKey();
    if (HasFatalFailure()) return;

    controller().Restart();
    h().step();  // the reload
    h().step();  // its first frame
    switchDorkaOff();
    EXPECT_EQ(GameControll::questCount, 2) << "the locker key falls back into its drawer";
    EXPECT_FALSE(entity(kKey1).activeSelf());
    EXPECT_FALSE(door(kRoomDoor).locked);
    EXPECT_EQ(door(kRoomDoor).state, 0) << "unlocked, still shut";
    EXPECT_TRUE(entity(kKey2).activeInHierarchy());
    EXPECT_TRUE(door(kLocker).locked);
    EXPECT_EQ(popupText(), "Find the Key of the Locker!");

    // The play goes on from there: out of the room without a key, and the locker key again.
    use(kRoomDoorFromTheRoom);
    EXPECT_EQ(door(kRoomDoor).state, 1);
    EXPECT_EQ(GameControll::questCount, 2);
    use(kKitchenDrawer);
    use(kKeyInKitchenDrawer, 0.1);
    EXPECT_EQ(GameControll::questCount, 3);
    EXPECT_EQ(popupText(), "Open the Locker in the Tv Launge with key");
}

TEST_F(EscapeEndToEnd, AHintAfterARewardedVideoMarksTheObjectOfTheStep) {
    startEscape();
    ASSERT_TRUE(stepUntil([&] { return h().log().contains("Rewarded ad loaded"); }, 10));
    use(kRoomDrawer);
    use(kKeyInRoomDrawer, 0.1);
    ASSERT_EQ(GameControll::questCount, 1);

    world().click("Canvas/GameControllPanel/HintButton");
    h().step();
    EXPECT_TRUE(shownMarkers().empty()) << "nothing before the reward";
    ASSERT_TRUE(stepUntil([&] { return h().log().contains("Rewarded ad received reward"); }, 20));
    EXPECT_EQ(shownMarkers(), std::vector<std::string>{kRoomDoor});
    EXPECT_EQ(popupText(), "Open the Door of Room with key!");
    EXPECT_TRUE(h().log().contains(std::string("marker shown: ") + kRoomDoor));
}

// Off the quest's road: the slide puzzle in the living room opens the drawer
// below it, whose screwdriver opens the padlock of the laundry's tool chest.
TEST_F(EscapeEndToEnd, ThePuzzleOpensItsDrawerAndItsScrewdriverThePadlock) {
    startEscape();
    const Vec3 standAtTheBoard{4, 0, -6.6f};
    use({standAtTheBoard, {4.125f, 1.425f, -7.82f}}, 0.1);  // block 0 into the empty top-left slot
    EXPECT_EQ(door("House/Rooms/LivingRoom/PuzzleChest/Drawer").state, 0) << "one block is still out of place";
    use({standAtTheBoard, {4.125f, 1.175f, -7.82f}});  // block 1 up into the slot block 0 left
    EXPECT_EQ(door("House/Rooms/LivingRoom/PuzzleChest/Drawer").state, 1) << "solved: the drawer below slid out";
    EXPECT_EQ(popupText(), "Click! The drawer under the puzzle slid open.");
    use({{4, 0, -6.3f}, {4, 0.355f, -7.2f}}, 0.1);
    ASSERT_EQ(inventory().CurrentItemID, 4) << "the screwdriver";

    const Spot toolChest{{-10.3f, 0, -4}, {-11.3f, 0.45f, -4}};
    use(toolChest);
    EXPECT_EQ(door("House/Rooms/Laundry/ToolChest/Drawer").state, 0) << "the padlock holds it";
    use({toolChest.stand, {-11.27f, 0.6f, -4}}, 1.5);
    EXPECT_LT(entity("House/Rooms/Laundry/ToolChest/Padlock").transform().position().y, 0.3f) << "the open padlock fell off";
    EXPECT_EQ(inventory().CurrentItemID, 4) << "the screwdriver stays in the hand";
    const float shut = entity("House/Rooms/Laundry/ToolChest/Drawer").transform().position().x;
    use(toolChest);
    EXPECT_EQ(door("House/Rooms/Laundry/ToolChest/Drawer").state, 1);
    EXPECT_NEAR(entity("House/Rooms/Laundry/ToolChest/Drawer").transform().position().x - shut, 0.5f, 0.01f);
    use({toolChest.stand, {-11.1f, 0.345f, -4}}, 0.1);
    EXPECT_EQ(popupText(), "A note: The front door key is kept in the locker of the TV lounge.");
    EXPECT_EQ(GameControll::questCount, 0) << "nothing of this is on the quest's road";
}

}  // namespace
