#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Text;
}

// The percentage of an ad-loading overlay: each time its object is enabled it
// counts from 0 towards "100%" over `duration` seconds of real time, so it
// runs while the game is paused for the ad. Disabling its object stops the
// count; enabling it again starts from 0.
class AdsLoadingPanelManager : public engine::Component {
public:
    engine::Ref<engine::Text> percentageText;  // optional: "37%"
    float duration = 3;                        // seconds of real time; 0 or less shows "100%" at once

    static void describe(engine::TypeBuilder<AdsLoadingPanelManager>& type);

    void onEnable() override;
    void onDisable() override;

    // The percentage shown after `elapsed` of `duration` seconds: to the
    // nearest whole number, halves to the even one, within 0 to 100.
    static int percentageAt(float elapsed, float duration);

private:
    engine::Routine Progress();
    void show(int percentage) const;

    engine::RoutineId progress_;
};
