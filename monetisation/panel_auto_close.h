#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine

// Closes a panel by itself: each time its object is enabled it counts
// "Ad Break in 7", 6, ... 1, one per second of game time (it stands still
// while the time scale is 0), then switches the panel off. Disabling its
// object stops the count; enabling it again starts from countdownTime.
class PanelAutoClose : public engine::Component {
public:
    engine::Ref<engine::Entity> panel;        // required: switched off when the count runs out
    engine::Ref<engine::Text> countdownText;  // required: "Ad Break in " and the count
    float countdownTime = 7;                  // seconds of game time; 0 or less closes the panel at once

    static constexpr const char* kTextPrefix = "Ad Break in ";

    static void describe(engine::TypeBuilder<PanelAutoClose>& type);

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine Countdown();

    engine::RoutineId countdown_;
};
