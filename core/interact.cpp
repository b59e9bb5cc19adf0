/*
 * Turns what the player looks at into icons, crosshair colour and actions. Each frame RayCastCheck
 * finds a tagged target, ShowActionsFor picks its icons, and a press goes through Press to the
 * handler for the first matching component. The handlers work on the shared Inventory, and
 * anything that belongs to the controller goes through the house functions. All popup texts end in
 * SpecificText, so a later message replaces an earlier one.
 */
#include "core/interact.h"

#include "core/door.h"
#include "core/door_siders.h"
#include "core/house.h"
#include "core/interact_call_event.h"
#include "core/inventory.h"
#include "core/item.h"
#include "core/lock.h"
#include "core/mission_pickup.h"
#include "core/player_controller.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "missions/dart.h"
#include "missions/small_ball.h"
#include "physics/physics_world.h"
#include "presentation/image.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"

namespace {

// Compared letter by letter with the entity's tag, so the spelling here has to match the scene's.
constexpr std::string_view kBalloonTag = "ballon";
constexpr std::string_view kInteractButton = "Interact";
constexpr std::size_t kLockedDoorMessage = 0;
constexpr int kFirstDrawerMessage = 2;


}  // namespace

void Interact::describe(engine::TypeBuilder<Interact>& type) {
    type.field("rayDistance", &Interact::rayDistance)
        .field("interactLayers", &Interact::interactLayers)
        .field("interactTag", &Interact::interactTag)
        .field("inventory", &Interact::inventory).required()
        .field("interactButton", &Interact::interactButton).required()
        .field("interactButton2", &Interact::interactButton2).required()
        .field("interactButton3", &Interact::interactButton3).required()
        .field("interactTarget", &Interact::interactTarget).required()
        .field("popupTextBg", &Interact::popupTextBg).required()
        .field("popupText", &Interact::popupText).required()
        .field("popupMsgs", &Interact::popupMsgs)
        .field("tease", &Interact::tease)
        .method("SpecificText", &Interact::SpecificText)
        .method("QuestText", &Interact::QuestText)
        .method("QuestTextTease", &Interact::QuestTextTease);
    type.check([](Interact& interact, const engine::LoadContext& ctx) {
        // Written as a negated >= so that a NaN distance fails too, which a plain < 0 test would
        // let through.
        if (!(interact.rayDistance >= 0))
            ctx.location.withField("rayDistance").fail("must not be negative, got " + std::to_string(interact.rayDistance));
    });
}

// ---- creation and the first frame -----------------------------------------------------------

void Interact::onCreate() {
    // The player is taken from the inventory's entity, so this must run before
    // ReportMissingReferences checks it.
    if (const Inventory* hand = inventory.get()) player = hand->entity().component<PlayerController>();
    ReportMissingReferences();
}

void Interact::onFirstFrame() {
    if (tease)
        QuestTextTease();
    else
        QuestText();
}

// ---- popups ---------------------------------------------------------------------------------

void Interact::SpecificText(const std::string& text) {
    if (engine::Entity* background = popupTextBg.get()) {
        background->setActive(false);
        background->setActive(true);
    }
    if (engine::Text* shown = popupText.get()) shown->setText(text);
}

void Interact::QuestText() {
    const int step = house::questStep();
    // Steps without a text, such as 6 once the last door is open, leave the popup as it was.
    if (step < 0 || static_cast<std::size_t>(step) >= kQuestTexts.size()) return;
    SpecificText(std::string(kQuestTexts[static_cast<std::size_t>(step)]));
}

void Interact::QuestTextTease() { SpecificText(std::string(kTeaseGoal)); }

// A random drawer message, from entry 2 on; too few messages show none (reported at creation).
void Interact::ShowDrawerMessage() {
    const int count = static_cast<int>(popupMsgs.size());
    if (count <= kFirstDrawerMessage) return;
    // The upper bound is exclusive: with 5 messages the draw is 2, 3 or 4, and with 3 messages it
    // is 2 each time.
    SpecificText(popupMsgs[static_cast<std::size_t>(world().random().rangeInt(kFirstDrawerMessage, count))]);
}

