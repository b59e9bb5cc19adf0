/*
 * Turns trigger events into light switching: both handlers check the other collider's entity for
 * the tag, then pass on or off to SwitchHoops. Balls inside are not counted, so with two in the
 * volume the first to leave puts the lights out. An empty list or unset entry is logged at
 * creation, not at each ball.
 */
#include "missions/basketball_hoop.h"

#include <string>

#include "engine/scene.h"
#include "engine/world.h"
#include "physics/collider.h"

namespace {
constexpr const char* kBallTag = "Interact";
}  // namespace

void BasketballHoop::describe(engine::TypeBuilder<BasketballHoop>& type) {
    type.field("hoops", &BasketballHoop::hoops).field("confetti", &BasketballHoop::confetti).required("a ball shows no confetti");
}

void BasketballHoop::onCreate() { ReportMissingReferences(); }

void BasketballHoop::onTriggerEnter(engine::Collider& other) {
    if (!other.entity().hasTag(kBallTag)) return;
    SwitchHoops(true);
    if (engine::Entity* effect = confetti.get()) effect->setActive(true);
}

void BasketballHoop::onTriggerExit(engine::Collider& other) {
    if (!other.entity().hasTag(kBallTag)) return;
    SwitchHoops(false);
}

// In array order; an empty entry is skipped.
void BasketballHoop::SwitchHoops(bool on) const {
    for (const auto& hoop : hoops)
        if (engine::Entity* light = hoop.get()) light->setActive(on);
}

void BasketballHoop::ReportMissingReferences() const {
    const std::string where = sceneLocation();
    if (hoops.empty()) world().log().error(where + ": field 'hoops' is empty; a ball lights nothing");
    // The index in the message counts from zero: with three entries and the second unset, it names
    // 'hoops[1]'.
    for (std::size_t i = 0; i < hoops.size(); ++i)
        if (!hoops[i]) world().log().error(where + ": field 'hoops[" + std::to_string(i) + "]' is not set; it is skipped");
}
