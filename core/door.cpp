#include "core/door.h"

#include <utility>

#include "core/game_controll.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_fields.h"

void Door::describe(engine::TypeBuilder<Door>& type) {
    type.field("animationDoor", &Door::animationDoor)
        .field("openNameA", &Door::openNameA)
        .field("openNameB", &Door::openNameB)
        .field("closeNameA", &Door::closeNameA)
        .field("closeNameB", &Door::closeNameB)
        .field("tryOpenName", &Door::tryOpenName)
        .field("locked", &Door::locked)
        .field("openSound", &Door::openSound)
        .field("closeSound", &Door::closeSound)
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
    state = 0;
    ReportMissingReferences();
}

void Door::InteractDoor(int sideID) {
    if (ClipStillPlaying()) return;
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
    if (GameControll* controll = GameControll::instance.get()) controll->SpecificText("Door is now Unlocked!");
}

void Door::UpdateState() {
    if (locksCount > 0) return;
    if (engine::RigidBody* body = entity().component<engine::RigidBody>()) body->setKinematic(false);
}

void Door::LoadState() {
    if (animationDoor) {
        if (state == 1) Play(openNameA);
        if (state == 2) Play(openNameB);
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
    if (state == 0) {
        PlayAtDoor(openSound);
        Play(sideID == 0 ? openNameA : openNameB);
        state = sideID == 0 ? 1 : 2;
        return;
    }
    PlayAtDoor(closeSound);
    Play(state == 1 ? closeNameA : closeNameB);
    state = 0;
}

void Door::AdvanceQuest() const {
    int& step = GameControll::questCount;
    if (step == 1 && doorID == 1)
        step = 2;
    else if (step == 3 && doorID == 2)
        step = 4;
    else
        return;
    if (GameControll* controll = GameControll::instance.get()) controll->ShowQuest();
    world().log().error("Quest Increase : " + std::to_string(step));
}

void Door::Play(const std::string& clip) const {
    if (engine::ClipPlayer* player = animationDoor.get()) player->play(clip);
}

// An unset sound plays nothing (a missing required one was reported at creation).
void Door::PlayAtDoor(const engine::AudioClipRef& clip) const {
    engine::playClipAtPoint(world(), clip, transform().position());
}

void Door::ReportMissingReferences() const {
    const std::string where = sceneLocation();
    // Without its clip player the door still opens, closes and counts for the
    // quest chain; it only shows no swing and nothing holds off a second use.
    if (!animationDoor)
        world().log().error(where + ": field 'animationDoor' is not set; the door moves without its clips");
    const std::pair<const char*, bool> sounds[] = {
        {"openSound", static_cast<bool>(openSound)},
        {"closeSound", static_cast<bool>(closeSound)},
    };
    reportUnsetFields(sounds, "that sound is skipped");
}
