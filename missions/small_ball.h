#pragma once

#include "engine/type_registry.h"
#include "missions/board_throwable.h"

// The small ball of the hoop mission; scores on a board like a dart. The
// interaction ray also looks for it to offer the pick-up button.
class SmallBall : public BoardThrowable {
public:
    static void describe(engine::TypeBuilder<SmallBall>& type);
};
