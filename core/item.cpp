/*
 * Exposes an item's id, name and pickup sound to scene data.
 */
#include "core/item.h"

#include "presentation/resource_fields.h"

void Item::describe(engine::TypeBuilder<Item>& type) {
    type.field("itemID", &Item::itemID).field("itemName", &Item::itemName).field("pickupSound", &Item::pickupSound);
}
