/*
 * Lets a test describe a physics scene in a few calls and read back what touched what. The small
 * functions return component JSON, entity() wraps it, scene() turns the list into text and
 * PhysicsHarness::loadEntities() loads that. A ContactProbe in the scene then writes each contact
 * call down as a string for the test to compare. Scenes using probe() need a PhysicsHarness,
 * because its constructor registers the type.
 */
#pragma once

// Scene text for physics tests, built from small pieces, and a component that
// records the contact steps it receives.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/build_list.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/contact.h"
#include "physics/navigation_world.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace physics_test {

using nlohmann::json;
using engine::Vec3;

using engine::testing::entity;
using engine::testing::vec;

// Keys in `extra` replace those of `base`: character({{"height", 1.0}}) is 1.0 high, not 1.8.
inline json merged(json base, const json& extra) {
    // A defaulted `extra` is a null value, not an empty object, and update() throws on null.
    if (extra.is_object()) base.update(extra);
    return base;
}

inline json box(const Vec3& size, const json& extra = {}) { return merged({{"type", "BoxCollider"}, {"size", vec(size)}}, extra); }
inline json sphere(float radius, const json& extra = {}) {
    return merged({{"type", "SphereCollider"}, {"radius", radius}}, extra);
}
inline json capsule(float radius, float height, const json& extra = {}) {
    return merged({{"type", "CapsuleCollider"}, {"radius", radius}, {"height", height}}, extra);
}
inline json body(const json& extra = {}) { return merged({{"type", "RigidBody"}}, extra); }
inline json character(const json& extra = {}) {
    return merged({{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}}, extra);
}
inline json probe() { return {{"type", "ContactProbe"}}; }
// Not a component but extra fields for a collider, as in box(size, trigger()).
inline json trigger() { return {{"isTrigger", true}}; }

// A floor whose top is at y = 0.
inline json floorSlab(float size = 40) { return entity("Floor", {0, -0.5f, 0}, {box({size, 1, size})}); }

inline std::string scene(const std::vector<json>& entities) { return json{{"entities", entities}}.dump(); }

// Records every contact step as "kind:other entity".
class ContactProbe : public engine::Component {
public:
    std::vector<std::string> events;
    std::vector<engine::Contact> contacts;  // collision enters and stays, in order

    void onTriggerEnter(engine::Collider& other) override { note("trigger-enter", other); }
    void onTriggerStay(engine::Collider& other) override { note("trigger-stay", other); }
    void onTriggerExit(engine::Collider& other) override { note("trigger-exit", other); }
    // Keeps a copy of the whole contact, so speeds and points can be read after the step is over.
    // Stays add only an event string.
    void onCollisionEnter(const engine::Contact& c) override {
        contacts.push_back(c);
        note("collision-enter", *c.collider);
    }
    void onCollisionStay(const engine::Contact& c) override { note("collision-stay", *c.collider); }
    void onCollisionExit(const engine::Contact& c) override { note("collision-exit", *c.collider); }

    // Counts exact matches, so the name of the other entity has to be part of `event`.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
    // The events other than stays, in order.
    std::vector<std::string> changes() const {
        // The number of stays depends on how many steps a test runs; without them the list can be
        // compared whole.
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.find("-stay:") == std::string::npos) out.push_back(e);
        return out;
    }

private:
    // The name is that of the entity holding the other collider, not of its body: a child collider
    // shows up as "trigger-enter:Bumper", not as its parent.
    void note(const char* kind, const engine::Collider& other) { events.push_back(std::string(kind) + ":" + other.entity().name()); }
};

// A harness with physics installed, the probe registered and named layers.
class PhysicsHarness : public engine::testing::Harness {
public:
    PhysicsHarness() {
        world().setBuildList(engine::BuildList::fromText(
            R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Player", "Enemy", "Interactable", "Doors", "Walls"], "scenes": []})",
            "build.json"));
        engine::installPhysics(world());
        // Has to come before loadEntities(), since scenes refer to the probe by this name.
        world().types().add<ContactProbe>("ContactProbe");
    }

    engine::PhysicsWorld& physics() { return *world().system<engine::PhysicsWorld>(); }
    engine::NavigationWorld& navigation() { return *world().system<engine::NavigationWorld>(); }
    void loadEntities(const std::vector<json>& entities) { load(scene(entities)); }
    // Frames of exactly one physics step each.
    void physicsSteps(int steps) { step(steps, world().time().fixedDelta); }
    Vec3 position(std::string_view path) { return entity(path).transform().position(); }
};

}  // namespace physics_test
