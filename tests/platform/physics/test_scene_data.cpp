/*
 * Feeds component data to the scene loader and checks which values it refuses, what the refusal
 * says and what stays behind. A refused scene carries one broken value and is loaded into a
 * harness of its own, so a count of 0 afterwards can only speak for that scene. The message has to
 * lead to the entity, the component and the field, because scene authors see nothing else. The
 * layer mask test goes round the loader and calls the field codec directly, since there the exact
 * bits matter.
 */
#include <gtest/gtest.h>

#include "physics/layer_mask.h"
#include "physics/rigid_body.h"
#include "physics_scene.h"

using namespace physics_test;

namespace {

// Catches std::runtime_error alone, so a load that fails with an unrelated exception type ends the
// test instead of passing for a refusal.
std::string loadError(PhysicsHarness& h, const std::vector<json>& entities) {
    try {
        h.load(scene(entities), "Bad");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Compares fragments of the message rather than the whole text, so the wording may change as long
// as the names and the quoted reason stay in it.
TEST(SceneData, BadPhysicsValuesAreRefusedAtLoadNamingEntityComponentAndField) {
    struct Case {
        const char* what;
        json component;
        const char* field;
        const char* message;
    };
    // Several rows sit just past a limit. Three vertices allow the indices 0 to 2, so a triangle
    // that names 3 is out of range; two indices do not make a triangle; a 3 x 3 terrain needs 9
    // heights and gets 2. The two mass rows differ on purpose: 0 is refused for a body that moves,
    // while a negative mass is refused even when the body is kinematic. The mask 5000000000 is
    // above 4294967295, the largest 32-bit value, and needs the LL suffix to reach the JSON as a
    // wide integer.
    const Case cases[] = {
        {"negative sphere radius", sphere(-0.5f), "radius", "must not be negative"},
        {"negative capsule height", capsule(0.5f, -1), "height", "must not be negative"},
        {"negative box size", box({1, -1, 1}), "size", "no part may be negative"},
        {"zero mass on a moving body", body({{"mass", 0}}), "mass", "needs a mass above 0"},
        {"negative mass", body({{"mass", -2}, {"isKinematic", true}}), "mass", "must not be negative"},
        {"negative drag", body({{"drag", -1}}), "drag", "must not be negative"},
        {"an unknown constraint", body({{"constraints", "FreezeEverything"}}), "constraints", "unknown constraint 'FreezeEverything'"},
        {"a bounciness above 1", sphere(1, {{"bounciness", 2}}), "bounciness", "lies from 0 to 1"},
        {"a trigger character", character({{"isTrigger", true}}), "isTrigger", "cannot be a trigger"},
        {"a character without radius", character({{"radius", 0}}), "radius", "must be above 0"},
        {"a slope limit past 90", character({{"slopeLimit", 120}}), "slopeLimit", "0 to 90"},
        {"a mesh index out of range",
         {{"type", "MeshCollider"}, {"vertices", json::array({vec({0, 0, 0}), vec({1, 0, 0}), vec({0, 0, 1})})}, {"triangles", json::array({0, 1, 3})}},
         "triangles", "names no vertex"},
        {"a mesh with a loose index",
         {{"type", "MeshCollider"}, {"vertices", json::array({vec({0, 0, 0}), vec({1, 0, 0}), vec({0, 0, 1})})}, {"triangles", json::array({0, 1})}},
         "triangles", "multiple of 3"},
        {"terrain heights that do not fill the grid", {{"type", "Terrain"}, {"columns", 3}, {"rows", 3}, {"heights", json::array({0, 1})}}, "heights",
         "expected 9 heights"},
        {"a terrain of one row", {{"type", "Terrain"}, {"rows", 1}}, "rows", "at least 2 rows"},
        {"a navigation surface without agent radius", {{"type", "NavigationSurface"}, {"agentRadius", 0}}, "agentRadius", "must be above 0"},
        {"a negative agent speed", {{"type", "NavigationAgent"}, {"speed", -1}}, "speed", "must not be negative"},
        {"an unknown layer in a mask", {{"type", "NavigationSurface"}, {"layers", json::array({"Default", "Lava"})}}, "layers", "unknown layer 'Lava'"},
        {"a mask number out of range", {{"type", "NavigationSurface"}, {"layers", 5000000000LL}}, "layers", "lies from 0"},
    };
    for (const Case& c : cases) {
        PhysicsHarness h;
        const std::string error = loadError(h, {entity("Thing", {0, 0, 0}, {c.component})});
        // The expected component name comes from the data itself, so a new row must carry a "type"
        // string.
        const std::string type = c.component["type"].get<std::string>();
        EXPECT_NE(error.find("entity 'Thing'"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("component '" + type + "'"), std::string::npos) << c.what << ": " << error;
        // The explicit std::string is needed here: a literal and c.field are both plain pointers,
        // and those cannot be joined with +.
        EXPECT_NE(error.find(std::string("field '") + c.field + "'"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(h.physics().colliderCount(), 0u) << c.what << ": nothing of the refused scene remains";
    }
}

// The largest float is about 3.4e38, so 1e39 fits a double but not a position. 1e999 is too large
// for a double as well and may fail at an earlier stage, yet callers must see the same exception
// type for both.
TEST(SceneData, ANonFinitePositionIsRefused) {
    // 1e39 is beyond what a float holds; JSON itself cannot spell infinity.
    for (const char* position : {"[0, 1e39, 0]", "[0, 1e999, 0]"}) {
        PhysicsHarness h;
        // The scene is put together as text so that the number reaches the parser exactly as
        // spelled; a C++ value could not carry 1e999.
        const std::string text = std::string(R"({"entities": [{"name": "Crate", "position": )") + position +
                                 R"(, "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})";
        EXPECT_THROW(h.load(text), std::runtime_error) << position;
        EXPECT_EQ(h.physics().bodyCount(), 0u) << position;
    }
    PhysicsHarness h;
    // Loaded once more with 1e39 alone, because the log line checked below belongs to the position
    // field and not to the parsing of the number.
    EXPECT_THROW(h.load(R"({"entities": [{"name": "Crate", "position": [0, 1e39, 0], "components": [{"type": "BoxCollider"}]}]})"),
                 std::runtime_error);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "entity 'Crate', field 'position': expected finite numbers"));
}

// The counterpart of the refusals, with values right on the limit: a mass of 0 is accepted because
// the door is kinematic, and a sphere may have radius 0. Constraints given as a list are combined
// with a bitwise or.
TEST(SceneData, SoundValuesLoad) {
    PhysicsHarness h;
    h.loadEntities({entity("Door", {0, 0, 0}, {box({1, 2, 0.1f}), body({{"mass", 0}, {"isKinematic", true}})}),
                    entity("Gem", {2, 0, 0}, {sphere(0), body({{"constraints", json::array({"FreezePositionX", "FreezeRotation"})}})})});
    EXPECT_EQ(h.physics().bodyCount(), 2u);
    EXPECT_EQ(h.component<engine::RigidBody>("Gem").constraints(),
              engine::BodyConstraints::FreezePositionX | engine::BodyConstraints::FreezeRotation);
}

TEST(SceneData, LayerMasksReadNumbersNamesAndLists) {
    PhysicsHarness h;
    // Without a scene load nobody fills in the context, so the world and a location are set by
    // hand before the codec runs.
    engine::LoadContext ctx;
    ctx.world = &h.world();
    ctx.location.file = "mask test";
    struct Case {
        json value;
        std::uint32_t bits;
    };
    // A bare number is the mask itself, so 6 sets bits 1 and 2, and -1 sets all 32 bits. A number
    // inside a list is a layer index instead: "Default", 5 and "Doors" give bits 0, 5 and 8, which
    // is 1 + 32 + 256 = 289.
    const Case cases[] = {
        {json(6), 6u},
        {json(-1), 0xFFFFFFFFu},
        {json("Walls"), 1u << 9},
        {json("Everything"), 0xFFFFFFFFu},
        {json("Nothing"), 0u},
        {json::array({"Default", 5, "Doors"}), 1u | (1u << 5) | (1u << 8)},
        {json::array(), 0u},
    };
    for (const Case& c : cases) {
        engine::LayerMask mask;
        engine::FieldCodec<engine::LayerMask>::read(c.value, mask, ctx);
        EXPECT_EQ(mask.bits, c.bits) << c.value.dump();
    }
    engine::LayerMask mask;
    // Index 32 would need a 33rd bit, and a JSON true must not slip through as the number 1.
    EXPECT_THROW(engine::FieldCodec<engine::LayerMask>::read(json::array({32}), mask, ctx), engine::SceneDataError);
    EXPECT_THROW(engine::FieldCodec<engine::LayerMask>::read(json(true), mask, ctx), engine::SceneDataError);
}

}  // namespace
