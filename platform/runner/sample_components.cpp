/*
 * Three demonstration components, registered by name in registerSampleTypes. Each describe ties
 * text names to members, and the frame hooks then start the work: a routine, a delayed call or a
 * poll of input.
 */
#include "sample_components.h"

#include "engine/input.h"

namespace runner {

void Pulse::describe(engine::TypeBuilder<Pulse>& type) {
    type.field("target", &Pulse::target).field("interval", &Pulse::interval).field("times", &Pulse::times);
}

void Pulse::onFirstFrame() { startRoutine(run()); }

// Waits before each toggle, so the defaults flip the target after about 1, 2 and 3 seconds and
// leave an initially active one inactive.
engine::Routine Pulse::run() {
    for (int i = 0; i < times; ++i) {
        co_await engine::waitSeconds(interval);
        // Fetched anew after each wait; a null target skips the toggle but still uses up a pass.
        if (engine::Entity* e = target.get()) {
            e->setActive(!e->activeSelf());
            world().log().debug("Pulse: '" + e->name() + "' is " + (e->activeSelf() ? "on" : "off"));
        }
    }
}

void Announcer::describe(engine::TypeBuilder<Announcer>& type) {
    type.field("text", &Announcer::text).field("delay", &Announcer::delay).method("Announce", &Announcer::Announce);
}

// Uses the name that describe registers, so rename both together.
void Announcer::onFirstFrame() { callLater("Announce", delay); }

void Announcer::Announce() { world().log().debug("Announcer: " + text); }

void PressCounter::describe(engine::TypeBuilder<PressCounter>& type) {
    type.field("button", &PressCounter::button)
        .field("onPress", &PressCounter::onPress)
        .method("Report", &PressCounter::Report)
        .method("LoadScene", &PressCounter::LoadScene);
}

void PressCounter::onFrame() {
    if (!world().input().buttonWentDown(button)) return;
    // Counted before the bound calls run, so a Report among them includes this press.
    ++presses;
    onPress.invoke();
}

void PressCounter::Report(int count) {
    world().log().debug("PressCounter: '" + button + "' pressed " + std::to_string(presses) + " of " +
                        std::to_string(count) + " times");
}

void PressCounter::LoadScene(const std::string& name) { world().loadScene(name); }

void registerSampleTypes(engine::TypeRegistry& types) {
    types.add<Pulse>("Pulse");
    types.add<Announcer>("Announcer");
    types.add<PressCounter>("PressCounter");
}

}  // namespace runner
