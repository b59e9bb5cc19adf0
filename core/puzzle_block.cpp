/*
 * Hands a press to the block's puzzle, which decides whether it moves; without a puzzle nothing
 * happens.
 */
#include "core/puzzle_block.h"

#include "core/puzzle.h"

void PuzzleBlock::describe(engine::TypeBuilder<PuzzleBlock>& type) {
    type.field("puzzle", &PuzzleBlock::puzzle)
        .field("ID", &PuzzleBlock::ID)
        .method("PuzzleMoveBlock", &PuzzleBlock::PuzzleMoveBlock);
}

void PuzzleBlock::PuzzleMoveBlock() {
    if (Puzzle* owner = puzzle.get()) owner->MovePuzzle(*this);
}
