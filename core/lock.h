#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

namespace engine {
class ClipPlayer;
}

class Door;

// A lock that holds a door shut until it is opened with the right held item;
// an opened lock falls off. Its entity needs a rigid body (kinematic until
// the lock opens).
class Lock : public engine::Component {
public:
    engine::Ref<Door> door;  // may be none
    int needItem = 0;
    bool removeAfterOpen = false;
    bool isOpen = false;
    engine::Ref<engine::ClipPlayer> lockAnimation;  // optional; taken from the lock's entity at creation
    std::string unlockAnim;
    bool playItemAnim = false;
    std::string itemAnimation;
    engine::AudioClipRef unlockSound;

    static void describe(engine::TypeBuilder<Lock>& type);

    void onCreate() override;

    // Opens the lock: one lock fewer on its door, then the visible part.
    // A lock opens once; a second call does nothing.
    void UnlockLock();
    // The visible part of opening: the lock falls and plays its clip.
    void UnlockEvent();
    // Restore after a saved `isOpen` was written.
    void LoadState();

private:
    void ReportMissingReferences() const;
};
