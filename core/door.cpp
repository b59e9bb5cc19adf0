/*
 * Runs a door as a small state machine whose moves are shown by clips. A use is dropped while a
 * clip plays, becomes a vain try while a lock holds, and otherwise swings the door and then checks
 * the quest chain. The state changes as soon as the swing starts, not when its clip ends.
 * Restoring a save replays the opening clip that matches the stored state.
 */
#include "core/door.h"

#include <utility>

#include "core/house.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_fields.h"

void Door::describe(engine::TypeBuilder<Door>& type) {
    // Without its clip player the door still opens, closes and counts for the
    // quest chain; it only shows no swing and nothing holds off a second use.
    type.field("animationDoor", &Door::animationDoor).required("the door moves without its clips")
        .field("openNameA", &Door::openNameA)
        .field("openNameB", &Door::openNameB)
        .field("closeNameA", &Door::closeNameA)
        .field("closeNameB", &Door::closeNameB)
        .field("tryOpenName", &Door::tryOpenName)
        .field("locked", &Door::locked)
        .field("openSound", &Door::openSound).required("that sound is skipped")
        .field("closeSound", &Door::closeSound).required("that sound is skipped")
        .field("tryOpenSound", &Door::tryOpenSound)
        .field("unlockSound", &Door::unlockSound)
        .field("keyID", &Door::keyID)
        .field("doorID", &Door::doorID)
        // Read for completeness; the creation step closes every door.
        .field("state", &Door::state)
        .field("locksCount", &Door::locksCount)
        .field("isDoor", &Door::isDoor)
        .method("InteractDoor", &Door::InteractDoor)
        .method("UnlockDoor", &Door::UnlockDoor)
        .method("UpdateState", &Door::UpdateState)
        .method("LoadState", &Door::LoadState);
}

void Door::onCreate() {
    state = DoorState::Closed;
}

void Door::InteractDoor(int sideID) {
    // The playing clip serves as the busy flag, so a use during a swing or a vain try is lost, not
    // queued.
    if (ClipStillPlaying()) return;
    // Either kind of lock is enough: with `locked` false and locksCount 1 the door still only
    // rattles.
    if (locked || locksCount != 0) {
        TryOpen();
        return;
    }
    Swing(sideID);
    AdvanceQuest();
}

void Door::UnlockDoor() {
    PlayAtDoor(unlockSound);
    locked = false;
    house::announce("Door is now Unlocked!");
}

void Door::UpdateState() {
    // Only the count of separate locks decides here; `locked` is not looked at. Nothing in this
    // class makes the body kinematic again.
    if (locksCount > 0) return;
    if (engine::RigidBody* body = entity().component<engine::RigidBody>()) body->setKinematic(false);
}

void Door::LoadState() {
    if (animationDoor) {
        // A closed door needs no clip. An open one plays its opening clip again to reach the pose
        // that matches the saved state.
        if (state == DoorState::OpenTowardA) Play(openNameA);
        if (state == DoorState::OpenTowardB) Play(openNameB);
    }
    UpdateState();
}

bool Door::ClipStillPlaying() const {
    const engine::ClipPlayer* player = animationDoor.get();
    return player && player->isPlaying();
}

void Door::TryOpen() {
    PlayAtDoor(tryOpenSound);
    Play(tryOpenName);
}

void Door::Swing(int sideID) {
    if (state == DoorState::Closed) {
        PlayAtDoor(openSound);
        // The side worked picks the direction: sideID 0 gives openNameA and OpenTowardA, while 1
        // gives openNameB and OpenTowardB.
        Play(sideID == 0 ? openNameA : openNameB);
        state = sideID == 0 ? DoorState::OpenTowardA : DoorState::OpenTowardB;
        return;
    }
    PlayAtDoor(closeSound);
    // The stored state picks the clip, not the side worked: a door opened from side 0 closes with
    // closeNameA even when used from side 1.
    Play(state == DoorState::OpenTowardA ? closeNameA : closeNameB);
    state = DoorState::Closed;
}

// Called after any swing, closing included. The step itself prevents a repeat: door 1 at step 1
// sets step 2, and from then on door 1 no longer matches.
void Door::AdvanceQuest() const {
    const int step = house::questStep();
    int next = 0;
    if (step == 1 && doorID == 1)
        next = 2;
    else if (step == 3 && doorID == 2)
        next = 4;
    else
        return;
    house::setQuestStep(next);
    house::showQuest();
    world().log().error("Quest Increase : " + std::to_string(next));
}

void Door::Play(const std::string& clip) const {
    if (engine::ClipPlayer* player = animationDoor.get()) player->play(clip);
}

// An unset sound plays nothing (a missing required one was reported at creation).
void Door::PlayAtDoor(const engine::AudioClipRef& clip) const {
    engine::playClipAtPoint(world(), clip, transform().position());
}

