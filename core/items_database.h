#pragma once

#include <vector>

#include "core/database.h"
#include "engine/component.h"
#include "engine/type_registry.h"

// The item records of the house: for each kind of item, the hand position
// that holds it. Created empty; the records come from the scene data.
class ItemsDatabase : public engine::Component {
public:
    std::vector<Database> Items;

    static void describe(engine::TypeBuilder<ItemsDatabase>& type);
};
