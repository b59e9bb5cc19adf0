/*
 * Two test components with which the engine's suites watch a world at work. One appends a line to
 * a shared trace for the lifecycle calls and bound methods that reach it; the other has no
 * behaviour and only carries fields of many kinds, so that loading and copying can be checked
 * value by value. A world has to be given both types through registerProbes before it loads a
 * scene that names them. The trace is shared by the whole process, so a test clears it just before
 * the part it wants to compare.
 */
#pragma once

// Small components that record what the world does to them.

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/event_list.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace probes {

// Every step of every Probe lands here, as "name:step".
inline std::vector<std::string>& trace() {
    // A static inside an inline function is one object for the whole program, so all worlds and
    // tests append to the same list and lines stay until a test clears them.
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public engine::Component {
public:
    std::string label = "probe";
    bool destroySelfOnCreate = false;
    bool switchOffOnCreate = false;
    int frames = 0;

    static void describe(engine::TypeBuilder<Probe>& type) {
        type.field("label", &Probe::label);
        type.field("destroySelfOnCreate", &Probe::destroySelfOnCreate);
        // Registering a method by name lets an event list in scene data call it, as "method":
        // "Mark" does in the entity copy tests.
        type.method("Mark", &Probe::Mark);
        type.method("MarkWith", &Probe::MarkWith);
        type.method("MarkText", &Probe::MarkText);
    }

    void onCreate() override {
        note("create");
        // The step is noted before the entity asks for its own destruction, so "create" is in the
        // trace in either case.
        if (destroySelfOnCreate) world().destroy(entity());
    }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    void onAfterFrame() override { note("after"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onFocusChanged(bool focused) override { note(focused ? "focus" : "blur"); }

    void Mark() { note("mark"); }
    // With the default label, MarkWith(3) leaves "probe:mark3" and MarkText("3") leaves
    // "probe:mark:3", so the trace tells which of the two ran.
    void MarkWith(int n) { note("mark" + std::to_string(n)); }
    void MarkText(const std::string& text) { note("mark:" + text); }

    void note(const std::string& step) const { trace().push_back(label + ":" + step); }
};

// Holds references of each kind, for the loader's tests.
class Holder : public engine::Component {
public:
    int count = 0;
    float speed = 0;
    std::string text;
    engine::Vec3 offset{0, 0, 0};
    engine::Color tint;
    std::vector<int> numbers;
    engine::Ref<engine::Entity> target;
    engine::Ref<engine::Transform> point;
    engine::Ref<Probe> probe;
    engine::EventList onUse;

    static void describe(engine::TypeBuilder<Holder>& type) {
        type.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("text", &Holder::text)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("numbers", &Holder::numbers)
            .field("target", &Holder::target)
            .field("point", &Holder::point)
            .field("probe", &Holder::probe)
            .field("onUse", &Holder::onUse);
    }
};

inline void registerProbes(engine::World& world) {
    // Looking the name up first makes a repeated call on the same world harmless: a type that is
    // already there is not added again.
    if (!world.types().find("Probe")) world.types().add<Probe>("Probe");
    if (!world.types().find("Holder")) world.types().add<Holder>("Holder");
}

}  // namespace probes
