#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class Puzzle;

// One block of a slide puzzle (or its empty slot). `ID` is the index of the
// slot the block occupies now.
class PuzzleBlock : public engine::Component {
public:
    engine::Ref<Puzzle> puzzle;
    int ID = 0;

    static void describe(engine::TypeBuilder<PuzzleBlock>& type);

    // Pressed in the scene: asks the puzzle to move this block.
    void PuzzleMoveBlock();
};
