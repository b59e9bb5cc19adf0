#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// The player's one held item. For now it holds nothing: the catch and the
// "Drop" button ask it to drop, which does nothing while the hand is empty.
class Inventory : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Inventory>& type);

    void DropItem();
};
