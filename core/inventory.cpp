/*
 * Moves at most one item between the world and the player's hand. AddItem finds a hand position
 * through HandFor before it changes anything, then parents the object there; DropItem, RemoveItem
 * and UseUpItemAfterAnim are the ways out, and each ends in ClearHand. The position in use is kept
 * in currentHandPos, which outlives the item, so clips still play on the last used hand after it
 * empties. Setup errors go through ReportOnce, which keeps repeated attempts from filling the log.
 */
#include "core/inventory.h"

#include <glm/geometric.hpp>

#include "core/house.h"
#include "core/item.h"
#include "core/items_database.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"

namespace {

// A direction no longer than this counts as having no length, which guards the division in
// throwDirection.
constexpr float kShortestThrowDirection = 0.00001f;

bool isQuestKey(int itemID) { return itemID >= 1 && itemID <= 3; }

// The camera's forward lifted a little by its up, as a unit vector; zero when it has no length.
engine::Vec3 throwDirection(const engine::Transform& camera) {
    // With forward (0, 0, 1) and up (0, 1, 0) the sum is (0, 0.1, 1), length about 1.005, so the
    // result is about (0, 0.0995, 0.995).
    const engine::Vec3 direction = camera.forward() + camera.up() * Inventory::kDropLift;
    const float length = glm::length(direction);
    return length > kShortestThrowDirection ? direction / length : engine::Vec3(0, 0, 0);
}

}  // namespace

void Inventory::describe(engine::TypeBuilder<Inventory>& type) {
    type.field("handsPos", &Inventory::handsPos).required()
        .field("database", &Inventory::database).required()
        .field("itemCameraLayerID", &Inventory::itemCameraLayerID)
        .field("itemLayerID", &Inventory::itemLayerID)
        .field("DropButton", &Inventory::DropButton).required()
        .method("DropItem", &Inventory::DropItem)
        .method("RemoveItem", &Inventory::RemoveItem)
        .method("PlayItemAnim", &Inventory::PlayItemAnim);
    type.check([](Inventory& inventory, const engine::LoadContext& ctx) {
        // Both ends are allowed: 0 and 31 pass, -1 and 32 fail under the name of the field that
        // holds them.
        const std::pair<const char*, int> layers[] = {{"itemCameraLayerID", inventory.itemCameraLayerID},
                                                      {"itemLayerID", inventory.itemLayerID}};
        for (const auto& [field, layer] : layers)
            if (layer < 0 || layer > 31) ctx.location.withField(field).fail("must be a layer from 0 to 31, got " + std::to_string(layer));
    });
}

void Inventory::onCreate() {
    SetDropIcon(false);
    CurrentItemID = -1;
}

// ---- taking, dropping, removing -----------------------------------------------------------

bool Inventory::CanTake(int ID, const engine::Entity& ItemGO) {
    // The index is thrown away, so asking never changes currentHandPos.
    int handIndex = 0;
    return engine::isAlive(ItemGO) && HandFor(ID, handIndex);
}

void Inventory::AddItem(int ID, engine::Entity& ItemGO) {
    if (!engine::isAlive(ItemGO)) return;
    int handIndex = 0;
    engine::Transform* hand = HandFor(ID, handIndex);
    if (!hand) return;
    // Must come before the new id and object are stored: DropItem works on CurrentItem, and its
    // ClearHand would wipe them.
    if (CurrentItem) DropItem();
    CurrentItemID = ID;
    CurrentItem = &ItemGO;
    AdvanceQuestOnKey(ItemGO);
    // A kinematic body is not moved by physics, so the item can follow its parent. Without a body
    // the take still goes on.
    if (engine::RigidBody* body = ItemGO.component<engine::RigidBody>())
        body->setKinematic(true);
    else
        ReportOnce("body " + ItemGO.path(), "'" + ItemGO.path() + "' is taken but has no RigidBody; it cannot be held still or thrown");
    currentHandPos = handIndex;
    HoldInHand(ItemGO, *hand);
    // The object's former layer is not remembered; DropItem gives it itemLayerID whatever it had
    // before.
    ItemGO.setLayer(itemCameraLayerID);
    SetDropIcon(true);
    house::putGunAway();
}

void Inventory::DropItem() {
    engine::Entity* item = CurrentItem.get();
    // Even with no object to throw, the id and the icon are reset so that they agree with the
    // empty reference.
    if (!item) return ClearHand();
    item->setLayer(itemLayerID);
    CurrentItemID = -1;
    if (engine::RigidBody* body = item->component<engine::RigidBody>()) {
        // Has to precede Throw, because an impulse does not move a kinematic body.
        body->setKinematic(false);
        body->setConstraints(engine::BodyConstraints::None);
    }
    item->setParent(nullptr);
    Throw(*item);
    ClearHand();
}

void Inventory::RemoveItem() {
    engine::Entity* item = CurrentItem.get();
    if (item) world().destroy(*item);
    ClearHand();
}

