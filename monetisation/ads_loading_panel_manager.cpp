/*
 * Enabling starts a routine that adds up unscaled frame time and writes the matching percentage
 * once per frame, then finishes with 100. The routine's id is kept in progress_ so that disabling
 * can stop it midway.
 */
#include "monetisation/ads_loading_panel_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/world.h"
#include "presentation/text.h"

void AdsLoadingPanelManager::describe(engine::TypeBuilder<AdsLoadingPanelManager>& type) {
    type.field("percentageText", &AdsLoadingPanelManager::percentageText)
        .field("duration", &AdsLoadingPanelManager::duration);
}

void AdsLoadingPanelManager::onEnable() { progress_ = startRoutine(Progress()); }

void AdsLoadingPanelManager::onDisable() {
    if (progress_) stopRoutine(progress_);
    progress_ = {};
}

int AdsLoadingPanelManager::percentageAt(float elapsed, float duration) {
    // Keeps zero out of the division below.
    if (duration <= 0) return 100;
    // Multiplied first, so that a share that is exactly a half percent stays
    // one; nearbyint rounds in the default mode, to nearest with halves to even.
    const double percentage = std::nearbyint(static_cast<double>(elapsed) * 100.0 / duration);
    // With a duration of 3, an elapsed 0.5 gives 16.67 and shows 17; a last frame ending at 3.05
    // gives 102 and is cut to 100.
    return static_cast<int>(std::clamp(percentage, 0.0, 100.0));
}

engine::Routine AdsLoadingPanelManager::Progress() {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += static_cast<float>(world().time().unscaledDelta);
        show(percentageAt(elapsed, duration));
        co_await engine::waitNextFrame();
    }
    show(100);
    progress_ = {};
}

void AdsLoadingPanelManager::show(int percentage) const {
    if (engine::Text* text = percentageText.get()) text->setText(std::to_string(percentage) + "%");
}
