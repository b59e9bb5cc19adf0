#include "core/inventory.h"

void Inventory::describe(engine::TypeBuilder<Inventory>& type) {
    type.method("DropItem", &Inventory::DropItem);
}

void Inventory::onCreate() { CurrentItemID = -1; }

void Inventory::AddItem(int ID, engine::Entity& ItemGO) {}

void Inventory::DropItem() {}

void Inventory::RemoveItem() {}

void Inventory::PlayItemAnim(const std::string& animName) {}

int Inventory::GetDatabaseID(int id) const { return -1; }
