#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

namespace engine {
class ClipPlayer;
}

// A door, drawer or locker of the house: swings open toward one of its two
// sides by clip and closes again. A key lock (`locked`, `keyID`) and any number
// of separate locks (`locksCount`) keep it shut. Opening the two quest doors
// advances the quest chain.
class Door : public engine::Component {
public:
    engine::Ref<engine::ClipPlayer> animationDoor;
    std::string openNameA;
    std::string openNameB;
    std::string closeNameA;
    std::string closeNameB;
    std::string tryOpenName;
    bool locked = false;
    engine::AudioClipRef openSound;
    engine::AudioClipRef closeSound;
    engine::AudioClipRef tryOpenSound;  // optional
    engine::AudioClipRef unlockSound;   // optional
    int keyID = 0;
    int doorID = 0;
    int state = 0;  // 0 closed, 1 open toward side A, 2 open toward side B
    int locksCount = 0;
    bool isDoor = true;

    static void describe(engine::TypeBuilder<Door>& type);

    void onCreate() override;

    // Opens or closes the door from side `sideID` (0 side A, any other side B),
    // or plays the vain try of a locked door. Nothing while a clip still plays.
    void InteractDoor(int sideID);
    // Unlocks the key lock; the door does not move.
    void UnlockDoor();
    // Frees the door's rigid body once no lock holds it.
    void UpdateState();
    // Restore after a saved `locked`, `state` and `locksCount` were written.
    void LoadState();

private:
    bool ClipStillPlaying() const;
    void TryOpen();
    void Swing(int sideID);
    // Quest doors 1 and 2 move the quest chain on at steps 1 and 3.
    void AdvanceQuest() const;
    void Play(const std::string& clip) const;
    void PlayAtDoor(const engine::AudioClipRef& clip) const;
    void ReportMissingReferences() const;
};
