/*
 * Stores a widget's string and passes real changes on to the presentation system's observer.
 */
#include "text.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/internal/presentation_observer.h"
#include "presentation/presentation_system.h"

namespace engine {

void Text::describe(TypeBuilder<Text>& type) {
    describeGraphic(type);
    type.field("text", &Text::text_).field("fontSize", &Text::fontSize).method("SetText", &Text::SetText).check([](Text& t, const LoadContext& ctx) {
        if (t.fontSize <= 0) ctx.location.withField("fontSize").fail("a font size is above 0");
    });
}

void Text::setText(std::string text) {
    // Setting the same text repeatedly costs one comparison and makes no report.
    if (text == text_) return;
    text_ = std::move(text);
    // Without a presentation system the new text is still stored, just not reported.
    if (PresentationSystem* system = PresentationSystem::of(world())) system->observer().textSet(entity(), text_);
}

}  // namespace engine
