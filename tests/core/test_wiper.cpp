// The wiper and the footprints on a small scene with real physics: the
// player's body faces +X (its right is -Z), the wiper hangs 0.6 m in front of
// it at the floor, and two footprints lie along the stroke's way, 0.25 m and
// 0.45 m to the player's right of the wiper. No house controller runs, so the
// wipes count nowhere; the house tests count them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/footstep_mark.h"
#include "core/wiper.h"
#include "engine/entity.h"
#include "engine/math.h"
#include "house_fixture.h"
#include "presentation/particle_system.h"
#include "presentation/sprite_renderer.h"
#include "testing/scene_json.h"

namespace {

using engine::Vec3;
using engine::testing::vec;
using nlohmann::json;
constexpr engine::testing::EntityBuilder entity{.idFromName = true};

const Vec3 kWiperAtRest{0.6f, 0.05f, 0};  // in the world
const Vec3 kPlayersRight{0, 0, -1};
constexpr float kStroke = 0.5f;

json footprint(const std::string& name, const Vec3& at, bool withSprite = true) {
    json components = json::array();
    if (withSprite) components.push_back({{"type", "SpriteRenderer"}, {"color", json::array({0.4, 0.3, 0.2, 1})}});
    components.push_back({{"type", "BoxCollider"}, {"size", json::array({0.1, 0.06, 0.1})}, {"isTrigger", true}});
    components.push_back({{"type", "FootstepMark"}});
    return entity(name, at, components);
}

json scene(const json& wiperFields = json::object(), bool nearHasSprite = true) {
    json wiper = {{"type", "Wiper"}, {"wiper", "Wiper"}, {"player", "Player"}, {"particle", "Dust"}};
    wiper.update(wiperFields);
    const json hands = entity("Hands", {0, 0, 0}, json::array(),
                              {{"children", json::array({entity("Wiper", {0, 0.05f, 0.6f},
                                                                {{{"type", "BoxCollider"}, {"size", json::array({0.1, 0.1, 0.1})}, {"isTrigger", true}},
                                                                 {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                                                 wiper},
                                                                {{"children", json::array({entity("Dust", {0, 0, 0}, {{{"type", "ParticleSystem"}, {"loop", false}}})})}})})}});
    return {{"entities",
             json::array({entity("Player", {0, 0, 0}, {}, {{"rotation", json::array({0, 90, 0})}, {"children", json::array({hands})}}),
                          footprint("Near", kWiperAtRest + kPlayersRight * 0.25f, nearHasSprite),
                          footprint("Far", kWiperAtRest + kPlayersRight * 0.45f),
                          footprint("Elsewhere", {5, 0.05f, 5})})}};
}

class WiperTest : public house_test::HouseTest {
protected:
    void loadScene(const json& data = scene()) {
        h().load(data.dump());
        h().step();
    }
    Wiper& wiper() { return h().component<Wiper>("Player/Hands/Wiper"); }
    Vec3 wiperAt() { return entity("Player/Hands/Wiper").transform().position(); }
    FootstepMark& mark(const char* name) { return h().component<FootstepMark>(name); }
    bool gone(const char* name) { return world().findByName(name) == nullptr; }
    // A press, as the wipe button makes it, then `frames` more frames.
    void press(int frames = 0) {
        wiper().OnWiperButtonPressed();
        h().step(frames);
    }
    // Frames enough for a whole stroke and a physics step after it.
    void finishStroke() { h().step(30); }
};

// Where the wiper is while a stroke is under way, frame by frame at 60 frames a
// second: each half lasts 0.2 s, 12 frames; the share of the way out is the time
// into the half over its length.
TEST_F(WiperTest, TheStrokeGoesOutAlongThePlayersRightAndBack) {
    loadScene();
    struct Row {
        int frame;      // frames after the press
        float out;      // share of the stroke's length away from the start
        bool stroking;
    };
    const Row rows[] = {{0, 0, true},   {3, 0.25f, true}, {6, 0.5f, true},  {9, 0.75f, true}, {15, 0.75f, true},
                        {18, 0.5f, true}, {21, 0.25f, true}, {26, 0, false}};
    press();
    int at = 0;
    for (const Row& row : rows) {
        h().step(row.frame - at);
        at = row.frame;
        const Vec3 expected = kWiperAtRest + kPlayersRight * (kStroke * row.out);
        EXPECT_LT(glm::distance(wiperAt(), expected), 2e-3f) << "frame " << row.frame << ": " << wiperAt().x << ", " << wiperAt().z;
        EXPECT_EQ(wiper().stroking(), row.stroking) << "frame " << row.frame;
    }
}

TEST_F(WiperTest, APressDuringAStrokeDoesNothing) {
    loadScene();
    press(6);
    press(6);
    EXPECT_LT(glm::distance(wiperAt(), kWiperAtRest + kPlayersRight * kStroke), 2e-3f) << "the first stroke turns on time";
    h().step(14);
    EXPECT_FALSE(wiper().stroking()) << "and ends on time: the second press started nothing";
    EXPECT_LT(glm::distance(wiperAt(), kWiperAtRest), 1e-4f);
}

TEST_F(WiperTest, APauseHoldsTheStroke) {
    loadScene();
    press(6);
    world().setTimeScale(0);
    h().step();  // the stroke's step in this frame still places the time gathered before the pause
    const Vec3 held = wiperAt();
    h().step(60);
    EXPECT_LT(glm::distance(wiperAt(), held), 1e-5f);
    EXPECT_TRUE(wiper().stroking());
    world().setTimeScale(1);
    finishStroke();
    EXPECT_FALSE(wiper().stroking());
}

TEST_F(WiperTest, AStrokeWipesOnlyTheFirstFootprintItReaches) {
    loadScene();
    press();
    finishStroke();
    EXPECT_FLOAT_EQ(mark("Near").alpha(), 0.6f);
    EXPECT_FLOAT_EQ(mark("Far").alpha(), 1) << "the stroke passed it too, but had wiped already";
    EXPECT_EQ(h().log().count("Trigger stay wipe"), 1u);
    EXPECT_TRUE(h().component<engine::ParticleSystem>("Player/Hands/Wiper/Dust").isPlaying());

    for (int i = 0; i < 2; ++i) {
        press();
        finishStroke();
    }
    EXPECT_TRUE(gone("Near"));
    press();
    finishStroke();
    EXPECT_FLOAT_EQ(mark("Far").alpha(), 0.6f) << "with the near one gone the stroke reaches the far one";
    EXPECT_FLOAT_EQ(mark("Elsewhere").alpha(), 1);
}

TEST_F(WiperTest, AStrokeThatTouchesNoFootprintWipesNothing) {
    loadScene();
    entity("Player").transform().setRotation(engine::fromEuler({0, 270, 0}));  // facing -X: the stroke runs away from both
    h().step(2);
    press();
    finishStroke();
    EXPECT_EQ(h().log().count("Trigger stay wipe"), 0u);
    EXPECT_FLOAT_EQ(mark("Near").alpha(), 1);
    EXPECT_FLOAT_EQ(mark("Far").alpha(), 1);
}

TEST_F(WiperTest, SwitchedOffMidStrokeTheWiperComesBackAndStrokesAgain) {
    struct Way {
        const char* what;
        std::function<void(bool)> switchOn;
    };
    const Way ways[] = {
        {"its object switched off", [&](bool on) { entity("Player/Hands").setActive(on); }},
        {"the wiper disabled", [&](bool on) { wiper().setEnabled(on); }},
    };
    for (const Way& way : ways) {
        loadScene();
        entity("Player").transform().setRotation(engine::fromEuler({0, 270, 0}));
        h().step(2);
        const Vec3 rest = wiperAt();
        press(6);
        way.switchOn(false);
        h().step();
        way.switchOn(true);
        h().step(3);
        EXPECT_FALSE(wiper().stroking()) << way.what;
        EXPECT_LT(glm::distance(wiperAt(), rest), 1e-4f) << way.what << ": put back where the stroke started, and left there";
        press(6);
        EXPECT_TRUE(wiper().stroking()) << way.what << ": a new press strokes again";
        EXPECT_NEAR(glm::distance(wiperAt(), rest), kStroke * 0.5f, 2e-3f) << way.what << ": one stroke, on time";
    }
}

TEST_F(WiperTest, ABadStrokeTimeFailsTheLoadNamingTheField) {
    try {
        h().load(scene({{"moveDuration", -1}}).dump());
        ADD_FAILURE() << "a stroke of -1 s loaded";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("'moveDuration'"), std::string::npos) << message;
        EXPECT_NE(message.find("Wiper"), std::string::npos) << message;
    }
}

// ---- the footprint ---------------------------------------------------------------------------

TEST_F(WiperTest, AFootprintFadesByWipeAndGoesAtTheThird) {
    loadScene();
    struct Row {
        float alpha;
        bool goesAtTheEndOfTheFrame;
    };
    const Row rows[] = {{0.6f, false}, {0.2f, false}, {0, true}};
    FootstepMark& far = mark("Far");
    const engine::Color& colour = h().component<engine::SpriteRenderer>("Far").color;
    for (const Row& row : rows) {
        far.Wipe();
        EXPECT_NEAR(colour.a, row.alpha, 1e-6f);
        EXPECT_FLOAT_EQ(colour.r, 0.4f) << "the colour stays; only its alpha goes";
        EXPECT_FLOAT_EQ(colour.b, 0.2f);
        EXPECT_EQ(far.alpha(), colour.a);
        EXPECT_EQ(far.entity().destroyRequested(), row.goesAtTheEndOfTheFrame) << "asked to go within the frame";
        h().step();
        EXPECT_EQ(gone("Far"), row.goesAtTheEndOfTheFrame);
    }
}

TEST_F(WiperTest, AFootprintWithoutASpriteIsReportedAndStillGoesAtTheThirdWipe) {
    loadScene(scene(json::object(), false));
    EXPECT_EQ(h().log().count("no SpriteRenderer on the footprint"), 1u);
    for (int i = 0; i < 3; ++i) mark("Near").Wipe();
    h().step();
    EXPECT_TRUE(gone("Near"));
}

}  // namespace
