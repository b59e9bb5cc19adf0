/*
 * Opens a lock once and passes the news to its door. UnlockLock updates the door, marks the lock
 * open, plays the sound and ends in UnlockEvent, which frees the body and plays the clip.
 * LoadState goes straight to UnlockEvent, so restoring an open lock neither lowers the door's
 * count again nor repeats the sound.
 */
#include "core/lock.h"

#include "core/door.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_fields.h"

void Lock::describe(engine::TypeBuilder<Lock>& type) {
    type.field("door", &Lock::door)
        .field("needItem", &Lock::needItem)
        .field("removeAfterOpen", &Lock::removeAfterOpen)
        .field("isOpen", &Lock::isOpen)
        .field("lockAnimation", &Lock::lockAnimation)
        .field("unlockAnim", &Lock::unlockAnim)
        .field("playItemAnim", &Lock::playItemAnim)
        .field("itemAnimation", &Lock::itemAnimation)
        .field("unlockSound", &Lock::unlockSound).required("that sound is skipped")
        .method("UnlockLock", &Lock::UnlockLock)
        .method("UnlockEvent", &Lock::UnlockEvent)
        .method("LoadState", &Lock::LoadState);
}

void Lock::onCreate() {
    // A clip player on the lock's own entity replaces the one from scene data.
    if (engine::ClipPlayer* own = entity().component<engine::ClipPlayer>()) lockAnimation = own;
    ReportMissingReferences();
}

void Lock::UnlockLock() {
    if (isOpen) return;
    if (Door* held = door.get()) {
        // Lowered before UpdateState so that the door works with the new count, for example 1
        // instead of 2.
        held->locksCount -= 1;
        held->UpdateState();
    }
    isOpen = true;
    engine::playClipAtPoint(world(), unlockSound, transform().position());
    UnlockEvent();
}

void Lock::UnlockEvent() {
    // From here on physics moves the body, so gravity can pull the lock down.
    if (engine::RigidBody* body = entity().component<engine::RigidBody>()) body->setKinematic(false);
    if (engine::ClipPlayer* player = lockAnimation.get()) player->play(unlockAnim);
}

void Lock::LoadState() {
    if (isOpen) UnlockEvent();
}

void Lock::ReportMissingReferences() const {
    const std::string where = sceneLocation();
    if (!entity().component<engine::RigidBody>())
        world().log().error(where + ": its entity has no RigidBody; the lock will not fall when it opens");
}
