#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event_list.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class PuzzleBlock;

// A slide puzzle: blocks move into the empty slot next to them; once every
// block is home (blocks[i].ID == i) the solved event fires, once, and the
// puzzle moves no more blocks.
class Puzzle : public engine::Component {
public:
    engine::Ref<PuzzleBlock> emptyPuzzle;  // the empty slot
    std::vector<engine::Ref<PuzzleBlock>> blocks;
    engine::EventList SolvedEvent;
    bool randomize = false;
    bool activated = false;  // solved and announced

    // Number of random picks of the shuffle before the first frame.
    static constexpr int kShufflePicks = 500;

    static void describe(engine::TypeBuilder<Puzzle>& type);

    void onCreate() override;
    // Shuffles (when asked and not already solved), then announces a solved
    // layout; neither when a restore has set the blocks before this step.
    void onFirstFrame() override;

    // Moves `block` into the empty slot when it is next to it, then checks the puzzle.
    void MovePuzzle(PuzzleBlock& block);
    // True when every block is home (also for no blocks); stops at the first one that is not.
    bool CheckBlocks() const;
    // Restore after a saved `activated` was written.
    void LoadState();
    // The save-file restore has put the blocks where they were saved. Before
    // the first frame this keeps them there: a restore and this puzzle's
    // first-frame step run in no fixed order, and a shuffle or a second
    // solved announcement (which swings the drawer a restore has opened)
    // would undo the restored game. Afterwards it changes nothing.
    void KeepRestoredLayout() { layoutRestored_ = true; }

private:
    // Squared distance of the local positions below 0.1.
    bool NextToEmpty(const PuzzleBlock& block) const;
    // The block and the empty slot exchange their IDs and world positions.
    void SwapWithEmpty(PuzzleBlock& block);
    void Shuffle();
    void ReportMissingReferences() const;

    bool layoutRestored_ = false;
};
