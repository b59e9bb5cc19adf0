// The slide puzzle on a 2 x 2 board: three blocks and the empty slot, which
// is listed among the blocks. Slots are 0.3 apart in the board's space, so
// side neighbours count as next to each other (0.09 < 0.1) and diagonal ones
// do not (0.18). The board stands away from the origin, so that world and
// local positions differ.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/puzzle.h"
#include "core/puzzle_block.h"
#include "engine/entity.h"
#include "engine/random.h"
#include "engine/world.h"
#include "house_statics.h"
#include "physics/physics.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace {

using engine::Vec3;
using nlohmann::json;

const Vec3 kBoard{5, 1, 2};
// Slots 0 and 3 lie diagonal to each other, as do 1 and 2; the other pairs are side neighbours.
// The tests rely on this order when they choose which block may move.
const Vec3 kSlots[] = {{0, 0, 0}, {0.3f, 0, 0}, {0, 0.3f, 0}, {0.3f, 0.3f, 0}};
const char* kNames[] = {"B0", "B1", "B2", "Empty"};  // blocks[i] is home in slot i

using engine::testing::vec;

// `slotOf[i]` is the slot where blocks[i] starts; its ID says so.
json puzzleScene(const std::vector<int>& slotOf, bool randomize, json puzzleEdit = json::object()) {
    json children = json::array();
    json ids = json::array();
    for (std::size_t i = 0; i < slotOf.size(); ++i) {
        const std::string id = "block" + std::to_string(i);
        // A block's place in the list fixes its name and home slot, while `slotOf` fixes its
        // position and ID. With {0, 1, 3, 2}, B2 starts at (0.3, 0.3) with ID 3 and Empty at (0,
        // 0.3) with ID 2.
        children.push_back({{"name", kNames[i]},
                            {"id", id},
                            {"position", vec(kSlots[slotOf[i]])},
                            {"components", json::array({{{"type", "PuzzleBlock"}, {"puzzle", "puzzle"}, {"ID", slotOf[i]}}})}});
        ids.push_back(id);
    }
    json puzzle = {{"type", "Puzzle"}, {"emptyPuzzle", "block3"}, {"blocks", ids}, {"randomize", randomize}};
    // The edit replaces whole fields of the puzzle component and comes last, so it wins over the
    // defaults above. A layout without a fourth entry has no block3 and has to clear `emptyPuzzle`
    // this way.
    puzzle.update(puzzleEdit);
    return {{"entities", json::array({{{"name", "Puzzle"},
                                       {"id", "puzzle"},
                                       {"position", vec(kBoard)},
                                       {"components", json::array({puzzle})},
                                       {"children", children}}})}};
}

const std::vector<int> kSolved{0, 1, 2, 3};
// B2 and the empty slot have changed places: one move from solved.
const std::vector<int> kOneMoveLeft{0, 1, 3, 2};

// Holds one harness for the whole test and lets a test load several boards in turn. `solvedEvents`
// keeps counting across loads, so a test that loads in a loop sets it back to 0 first.
class PuzzleTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHouseStatics();
        engine::installPhysics(h.world());
        engine::installPresentation(h.world());
        runner::installGameTypes(h.world());
    }
    void TearDown() override { resetHouseStatics(); }

    // Loads the board, counts the solved event, and runs the first frame.
    void load(const json& scene) {
        h.load(scene.dump(), "Puzzle");
        // The listener goes on after the load, when the puzzle exists, and before the first step,
        // so that the announcement of a board that starts solved is counted too.
        puzzle().SolvedEvent.addListener(token, [this] { ++solvedEvents; });
        h.step();
    }

    // Looked up by path at each call, because a later load() brings in a new board and a kept
    // reference would still mean the old one.
    Puzzle& puzzle() { return h.component<Puzzle>("Puzzle"); }
    PuzzleBlock& block(int i) { return h.component<PuzzleBlock>(std::string("Puzzle/") + kNames[i]); }
    Vec3 at(int i) { return block(i).transform().position(); }
    // Every block stands in the slot its ID names.
    void expectIdsMatchPositions() {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kNames[i]);
            // The ID is used as an index into kSlots below, so a value outside 0 to 3 has to end
            // the check here. The assertion leaves only this helper; the calling test runs on.
            ASSERT_GE(block(i).ID, 0);
            ASSERT_LT(block(i).ID, 4);
            EXPECT_NEAR(glm::distance(at(i), kBoard + kSlots[block(i).ID]), 0, 1e-5f);
        }
    }

    engine::testing::Harness h;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int solvedEvents = 0;
};

