/*
 * Shows one picture of a set by switching the whole list off before the chosen one on; creation
 * publishes the component through Instance.
 */
#include "missions/cat_png_effect.h"

#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"

void CatPngEffect::describe(engine::TypeBuilder<CatPngEffect>& type) {
    type.field("CatPng", &CatPngEffect::CatPng).required("no picture shows")
        .method("ActiveCatPng", &CatPngEffect::ActiveCatPng);
}

void CatPngEffect::onCreate() { Instance = this; }

void CatPngEffect::ActiveCatPng(std::int32_t cat) {
    for (const auto& picture : CatPng) setActive(picture, false);
    // Checked after the loop above, so a bad index leaves no picture showing. With 3 pictures, 0
    // to 2 pass.
    if (cat < 0 || static_cast<std::size_t>(cat) >= CatPng.size()) {
        world().log().error(sceneLocation() + ": no picture " + std::to_string(cat) + " in 'CatPng' (" +
                            std::to_string(CatPng.size()) + " pictures)");
        return;
    }
    setActive(CatPng[static_cast<std::size_t>(cat)], true);
}
