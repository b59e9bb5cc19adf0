#pragma once

// Components of the sample scene: they show routines, delayed calls, input
// and scene-bound calls at work in the runner.

#include <string>

#include "engine/event_list.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace runner {

// Switches its target on and off every `interval` seconds of scaled time, in a routine.
class Pulse : public engine::Component {
public:
    engine::Ref<engine::Entity> target;
    float interval = 1;
    int times = 3;

    static void describe(engine::TypeBuilder<Pulse>& type);
    void onFirstFrame() override;

private:
    engine::Routine run();
};

// Says its text after `delay` seconds, through a delayed call of "Announce".
class Announcer : public engine::Component {
public:
    std::string text;
    float delay = 0;

    static void describe(engine::TypeBuilder<Announcer>& type);
    void onFirstFrame() override;
    void Announce();
};

// Counts presses of an input button and runs its bound calls on each.
class PressCounter : public engine::Component {
public:
    std::string button = "Interact";
    engine::EventList onPress;
    int presses = 0;

    static void describe(engine::TypeBuilder<PressCounter>& type);
    void onFrame() override;
    void Report(int count);
    void LoadScene(const std::string& name);
};

void registerSampleTypes(engine::TypeRegistry& types);

}  // namespace runner