TEST_F(PuzzleTest, PressingABlockMovesItOnlyWhenNextToTheEmptySlot) {
    struct Case {
        const char* what;
        int pressed;
        bool moves;
        int solvedEvents;
    };
    // Empty starts in slot 2. B1 in slot 1 is 0.18 away in squared distance and stays; B0 in slot
    // 0 is 0.09 away and moves, but ends in slot 2, which is not its home. B2 in slot 3 is also
    // 0.09 away, and its swap brings both it and Empty home.
    const Case cases[] = {
        {"diagonal to the empty slot", 1, false, 0},
        {"beside it, not the last move", 0, true, 0},
        {"beside it, the last move", 2, true, 1},
        {"the empty slot itself", 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        solvedEvents = 0;
        // Each case gets a fresh board, since a move in one case would change which blocks are
        // beside the empty slot in the next.
        load(puzzleScene(kOneMoveLeft, false));
        const Vec3 blockWas = at(c.pressed);
        const Vec3 emptyWas = at(3);
        const int emptyIdWas = block(3).ID;
        block(c.pressed).PuzzleMoveBlock();
        EXPECT_EQ(at(c.pressed), c.moves ? emptyWas : blockWas);
        EXPECT_EQ(at(3), c.moves ? blockWas : emptyWas);
        // The empty slot's ID has to change exactly when a move happens, so IDs are swapped along
        // with positions.
        EXPECT_EQ(block(3).ID == emptyIdWas, !c.moves);
        expectIdsMatchPositions();
        EXPECT_EQ(solvedEvents, c.solvedEvents);
        EXPECT_EQ(puzzle().activated, c.solvedEvents == 1);
    }
}

TEST_F(PuzzleTest, ASolvedPuzzleAnnouncesOnceAndMovesNoMore) {
    load(puzzleScene(kOneMoveLeft, false));
    block(2).PuzzleMoveBlock();
    ASSERT_EQ(solvedEvents, 1);
    const Vec3 b2 = at(2);
    // Empty now stands in slot 3, with B2 in slot 2 and B1 in slot 1 both beside it. Distance
    // would allow either move, so only the solved state can hold them back.
    block(2).PuzzleMoveBlock();  // still beside the empty slot
    block(1).PuzzleMoveBlock();
    EXPECT_EQ(at(2), b2);
    EXPECT_TRUE(puzzle().CheckBlocks());
    EXPECT_EQ(solvedEvents, 1);
}

TEST_F(PuzzleTest, ALayoutSolvedInTheSceneIsAnnouncedBeforeTheFirstFrame) {
    for (const bool randomize : {false, true}) {
        SCOPED_TRACE(randomize);
        solvedEvents = 0;
        load(puzzleScene(kSolved, randomize));
        EXPECT_EQ(solvedEvents, 1);
        EXPECT_TRUE(puzzle().activated);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(at(i), kBoard + kSlots[i]) << "a solved board is not shuffled";
    }
}

TEST_F(PuzzleTest, AnUnsolvedLayoutIsShuffledOnlyWhenAsked) {
    load(puzzleScene(kOneMoveLeft, false));
    EXPECT_EQ(solvedEvents, 0);
    EXPECT_FALSE(puzzle().activated);
    EXPECT_EQ(at(2), kBoard + kSlots[3]);

    load(puzzleScene(kOneMoveLeft, true));
    expectIdsMatchPositions();
    // The shuffle may happen to end on the solved layout, so the expected count is taken from the
    // board itself instead of being fixed at 0.
    EXPECT_EQ(solvedEvents, puzzle().CheckBlocks() ? 1 : 0);
    // 500 picks from 0 to 3 and nothing else drew a number.
    engine::Random reference(h.world().random().seed());
    for (int pick = 0; pick < Puzzle::kShufflePicks; ++pick) reference.rangeInt(0, 4);
    // Both generators start from the same seed, so their next numbers agree only if the world's
    // has been advanced by as many draws as the reference. One draw more or less in the shuffle
    // would put them out of step.
    EXPECT_EQ(h.world().random().rangeInt(0, 1000000), reference.rangeInt(0, 1000000));
}

TEST_F(PuzzleTest, NoBlocksCountsAsSolved) {
    for (const bool randomize : {false, true}) {
        SCOPED_TRACE(randomize);
        solvedEvents = 0;
        load(puzzleScene({}, randomize, {{"emptyPuzzle", nullptr}}));
        EXPECT_TRUE(puzzle().CheckBlocks());
        EXPECT_EQ(solvedEvents, 1);
    }
}

TEST_F(PuzzleTest, MissingEmptySlotOrBlockIsReportedAndNothingMoves) {
    // Randomize is on as well, so the shuffle is also tried without an empty slot and has to leave
    // B2 in slot 3.
    json scene = puzzleScene(kOneMoveLeft, true, {{"emptyPuzzle", nullptr}});
    load(scene);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "field 'emptyPuzzle' is not set"));
    block(2).PuzzleMoveBlock();
    EXPECT_EQ(at(2), kBoard + kSlots[3]);
    EXPECT_EQ(solvedEvents, 0);

    scene = puzzleScene(kSolved, false);
    // Only the puzzle's reference is cleared; the block itself stays in the scene at home. The
    // layout is otherwise solved, so the null entry alone makes CheckBlocks() false.
    scene["entities"][0]["components"][0]["blocks"][1] = nullptr;
    load(scene);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "field 'blocks[1]' is not set"));
    EXPECT_FALSE(puzzle().CheckBlocks()) << "a missing block is never home";
    EXPECT_EQ(solvedEvents, 0);
}

TEST_F(PuzzleTest, LoadStateAnnouncesOnlyASolvedPuzzle) {
    load(puzzleScene(kOneMoveLeft, false));
    puzzle().LoadState();
    EXPECT_EQ(solvedEvents, 0);
    // The blocks are still one move from solved here, so the event that follows comes from the
    // `activated` flag and not from their positions.
    puzzle().activated = true;
    puzzle().LoadState();
    EXPECT_EQ(solvedEvents, 1);
}

}  // namespace
