#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class ClipPlayer;
}

class ItemsDatabase;

// The player's one held item, in one of the hand positions in front of the camera.
//
// Empty (CurrentItemID -1, no CurrentItem, drop icon off) or holding (both
// set, drop icon on). Which hand position holds an item comes from the first
// record of `database` with the item's id. Taking one of the quest keys 1, 2
// and 3 advances the quest chain, on every take.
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

    static constexpr float kDropImpulse = 15;
    static constexpr float kDropLift = 0.1f;  // share of the camera's up added to its forward

    static void describe(engine::TypeBuilder<Inventory>& type);

    void onCreate() override;

    // Takes `ItemGO` into the hand as item `ID`, dropping a held item first.
    // An id without a record, or a record whose hand position does not exist,
    // refuses the take (reported once per id): nothing changes.
    void AddItem(int ID, engine::Entity& ItemGO);
    // Whether AddItem would take `ItemGO` as item `ID`: the object is alive
    // and the id's record names a hand position that exists. A refusal is
    // reported once per id, as by AddItem.
    bool CanTake(int ID, const engine::Entity& ItemGO);
    // Throws the held item away; nothing while the hand is empty.
    void DropItem();
    // Destroys the held item; nothing while the hand is empty.
    void RemoveItem();
    // The clip player on the hand position in use plays `animName`.
    void PlayItemAnim(const std::string& animName);
    // Plays `animName` on the hand position and uses the held item up: the
    // hand counts as empty at once, and the item's object stays in the hand
    // until the clip has played, then is destroyed. Nothing while the hand is empty.
    void UseUpItemAfterAnim(const std::string& animName);
    // Index of the first record of the database with this id, or -1.
    int GetDatabaseID(int id) const;

private:
    // The hand position that holds item `id`, or none (reported once per id).
    engine::Transform* HandFor(int id, int& handIndex);
    engine::ClipPlayer* HandClips() const;
    void AdvanceQuestOnKey(const engine::Entity& item) const;
    void HoldInHand(engine::Entity& item, engine::Transform& hand);
    void Throw(engine::Entity& item);
    void ClearHand();
    void SetDropIcon(bool shown) const;
    // Logs `text` at error level the first time `key` is reported.
    void ReportOnce(const std::string& key, const std::string& text);

    std::set<std::string> reported_;
};
