// The car's trigger listener in the house: when the finish counts, the popup
// for a finish reached too early, and a later pass through the finish.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/constants.h"
#include "core/game_controll.h"
#include "core/vehicle_trigger_listener.h"
#include "engine/entity.h"
#include "house_fixture.h"
#include "physics/collider.h"
#include "presentation/text.h"

namespace {

using house_test::HouseTest;

const std::string kPickups = "Missions/Car/Pickups/";

class CarCheckpointsTest : public HouseTest {
protected:
    // The base set-up comes first, then the house starts and the player gets into the car; the
    // frame after that lets the entry take effect, so each test begins in the car.
    void SetUp() override {
        HouseTest::SetUp();
        start();
        controller().CarEnter();
        h().step();
    }
    VehicleTriggerListener& listener() { return h().component<VehicleTriggerListener>("Missions/Car/ToyCar/Bumper"); }
    // Calls the listener directly with the pickup's collider, so no driving or physics is
    // involved. The collider is dereferenced unchecked, so the named pickup must have one.
    void enter(const std::string& trigger) {
        listener().onTriggerEnter(*entity(kPickups + trigger).component<engine::Collider>());
    }
    // Starts at Checkpoint1 on each call; 0 enters none.
    void collect(int checkpoints) {
        for (int i = 1; i <= checkpoints; ++i) enter("Checkpoint" + std::to_string(i));
    }
    int cash() { return Constants::Getprefs(world().settings(), Constants::Cash); }
    std::string count() { return h().component<engine::Text>("Canvas/CarCanvas/Checkpoints").text(); }
};

struct FinishRow {
    const char* name;
    int toCollect;
    int collected;
    bool completes;
};
// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const FinishRow& row, std::ostream* out) { *out << row.name; }

class FinishTable : public CarCheckpointsTest, public ::testing::WithParamInterface<FinishRow> {};

TEST_P(FinishTable, TheFinishCountsOnceEnoughCheckpointsAreIn) {
    const FinishRow& row = GetParam();
    // Set after the house has started, so it replaces the scene's own number for this row.
    listener().checkpointToCollect = row.toCollect;
    const int before = cash();
    collect(row.collected);
    EXPECT_EQ(count(), std::to_string(row.collected));
    enter("Finish");
    EXPECT_EQ(shown("Canvas/CarCanvas/EarlyFinish"), !row.completes);
    EXPECT_EQ(cash(), before + (row.completes ? 100 : 0));
    // Rows that do not complete wait just as long, which shows that the player stays in the car.
    h().stepSeconds(1.6);
    EXPECT_EQ(shown("Player"), row.completes) << "a completion takes the player out of the car";
}

// "MoreThanNeeded" has 3 of 2, so the count must reach the goal, not equal it; with 0 needed the
// finish counts at once.
INSTANTIATE_TEST_SUITE_P(Finish, FinishTable,
                         ::testing::Values(FinishRow{"NoneNeeded", 0, 0, true}, FinishRow{"OneShort", 3, 2, false},
                                           FinishRow{"AllIn", 3, 3, true}, FinishRow{"MoreThanNeeded", 2, 3, true}),
                         [](const ::testing::TestParamInfo<FinishRow>& row) { return std::string(row.param.name); });

TEST_F(CarCheckpointsTest, AnEarlyFinishShowsThePopupUntilItsOkButtonAndTheNextPassAfterTheLastCheckpointCompletes) {
    collect(2);
    enter("Finish");
    ASSERT_TRUE(shown("Canvas/CarCanvas/EarlyFinish"));
    inputNextFrame(R"("click": "Canvas/CarCanvas/EarlyFinish/OK")");
    EXPECT_FALSE(shown("Canvas/CarCanvas/EarlyFinish"));
    // Read after the early finish, so only the next pass is measured. Checkpoint3 adds to the two
    // already in, which the early finish did not take away.
    const int before = cash();
    enter("Checkpoint3");
    enter("Finish");
    EXPECT_EQ(cash(), before + 100);
}

// The finish stays live and the count is never reset: every later pass after
// getting in again pays again, as the mission is built to.
TEST_F(CarCheckpointsTest, ALaterPassAfterGettingInAgainPaysAgain) {
    collect(3);
    const int before = cash();
    enter("Finish");
    enter("Finish");
    EXPECT_EQ(cash(), before + 100) << "a second pass before the exit pays nothing more";
    // Gives the exit from the car time to finish before the player gets in again.
    h().stepSeconds(1.6);
    controller().CarEnter();
    h().step();
    EXPECT_EQ(count(), "3") << "the count lasts as long as the house scene";
    // No checkpoint is entered again: the kept count of 3 is enough, and the second completion
    // makes 200 in all.
    enter("Finish");
    EXPECT_EQ(cash(), before + 200);
}

}  // namespace
