#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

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
    // An unscoped enum of int: scene data and saved progress carry the number,
    // and any other number is a door that closes toward side B. Written
    // qualified (DoorState::Closed).
    enum DoorState : int {
        Closed = 0,
        OpenTowardA = 1,
        OpenTowardB = 2,
    };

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
    DoorState state = DoorState::Closed;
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
};

template <>
struct engine::EnumNames<Door::DoorState> {
    static constexpr std::array<std::pair<std::string_view, Door::DoorState>, 3> values{
        {{"Closed", Door::DoorState::Closed},
         {"OpenTowardA", Door::DoorState::OpenTowardA},
         {"OpenTowardB", Door::DoorState::OpenTowardB}}};
};