void Interact::ShowLockedDoorMessage() {
    if (popupMsgs.size() <= kLockedDoorMessage) return;
    SpecificText(popupMsgs[kLockedDoorMessage]);
}

// ---- the ray and the frame ------------------------------------------------------------------

engine::Entity* Interact::RayCastCheck() const {
    const engine::PhysicsWorld* physics = world().system<engine::PhysicsWorld>();
    if (!physics) return nullptr;
    const auto hit = physics->raycast(transform().position(), transform().forward(), rayDistance, interactLayers);
    // The ray is not continued past a hit with another tag, so such a hit counts as nothing in
    // reach.
    if (!hit || !hit->entity || !hit->entity->hasTag(interactTag)) return nullptr;
    return hit->entity;
}

// Without the player's inventory this view is nobody's hand: the frame does
// nothing (reported at creation).
void Interact::onFrame() {
    if (!inventory) return;
    if (engine::Entity* target = RayCastCheck()) {
        ShowActionsFor(*target);
        SetCrosshair(kCrosshairOnTarget);
        // The press is read only while there is a target, after its icons are set, so it acts on
        // the entity found in this same frame.
        if (world().input().buttonWentDown(kInteractButton)) Press(*target);
    } else {
        ShowNothingInReach();
    }
    // Comes last because it may override the colour set above: a balloon beyond rayDistance still
    // turns the crosshair green after ShowNothingInReach made it white.
    CheckBalloonInView();
}

void Interact::ShowActionsFor(const engine::Entity& target) const {
    const auto icons = [this](bool use, bool pickUp, bool dart) {
        setActive(interactButton, use);
        setActive(interactButton2, pickUp);
        setActive(interactButton3, dart);
    };
    // The first matching component decides the icons. Doors, locks and event objects have no
    // branch of their own and get the use icon from the last one.
    if (target.component<Item>()) {
        icons(false, true, false);
    } else if (target.component<Dart>()) {
        icons(false, false, true);
    } else if (target.component<SmallBall>()) {
        icons(false, true, false);
    } else if (const MissionPickup* pickup = target.component<MissionPickup>()) {
        icons(false, false, false);
        ShowMissionButtonOf(*pickup);
    } else {
        icons(true, false, false);
        house::showMissionButtons(false, false, false, false);
    }
}

// Runs on each frame without a target, so the icons of the last target do not linger on screen.
void Interact::ShowNothingInReach() const {
    house::showMissionButtons(false, false, false, false);
    setActive(interactButton3, false);
    setActive(interactButton, false);
    setActive(interactButton2, false);
    SetCrosshair(kCrosshairIdle);
}

// The first set flag, in the order car, helicopter, gun, piano; none set leaves the buttons.
void Interact::ShowMissionButtonOf(const MissionPickup& pickup) const {
    if (pickup.carPick)
        house::showMissionButtons(true, false, false, false);
    else if (pickup.heliPick)
        house::showMissionButtons(false, true, false, false);
    else if (pickup.gunPick)
        house::showMissionButtons(false, false, true, false);
    else if (pickup.musicPick)
        house::showMissionButtons(false, false, false, true);
}

void Interact::SetCrosshair(const engine::Color& colour) const {
    if (engine::Image* crosshair = interactTarget.get()) crosshair->color = colour;
}

void Interact::CheckBalloonInView() const {
    const engine::PhysicsWorld* physics = world().system<engine::PhysicsWorld>();
    if (!physics) return;
    const auto hit = physics->raycast(transform().position(), transform().forward(), engine::kUnlimitedDistance,
                                      physics->defaultRayLayers());
    // A hit on anything but a balloon changes nothing, which keeps the colour the short ray chose.
    if (!hit)
        SetCrosshair(kCrosshairIdle);
    else if (hit->entity && hit->entity->hasTag(kBalloonTag))
        SetCrosshair(kCrosshairOnTarget);
}

// ---- the press ------------------------------------------------------------------------------

