#include "core/interact.h"

#include "engine/entity.h"

void Interact::describe(engine::TypeBuilder<Interact>& type) {
    type.field("popupBackground", &Interact::popupBackground)
        .field("popupText", &Interact::popupText)
        .method("SpecificText", &Interact::SpecificText);
}

void Interact::SpecificText(const std::string& text) {
    if (engine::Entity* background = popupBackground.get()) {
        background->setActive(false);
        background->setActive(true);
    }
    if (engine::Text* shown = popupText.get()) shown->setText(text);
}
