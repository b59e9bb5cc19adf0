#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

// An object the player can pick up. Ids 1, 2 and 3 are the three quest keys.
class Item : public engine::Component {
public:
    int itemID = 0;
    std::string itemName;
    engine::AudioClipRef pickupSound;

    static void describe(engine::TypeBuilder<Item>& type);
};