void Interact::Press(engine::Entity& target) {
    // An event object is handled before the hand is looked at, so its event fires whatever other
    // components it carries.
    if (InteractCallEvent* call = target.component<InteractCallEvent>()) {
        call->interactEvent.invoke();
        return;
    }
    Inventory* hand = inventory.get();
    if (!hand) return;
    // The order matters for an entity with several of these components: an Item that also has a
    // Lock is picked up, not unlocked. A target with none of them ignores the press.
    if (target.component<Item>())
        PickUp(target, *hand);
    else if (Lock* lock = target.component<Lock>())
        OpenLock(*lock, *hand);
    else if (DoorSiders* side = target.component<DoorSiders>())
        UseDoorSide(*side, *hand);
    else if (target.component<Dart>() || target.component<SmallBall>())
        TakeThrowable(target, *hand);
}

void Interact::PickUp(engine::Entity& target, Inventory& hand) const {
    // Dereferenced without a check: the caller must have made sure that the target has an Item, as
    // Press does.
    const Item& item = *target.component<Item>();
    // A take the hand refuses makes no sound: nothing is picked up.
    if (!hand.CanTake(item.itemID, target)) return;
    engine::playClipAtPoint(world(), item.pickupSound, transform().position());
    hand.AddItem(item.itemID, target);
}

// Only the right item opens a lock that is still shut. A lock that both uses
// the item up and turns it lets the turn play before the item goes.
void Interact::OpenLock(Lock& lock, Inventory& hand) const {
    // With the wrong item, or a lock already open, the press ends here, so a repeated press cannot
    // use up a second item.
    if (hand.CurrentItemID != lock.needItem || lock.isOpen) return;
    if (lock.removeAfterOpen && lock.playItemAnim) {
        hand.UseUpItemAfterAnim(lock.itemAnimation);
    } else if (lock.removeAfterOpen) {
        hand.RemoveItem();
    } else if (lock.playItemAnim) {
        hand.PlayItemAnim(lock.itemAnimation);
    }
    // Reached in all four flag combinations, including neither flag set, where the item stays in
    // hand. The call is made in the same press and does not wait here for the item's animation.
    lock.UnlockLock();
}

void Interact::UseDoorSide(DoorSiders& side, Inventory& hand) {
    Door* door = side.genDoor.get();
    if (!door) return;
    // Tested before the press acts, while the state is still the one the player saw. For a locked
    // drawer this message is then replaced by the locked-door message below.
    if (!door->isDoor && door->state != Door::DoorState::OpenTowardA) ShowDrawerMessage();
    // The key is compared before RemoveItem changes the hand. A press with the right key only
    // unlocks; InteractWithDoor is not called, so using the door takes another press.
    if (door->locked && hand.CurrentItemID == door->keyID) {
        hand.RemoveItem();
        door->UnlockDoor();
    } else {
        side.InteractWithDoor();
    }
    // Reads the lock again after the action, so the message appears only if the door is still
    // locked, for instance when the wrong item was used.
    if (door->locked) ShowLockedDoorMessage();
}

void Interact::TakeThrowable(engine::Entity& target, Inventory& hand) const {
    // The held item is dropped first, so the hand is not still holding it when the controller
    // takes the throwable.
    if (hand.CurrentItem) hand.DropItem();
    house::holdThrowable(target);
}

// ---- scene data checks ----------------------------------------------------------------------

void Interact::ReportMissingReferences() const {
    // The required scene fields are reported by the engine; the player is found through the inventory.
    const std::pair<const char*, bool> required[] = {
        {"player (a PlayerController on the entity of field 'inventory')", !inventory || static_cast<bool>(player)},
    };
    // An unset inventory passes this check, so the same gap is not reported twice; what remains is
    // an inventory whose entity has no PlayerController.
    reportUnsetFields(required);
    // Sizes 0, 1 and 2 are reported. With 1 or 2 the locked-door message still works, since it
    // needs only entry 0.
    if (popupMsgs.size() <= static_cast<std::size_t>(kFirstDrawerMessage))
        world().log().error(sceneLocation() + ": field 'popupMsgs' holds " + std::to_string(popupMsgs.size()) +
                            " message(s); drawer messages need at least 3 and the locked-door message 1, so the missing "
                            "ones are not shown");
}