void Inventory::PlayItemAnim(const std::string& animName) {
    engine::ClipPlayer* clips = HandClips();
    if (!clips || !clips->hasClip(animName)) {
        // The key holds position and clip name, so one clip missing on two hands is reported
        // twice.
        ReportOnce("anim " + std::to_string(currentHandPos) + " " + animName,
                   "hand position " + std::to_string(currentHandPos) + " of field 'handsPos' has no clip player with the clip '" +
                       animName + "'; the item animation is skipped");
        return;
    }
    clips->play(animName);
}

void Inventory::UseUpItemAfterAnim(const std::string& animName) {
    engine::Entity* item = CurrentItem.get();
    if (!item) return ClearHand();
    PlayItemAnim(animName);
    const engine::ClipPlayer* clips = HandClips();
    // A missing clip or clip player gives a delay of 0, so the item does not wait for an animation
    // that cannot play.
    const double seconds = clips && clips->hasClip(animName) ? clips->length(animName) : 0.0;
    world().destroy(*item, seconds);
    // Only the reference is let go. An AddItem during the wait therefore does not drop the object
    // that is about to be destroyed.
    ClearHand();
}

// The result is a place in Items, not an id: with ids 5, 9, 9 the id 9 gives 1 and the id 7 gives
// -1.
int Inventory::GetDatabaseID(int id) const {
    const ItemsDatabase* records = database.get();
    if (!records) return -1;
    for (std::size_t i = 0; i < records->Items.size(); ++i)
        if (records->Items[i].id == id) return static_cast<int>(i);
    return -1;
}

// ---- helpers ----------------------------------------------------------------------------------

engine::Transform* Inventory::HandFor(int id, int& handIndex) {
    const int record = GetDatabaseID(id);
    if (record < 0) {
        ReportOnce("record " + std::to_string(id), "item id " + std::to_string(id) +
                                                       " has no record in the ItemsDatabase of field 'database'; items of this id are not taken");
        return nullptr;
    }
    // A record of 0 or more proves that `database` is set, so it is used without another test.
    const Database& entry = database->Items[static_cast<std::size_t>(record)];
    const int hand = entry.handPosID;
    // With three entries a handPosID of 2 gives the last one and 3 gives none; an empty reference
    // at a valid index also counts as no hand.
    engine::Transform* found =
        hand >= 0 && static_cast<std::size_t>(hand) < handsPos.size() ? handsPos[static_cast<std::size_t>(hand)].get() : nullptr;
    if (!found) {
        ReportOnce("hand " + std::to_string(id),
                   "the record '" + entry.name + "' of item id " + std::to_string(id) + " holds it at handPosID " +
                       std::to_string(hand) + ", which field 'handsPos' (" + std::to_string(handsPos.size()) +
                       " entries) does not have; items of this id are not taken");
        return nullptr;
    }
    handIndex = hand;
    return found;
}

engine::ClipPlayer* Inventory::HandClips() const {
    // currentHandPos is 0 before the first take, so an empty handsPos must be caught here.
    if (currentHandPos < 0 || static_cast<std::size_t>(currentHandPos) >= handsPos.size()) return nullptr;
    engine::Transform* hand = handsPos[static_cast<std::size_t>(currentHandPos)].get();
    return hand ? hand->entity().component<engine::ClipPlayer>() : nullptr;
}

void Inventory::AdvanceQuestOnKey(const engine::Entity& item) const {
    // The quest looks at the itemID on the object itself, not at the ID given to AddItem.
    const Item* key = item.component<Item>();
    if (!key || !isQuestKey(key->itemID)) return;
    house::setQuestStep(house::questStep() + 1);
    house::showQuest();
    world().log().error("Quest Increase : " + std::to_string(house::questStep()));
}

void Inventory::HoldInHand(engine::Entity& item, engine::Transform& hand) {
    item.setParent(&hand.entity());
    // Follows setParent because the zero is relative to the new parent: the item lands on the
    // hand's origin.
    item.transform().setLocalPosition({0, 0, 0});
    item.transform().setRotation(hand.rotation());
}

void Inventory::Throw(engine::Entity& item) {
    engine::RigidBody* body = item.component<engine::RigidBody>();
    if (!body) return;
    const engine::Transform* camera = engine::mainCameraTransform(world());
    if (!camera) {
        ReportOnce("camera", "no camera tagged \"MainCamera\"; dropped items fall without a throw");
        return;
    }
    // The direction has length 1, so the impulse is 15 whatever the lift; a body of mass 3 gains a
    // speed of 5.
    body->addForce(throwDirection(*camera) * kDropImpulse, engine::ForceMode::Impulse);
}

// Resets the whole holding state together but leaves the object alone; callers deal with the
// object first.
void Inventory::ClearHand() {
    CurrentItemID = -1;
    CurrentItem.reset();
    SetDropIcon(false);
}

void Inventory::SetDropIcon(bool shown) const {
    if (engine::Entity* icon = DropButton.get()) icon->setActive(shown);
}

void Inventory::ReportOnce(const std::string& key, const std::string& text) {
    if (!reported_.insert(key).second) return;
    world().log().error(sceneLocation() + ": " + text);
}

