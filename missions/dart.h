#pragma once

#include "engine/type_registry.h"
#include "missions/board_throwable.h"

// A dart: sticks in a board it is thrown at, pays coins, drops and can score
// again. The interaction ray also looks for it to offer the dart button.
class Dart : public BoardThrowable {
public:
    static void describe(engine::TypeBuilder<Dart>& type);
};
