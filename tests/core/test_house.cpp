#include <gtest/gtest.h>

#include "core/game_controll.h"
#include "core/house.h"
#include "engine/world.h"
#include "testing/harness.h"

namespace {

// What the house's components ask of the controller while none runs: the quest
// step is still the controller's own static, and nothing else happens.
TEST(HouseInterface, WithoutARunningControllerOnlyTheQuestStepActsAndTheAnnouncementSaysItWasNotShown) {
    GameControll::ResetStatics();
    engine::testing::Harness h;
    engine::Entity& item = h.world().createEntity("Dart");
    EXPECT_FALSE(house::announce("Door is now Unlocked!"));
    house::showQuest();
    house::win();
    house::putGunAway();
    house::holdThrowable(item);
    house::showMissionButtons(true, true, true, true);
    EXPECT_FALSE(GameControll::isWin);
    house::setQuestStep(3);
    EXPECT_EQ(GameControll::questCount, 3);
    GameControll::questCount = 4;
    EXPECT_EQ(house::questStep(), 4);
    GameControll::ResetStatics();
}

}  // namespace
