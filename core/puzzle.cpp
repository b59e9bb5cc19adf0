/*
 * Blocks keep their place in `blocks`; a move trades a block's ID and world position with those of
 * the empty slot. MovePuzzle makes that trade for a press and then compares the IDs with the
 * indices, while the first frame runs the same trade and test for the shuffle. `activated` ends
 * play once the event has fired, and LoadState reads it to fire the event again after a restore.
 */
#include "core/puzzle.h"

#include <cstddef>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "core/puzzle_block.h"
#include "engine/entity.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace {

// Compared with a squared distance, so the reach is about 0.316 units. With slots 0.25 apart, a
// neighbour gives 0.0625 and passes, while a diagonal gives 0.125 and fails.
constexpr float kNextToEmptySquared = 0.1f;

}  // namespace

void Puzzle::describe(engine::TypeBuilder<Puzzle>& type) {
    type.field("emptyPuzzle", &Puzzle::emptyPuzzle).required("no block can move")
        .field("blocks", &Puzzle::blocks)
        .field("SolvedEvent", &Puzzle::SolvedEvent)
        .field("randomize", &Puzzle::randomize)
        .field("activated", &Puzzle::activated)
        .method("LoadState", &Puzzle::LoadState);
}

void Puzzle::onCreate() { ReportMissingReferences(); }

void Puzzle::onFirstFrame() {
    if (layoutRestored_) return;
    if (randomize && !CheckBlocks()) Shuffle();
    // Tested again because the random moves can end on the solved layout, and a scene may start
    // solved.
    if (CheckBlocks()) {
        activated = true;
        SolvedEvent.invoke();
    }
}

void Puzzle::MovePuzzle(PuzzleBlock& block) {
    if (!activated && NextToEmpty(block)) SwapWithEmpty(block);
    if (CheckBlocks() && !activated) {
        // Marked before the event runs, so that a handler that moves a block
        // again cannot announce the solution a second time.
        activated = true;
        SolvedEvent.invoke();
    }
}

bool Puzzle::CheckBlocks() const {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const PuzzleBlock* block = blocks[i].get();
        if (!block || block->ID != static_cast<int>(i)) return false;
    }
    return true;
}

void Puzzle::LoadState() {
    if (activated) SolvedEvent.invoke();
}

// Measures in local space, so the block and the slot need a common parent.
bool Puzzle::NextToEmpty(const PuzzleBlock& block) const {
    const PuzzleBlock* empty = emptyPuzzle.get();
    if (!empty) return false;
    const engine::Vec3 apart = block.transform().localPosition() - empty->transform().localPosition();
    return glm::dot(apart, apart) < kNextToEmptySquared;
}

void Puzzle::SwapWithEmpty(PuzzleBlock& block) {
    PuzzleBlock* empty = emptyPuzzle.get();
    // The slot is at distance zero from itself and passes NextToEmpty, so a slot listed in
    // `blocks` is stopped here.
    if (!empty || empty == &block) return;
    std::swap(block.ID, empty->ID);
    const engine::Vec3 blockAt = block.transform().position();
    block.transform().setPosition(empty->transform().position());
    empty->transform().setPosition(blockAt);
}

// Makes only moves a player could make, so a solvable layout stays solvable; random IDs would not
// ensure that. Picks that are not next to the slot are spent without a move.
void Puzzle::Shuffle() {
    const int n = static_cast<int>(blocks.size());
    if (n == 0) return;
    for (int pick = 0; pick < kShufflePicks; ++pick) {
        const int i = world().random().rangeInt(0, n);
        if (i < 0 || i >= n) continue;
        if (PuzzleBlock* block = blocks[static_cast<std::size_t>(i)].get(); block && NextToEmpty(*block)) SwapWithEmpty(*block);
    }
}

void Puzzle::ReportMissingReferences() const {
    const std::string where = sceneLocation();
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (!blocks[i])
            world().log().error(where + ": field 'blocks[" + std::to_string(i) + "]' is not set; the puzzle cannot be solved");
}
