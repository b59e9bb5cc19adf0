/*
 * Exposes the list of item records to scene data.
 */
#include "core/items_database.h"

void ItemsDatabase::describe(engine::TypeBuilder<ItemsDatabase>& type) { type.field("Items", &ItemsDatabase::Items); }
