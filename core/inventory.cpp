#include "core/inventory.h"

void Inventory::describe(engine::TypeBuilder<Inventory>& type) { type.method("DropItem", &Inventory::DropItem); }

void Inventory::DropItem() {}
