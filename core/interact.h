#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/clip_player.h"
#include "presentation/text.h"

class Inventory;

// The player's interaction layer. This holds its popup text for now: every
// house popup (quests, hints, doors, Dorka's trips) goes through SpecificText.
class Interact : public engine::Component {
public:
    // The popup background: switched off and on again to restart its clip.
    engine::Ref<Inventory> inventory;
    engine::Ref<engine::Entity> popupTextBg;
    engine::Ref<engine::Text> popupText;

    static void describe(engine::TypeBuilder<Interact>& type);

    // Restarts the popup background and shows `text` on it.
    void SpecificText(const std::string& text);
};
