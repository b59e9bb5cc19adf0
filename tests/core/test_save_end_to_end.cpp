// Save and continue as a player does it: from the continue menu into the
// house with New Game, a key taken and a door opened by the escape pilot, a
// creaking floor stepped on, a life lost to Dorka, the save button pressed;
// back in the menu Continue brings that house back, and a New Game after it
// starts afresh and leaves the file alone.
#include <gtest/gtest.h>

#include <string>

#include "core/door.h"
#include "core/game_controll.h"
#include "core/player_controller.h"
#include "core/save_file.h"
#include "core/save_game_manager.h"
#include "core/trigger_events.h"
#include "engine/settings_store.h"
#include "engine/whole_file.h"
#include "escape_pilot.h"
#include "house_fixture.h"
#include "presentation/button.h"
#include "presentation/text.h"

namespace {

using house_test::HouseTest;
using house_test::kFrame;

constexpr const char* kRoomDoor = "House/Doorways/PlayerRoomDoorway/RoomDoor";
constexpr const char* kKey1 = "House/Rooms/PlayerRoom/Dresser/Drawer/Key1";
constexpr const char* kCreak = "CreakTrigger";
const engine::Vec3 kInTheCreak{-7, 0, -6.2f};

class SaveEndToEnd : public HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        // The house's way home leads to this menu here.
        engine::BuildList list = world().buildList();
        list.remove("MainMenu");
        list.add("MainMenu", std::string(DORKA_SCENE_DIR) + "/continue_menu.json");
        world().setBuildList(list);
    }
    std::string activeScene() { return world().activeScene()->name(); }
    void click(const std::string& path) { inputNextFrame(R"("click": ")" + path + "\""); }
    // From the menu through the loading scene into the house, whose first frame has run.
    void pressIntoTheHouse(const char* button) {
        click(button);
        ASSERT_TRUE(stepUntil([this] { return activeScene() == "School Env"; }, 5)) << activeScene();
        h().step();
    }
    std::string savedFile() { return engine::readWholeFile(h().dataFolder() / "save.xml").text; }
    std::string houseAsSaved() { return h().component<SaveGameManager>("GameControll").SaveText(); }
    Door& roomDoor() { return h().component<Door>(kRoomDoor); }
    bool creaked() { return h().component<TriggerEvents>(kCreak).activated; }
    int lives() { return controller().lifeCount; }
};

TEST_F(SaveEndToEnd, ContinueBringsBackTheSavedHouseAndANewGameStartsAfresh) {
    start("Continue Menu");
    pressIntoTheHouse("Canvas/NewGame");
    EXPECT_FALSE(h().log().contains("GameLoaded!"));

    escape_pilot::EscapePilot pilot(world(), kFrame);
    ASSERT_TRUE(stepUntil([&] { pilot.decide(); return roomDoor().state != Door::DoorState::Closed; }, 90))
        << ::testing::PrintToString(pilot.notes());
    EXPECT_TRUE(world().findPath(kKey1) == nullptr) << "the key was taken and spent on the room door";
    ASSERT_TRUE(stepUntil([&] {
        if (player().locked) pilot.standStill();  // caught on the way: wait for the respawn
        else pilot.walkTo(kInTheCreak, 0.3f);
        return creaked();
    }, 60)) << "the player never stepped on the creaking floor";
    EXPECT_TRUE(h().log().contains("The floorboards creak under you. Dorka heard that!"));
    ASSERT_TRUE(stepUntil([&] {
        pilot.standStill();
        return lives() == 2 && !player().locked;
    }, 120)) << "Dorka, called by the creak, never caught the player";

    click("SaveCanvas/Save");
    h().step();
    const std::string saved = savedFile();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ(world().settings().getInt("HasSaveGame"), 1);
    const auto read = save_file::readText(saved);
    ASSERT_TRUE(read.contents) << read.problem;
    EXPECT_EQ(read.contents->lifes, 2);
    EXPECT_NE(saved.find(R"(<instance id="201" locked="false" state=")"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(R"(<instance id="101")"), std::string::npos) << "the spent key has no record";
    EXPECT_NE(saved.find(R"(<instance id="501" state="true" />)"), std::string::npos) << saved;
    EXPECT_TRUE(h().component<engine::Button>("Canvas/Continue").interactable);

    pressIntoTheHouse("Canvas/Continue");
    EXPECT_TRUE(h().log().contains("GameLoaded!"));
    EXPECT_EQ(houseAsSaved(), saved) << "doors, items, lock, puzzle blocks, trigger and lives as they were saved";
    EXPECT_EQ(lives(), 2);
    EXPECT_NE(roomDoor().state, Door::DoorState::Closed);
    EXPECT_FALSE(roomDoor().locked);
    EXPECT_TRUE(world().findPath(kKey1) == nullptr) << "the spent key is gone again";
    EXPECT_TRUE(creaked());
    EXPECT_EQ(h().component<engine::Text>("Canvas/LifesScreen/Count").text(), "2") << "the lives screen shows the restored count";

    // The app again, later (what only lives while the app runs starts
    // afresh): a New Game restores nothing and keeps the file.
    resetHouseStatics();
    world().loadSceneNow("Continue Menu");
    h().step();
    pressIntoTheHouse("Canvas/NewGame");
    EXPECT_EQ(lives(), 3);
    EXPECT_TRUE(roomDoor().locked);
    EXPECT_EQ(roomDoor().state, Door::DoorState::Closed);
    EXPECT_TRUE(world().findPath(kKey1) != nullptr);
    EXPECT_FALSE(creaked());
    EXPECT_EQ(savedFile(), saved);
}

}  // namespace
