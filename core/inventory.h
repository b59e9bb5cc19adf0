#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class ItemsDatabase;

// The player's one held item, in one of the hand positions in front of the camera.
class Inventory : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> handsPos;
    engine::Ref<ItemsDatabase> database;
    int CurrentItemID = -1;
    engine::Ref<engine::Entity> CurrentItem;
    int itemCameraLayerID = 0;
    int itemLayerID = 0;
    int currentHandPos = 0;
    engine::Ref<engine::Entity> DropButton;

    static void describe(engine::TypeBuilder<Inventory>& type);

    void onCreate() override;

    // Takes `ItemGO` into the hand as item `ID`, dropping a held item first.
    void AddItem(int ID, engine::Entity& ItemGO);
    // Throws the held item away; nothing while the hand is empty.
    void DropItem();
    // Destroys the held item; nothing while the hand is empty.
    void RemoveItem();
    // The clip player on the hand position in use plays `animName`.
    void PlayItemAnim(const std::string& animName);
    // Index of the first record of the database with this id, or -1.
    int GetDatabaseID(int id) const;
};
