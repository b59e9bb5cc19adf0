#include "core/interact.h"

#include "core/inventory.h"
#include "engine/entity.h"

void Interact::describe(engine::TypeBuilder<Interact>& type) {
    type.field("inventory", &Interact::inventory)
        .field("popupTextBg", &Interact::popupTextBg)
        .field("popupText", &Interact::popupText)
        .method("SpecificText", &Interact::SpecificText);
}

void Interact::SpecificText(const std::string& text) {
    if (engine::Entity* background = popupTextBg.get()) {
        background->setActive(false);
        background->setActive(true);
    }
    if (engine::Text* shown = popupText.get()) shown->setText(text);
}
