// The chaser on real physics and navigation: a floor with its navigation
// mesh, Dorka with her agent, animator, sound and head, a player body, nine
// way points, and whatever walls, doors, hide places and props a test adds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/collide_event.h"
#include "core/core_types.h"
#include "core/door.h"
#include "core/door_siders.h"
#include "core/enemy.h"
#include "core/enemy_call.h"
#include "core/game_controll.h"
#include "core/hide_place.h"
#include "core/ik_control.h"
#include "core/interact.h"
#include "core/player_controller.h"
#include "engine/build_list.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "physics/navigation_agent.h"
#include "physics/navigation_world.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace {

using engine::Vec3;
using nlohmann::json;

// Half the CharacterController height of 1.8 in baseEntities(). The floor is one unit thick and
// centred at y = -0.5, so its top is y = 0 and a root at 0.9 puts the player's feet on it.
constexpr float kPlayerHeight = 0.9f;  // the player's root: the middle of its capsule
// One physics step per frame, so a body put somewhere is where queries see it
// in the next frame's per-frame steps.
constexpr float kFrame = 0.02f;

// The two walk transitions use strict comparisons, so a Magnitude of exactly 0.1 leaves the state
// as it is. HitID starts at -1, so a 0 read later was written by a catch. No transition here reads
// HitPlayer, so a test can still find the trigger set after the strike. The clip and sound names
// must match those in baseEntities() and bedAndChest().
const char* kResources = R"({
  "animationClips": {"Idle": {"length": 2, "wrap": "Loop"}, "Walk": {"length": 1, "wrap": "Loop"},
                     "ChestOpen": {"length": 0.5}, "ChestClose": {"length": 0.5}},
  "audioClips": {"Step0": {"length": 0.3}, "Step1": {"length": 0.3}, "Step2": {"length": 0.3},
                 "Catch": {"length": 1}, "Hit": {"length": 0.5}, "Thud": {"length": 0.4}},
  "animators": {"Chaser": {
    "parameters": [{"name": "Magnitude", "type": "Float"}, {"name": "Patrol", "type": "Bool"},
                   {"name": "HitID", "type": "Int", "default": -1}, {"name": "HitPlayer", "type": "Trigger"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}],
    "defaultState": "Idle",
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Magnitude", "op": "Greater", "value": 0.1}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Magnitude", "op": "Less", "value": 0.1}]}]}}
})";

using engine::testing::entity;
using engine::testing::vec;

// Keys in extra are merged last, so they add to the collider or replace its defaults, as with
// isTrigger for the trigger zones.
json box(const Vec3& size, json extra = json::object()) {
    json c = {{"type", "BoxCollider"}, {"size", vec(size)}};
    c.update(extra);
    return c;
}

// Way point i stands on a circle of radius 5 around (0, 0, 4); way point 0 far off.
Vec3 wayPointPosition(int i) {
    if (i == 0) return {15, 0, 15};
    // Steps of 0.8 radians take way points 1 to 8 from 0.8 to 6.4, just past a full turn of about
    // 6.28. Number 8 therefore lands near angle 0.12, still more than 3 units from number 1, so no
    // two points lie within the agent's stopping distance of 0.5.
    const float a = static_cast<float>(i) * 0.8f;
    return {5 * std::cos(a), 0, 4 + 5 * std::sin(a)};
}

// Builds the scene every test starts from. Names such as "Dorka", "Player/Camera" and
// "House/Popup" are the paths the fixture's accessors look up, and the ids are what components use
// to refer to each other, so renaming either breaks both sides.
json baseEntities() {
    json wayPoints = json::array();
    json ids = json::array();
    for (int i = 0; i < 9; ++i) {
        const std::string id = "wp" + std::to_string(i);
        wayPoints.push_back(entity("WP" + std::to_string(i), wayPointPosition(i), json::array(), {{"id", id}}));
        // Pushed in index order, so entry i of the chaser's wayPoints is the entity named WPi.
        // Tests rely on this when they turn wpID into a target position.
        ids.push_back(id);
    }
    // The agent's own speed of 3.5 differs from walkSpeed 4, which lets the creation test tell
    // that the walk speed was applied. patrolTime 0.2, wayPointWaitTime 0.5 and lostTime 3 are far
    // enough apart for tests to tell which wait ended; changing one shifts the step times used
    // below.
    json dorka = entity(
        "Dorka", {0, 0, 0},
        json::array({
            {{"type", "NavigationAgent"}, {"radius", 0.4}, {"height", 1.8}, {"speed", 3.5}, {"stoppingDistance", 0.5}},
            {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", vec({0, 0.9f, 0})}},
            {{"type", "RigidBody"}, {"isKinematic", true}},
            {{"type", "Animator"}, {"controller", "Chaser"}},
            {{"type", "AudioSource"}, {"playOnEnable", false}},
            {{"type", "Enemy"}, {"player", "player"}, {"head", "head"}, {"doorsLayer", "Doors"}, {"seeDistance", 30},
             {"enemyFOV", json::array({0, 60})}, {"closeDistance", 8}, {"lostTime", 3}, {"patrolTime", 0.2},
             {"walkSpeed", 4}, {"footSteps", json::array({"Step0", "Step1", "Step2"})}, {"catchSound", "Catch"},
             {"hitSound", "Hit"}, {"wayPoints", ids}, {"wayPointWaitTime", 0.5}, {"playerLookSpeed", 180},
             {"catchDistance", 1.5}},
            {{"type", "IKControl"}},
        }),
        {{"tag", "Enemy"}, {"layer", "Enemy"}});
    // The sight window and the door check are measured from this head, 1.6 above her root, while
    // the sight ray starts at the root itself.
    dorka["children"] = json::array({entity("Head", {0, 1.6f, 0}, json::array(), {{"id", "head"}})});

    // At (12, -12) the player is about 17 units from her and behind her, so outside her sight
    // window when a test begins. The controller is disabled and tests write crouch, playerMoving,
    // hidePlace and canBeCatchen themselves. The camera ends up at 0.9 + 0.7 = 1.6, level with her
    // head.
    json player = entity("Player", {12, kPlayerHeight, -12},
                         json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
                                      {{"type", "PlayerController"}, {"enabled", false}, {"cameraTransform", "camera"},
                                       {"walkSpeed", 3}, {"crouchSpeed", 1.5}, {"normalHeight", 1.8}, {"crouchHeight", 1.0},
                                       {"cameraNormalOffset", 0.7}, {"cameraCrouchOffset", 0.3}}}),
                         {{"id", "player"}, {"tag", "Player"}, {"layer", "Player"}});
    player["children"] = json::array({entity("Camera", {0, 0.7f, 0}, json::array(), {{"id", "camera"}})});

    // The house is inactive, so load() wires GameControll::instance and its playerInteract by
    // hand. Its popup text is where the special patrol picks announce themselves.
    json house = entity("House", {0, 0, 0}, json::array({{{"type", "GameControll"}}, {{"type", "Interact"}, {"popupText", "popup"}}}),
                        {{"active", false}});
    house["children"] = json::array({entity("Popup", {0, 0, 0}, json::array({{{"type", "Text"}}}), {{"id", "popup"}})});

    // The navigation surface takes in the Default and Walls layers, so a wall a test adds to the
    // loaded scene also shapes the paths she can walk.
    json entities = json::array({
        entity("Floor", {0, -0.5f, 0}, json::array({box({40, 1, 40})})),
        entity("Navigation", {0, 0, 0},
               json::array({{{"type", "NavigationSurface"}, {"agentRadius", 0.4}, {"agentHeight", 1.8},
                             {"layers", json::array({"Default", "Walls"})}}})),
        dorka, player, house,
    });
    for (auto& w : wayPoints) entities.push_back(w);
    return entities;
}

// Each test calls load(), usually parks her with idle() or shortens her sight with lonely(), then
// alternates placing bodies and stepping frames. The catchPlayerState numbers the tests check are
// 0 for no catch, 1 for turning to the player, 2 for struck, 3 for a catch about to act at a hide
// place, and 4 for pulled out of a bed.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The statics outlive the world of a single test, so they are cleared on both sides: here
        // against whatever ran before, and in TearDown so that no pointer into this test's scene
        // is left behind.
        GameControll::ResetStatics();
        // Layers, physics, presentation resources and component types are all set up before any
        // test loads a scene, because the scene refers to them by name.
        h.world().setBuildList(engine::BuildList::fromText(
            R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Player", "Enemy", "Interactable", "Doors", "Walls"], "scenes": []})",
            "build.json"));
        engine::installPhysics(h.world());
        engine::installPresentation(h.world()).resources().loadText(kResources, "enemy-test-resources.json");
        registerCoreTypes(h.world().types());
        // Lines pile up over the whole test, across several loads too. A test that counts sounds
        // per case has to clear the list itself.
        engine::PresentationSystem::of(h.world())->setObservationListener([this](const std::string& line) { seen.push_back(line); });
    }
    void TearDown() override { GameControll::ResetStatics(); }

    // Loads the base scene with `extra` entities, and runs its first frame.
    void load(const std::vector<json>& extra = {}, const std::function<void(json&)>& edit = {}) {
        json entities = baseEntities();
        for (const json& e : extra) entities.push_back(e);
        // The edit runs after the extra entities are appended, so it can change those as well as
        // the base scene, and before anything is created from the data.
        if (edit) edit(entities);
        h.load(json{{"entities", entities}}.dump());
        // These pointers lead into the scene just loaded, so they are set again after every load;
        // a test that loads once per case would otherwise keep pointing into the previous scene.
        GameControll::instance = &h.component<GameControll>("House");
        h.component<GameControll>("House").playerInteract = &h.component<Interact>("House");
    }

    // These accessors look their component up on each call instead of caching it, so they stay
    // right after a test loads the scene again. A reference a test keeps from them does not
    // survive another load().
    Enemy& enemy() { return h.component<Enemy>("Dorka"); }
    PlayerController& player() { return h.component<PlayerController>("Player"); }
    engine::NavigationAgent& agent() { return h.component<engine::NavigationAgent>("Dorka"); }
    engine::Animator& animator() { return h.component<engine::Animator>("Dorka"); }
    engine::Transform& dorka() { return h.entity("Dorka").transform(); }
    engine::Transform& camera() { return h.entity("Player/Camera").transform(); }
    engine::PhysicsWorld& physics() { return *h.world().system<engine::PhysicsWorld>(); }
    engine::NavigationWorld& navigation() { return *h.world().system<engine::NavigationWorld>(); }
    std::string popup() { return h.component<engine::Text>("House/Popup").text(); }

    // Puts the player's feet at (x, z), facing `yaw` degrees.
    void placePlayer(float x, float z, float yaw = 0) {
        // This moves the transform at once, but physics queries see the new place only after a
        // step, which is why tests call h.step() between placing the player and asking what she
        // sees.
        h.entity("Player").transform().setPositionAndRotation({x, kPlayerHeight, z}, engine::fromEuler({0, yaw, 0}));
    }
    // Puts Dorka at (x, z) on the mesh, facing `yaw` degrees.
    void placeDorka(float x, float z, float yaw = 0) { dorka().setPositionAndRotation({x, 0, z}, engine::fromEuler({0, yaw, 0})); }
    // Parks her: her current way point is the far way point 0, where nothing
    // ever sent her, so she stands where she is put until something calls her.
    void idle() { enemy().wpID = 0; }
    // An idle chaser sees the player, who stands in front of a wall at z = 8
    // that hides everything behind it.
    void standInViewBeforeAWall() {
        // The wall spans x from -3 to 3 and is 2 high. The player at (2, 5) stands in front of it,
        // about 23 degrees off her head's line. Places used later are covered: (0, 11) lies
        // straight behind it, and the line from her to (3, 12) crosses z = 8 at x = 2.
        load({entity("Wall", {0, 1, 8}, json::array({box({6, 2, 0.5f})}), {{"layer", "Walls"}})});
        // Parking comes before the first step, since she makes her first patrol pick in the step
        // after load() and would walk off.
        idle();
        h.step();
        placePlayer(2, 5);
        h.step();
    }
    // The player, where the scene puts it, stays beyond her sight.
    void lonely() { enemy().seeDistance = 8; }

    // The condition is tested before each step, so nothing is stepped when it already holds, and
    // once more after the last step. One second is about 50 frames. It returns false on a timeout,
    // so callers must check the result.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame * kFrame < seconds; ++frame) {
            if (done()) return true;
            h.step();
        }
        return done();
    }
    // Counts lines that contain the fragment, not occurrences: a line holding it twice adds one.
    int countSeen(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : seen) n += line.find(fragment) != std::string::npos;
        return n;
    }

    engine::testing::Harness h{{.frameDelta = kFrame}};
    std::vector<std::string> seen;
};

// ------------------------------------------------------------------ creation

TEST_F(EnemyTest, CreationTakesItsPartsAndSetsTheWalkSpeed) {
    load();
    EXPECT_EQ(enemy().agent.get(), &agent());
    EXPECT_EQ(enemy().animator.get(), &animator());
    EXPECT_TRUE(enemy().AS);
    // The scene data gives the agent 3.5; the 4 comes from walkSpeed.
    EXPECT_FLOAT_EQ(agent().speed(), 4);
    // -1 means that no way point has been picked yet, unlike 0, which idle() uses to park her.
    EXPECT_EQ(enemy().wpID, -1);
    EXPECT_EQ(enemy().counter, 0);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0));
    EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, "Dorka")) << "every reference is set";
}

TEST_F(EnemyTest, CreationStartsHerPatrolAfreshWhateverTheSceneDataHolds) {
    load({}, [](json& entities) {
        // A counter of 4 would make her very first pick a special one, and a wpID of 3 or a
        // nonzero lastSawPoint would send her somewhere at once. All three must be overwritten at
        // creation.
        for (json& e : entities)
            if (e["name"] == "Dorka")
                for (json& c : e["components"])
                    if (c["type"] == "Enemy") c.update({{"counter", 4}, {"wpID", 3}, {"lastSawPoint", vec({2, 0, 2})}});
    });
    EXPECT_EQ(enemy().counter, 0) << "the fifth pick is the first special one";
    EXPECT_EQ(enemy().wpID, -1);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0));
}

// ------------------------------------------------------------------ sight

TEST_F(EnemyTest, TheSightRayIgnoresTheChasersOwnCollidersAndStopsAtWalls) {
    // The wall covers z from -3 to 3 at x = 6, between her and the player at (9, 0). The apron's
    // faces lie at z = 0.5 and 0.7, outside her capsule of radius 0.4, so a ray going forward does
    // meet it.
    load({entity("Wall", {6, 1, 0}, json::array({box({0.5f, 2, 6})}), {{"layer", "Walls"}}),
          entity("Apron", {0, 0.6f, 0.6f}, json::array({box({0.6f, 1.2f, 0.2f})})),
          entity("HeldKey", {20, 1, 20}, json::array({box({0.3f, 0.3f, 0.1f})}))});
    idle();
    // A collider of her own in front of her root (her capsule starts right at it).
    h.entity("Apron").setParent(&h.entity("Dorka"));
    // Only x and z of the player position are used; placePlayer() supplies the height.
    struct Case {
        Vec3 player;
        bool seen;
        const char* what;
    };
    // The player at (-4, 2) is about 64 degrees off her head's line, outside the window of 0 to
    // 60, and still counts as reached: PlayerRaycast() judges distance and cover, while the angle
    // is left to PlayerFOV(). With seeDistance 30, the pair at 29 and 32 lies on either side of
    // the limit.
    const Case cases[] = {
        {{0, 0, 5}, true, "ahead, through her own apron"},
        {{-4, 0, 2}, true, "to the side"},
        {{0, 0, 29}, true, "near the end of seeDistance"},
        {{0, 0, 32}, false, "beyond seeDistance"},
        {{9, 0, 0}, false, "behind the wall"},
    };
    for (const Case& c : cases) {
        placePlayer(c.player.x, c.player.z);
        h.step();
        EXPECT_EQ(enemy().PlayerRaycast(), c.seen) << c.what;
    }
    placePlayer(0, 5);
    h.step();
    const Vec3 root = dorka().position();
    // A control for the cases above. It shows that the apron really is in the way, so
    // PlayerRaycast() must skip colliders that belong to her rather than take the nearest hit.
    const auto plain = physics().raycast(root, h.entity("Player").transform().position() - root, 30);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->entity->name(), "Apron") << "a plain ray meets her own collider first";
    for (const auto& hit : physics().raycastAll(root, h.entity("Player").transform().position() - root, 30))
        EXPECT_NE(hit.entity->name(), "Dorka") << "her capsule, which the ray starts on, is not seen";

    // Something the player holds in front of them is the player, not a cover.
    engine::Entity& held = h.entity("HeldKey");
    // Parenting to the camera is what makes the key part of the player. It is then moved in world
    // space to 0.6 in front of the player's root, beyond the controller's radius of 0.4, so the
    // ray meets the key first.
    held.setParent(&h.entity("Player/Camera"));
    held.transform().setPosition(h.entity("Player").transform().position() + Vec3(0, 0, -0.6f));
    h.step();
    EXPECT_TRUE(enemy().PlayerRaycast()) << "a held item is part of the player";
}

TEST_F(EnemyTest, TheSightAngleCountsBothEndsOfTheWindow) {
    load();
    idle();
    placePlayer(3, 4);
    h.step();
    const engine::Transform& head = h.entity("Dorka/Head").transform();
    // Measured in three dimensions: from the head at 1.6 down to the player's root at 0.9 the
    // offset is about (3, -0.7, 4), roughly 37.6 degrees. No frame runs between this and the
    // checks, so PlayerFOV() works from the same positions.
    const float angle = engine::angleBetween(head.forward(), h.entity("Player").transform().position() - head.position());
    ASSERT_GT(angle, 20);
    ASSERT_LT(angle, 60);
    struct Case {
        float low, high;
        bool inSight;
    };
    // nextafter moves a bound by the smallest step a float can take. The window thus has to
    // include exact equality at both ends and reject the very next value, which rules out strict
    // comparisons and any tolerance.
    const Case cases[] = {
        {0, 60, true},
        {angle, 60, true},
        {0, angle, true},
        {std::nextafter(angle, 90.0f), 60, false},
        {0, std::nextafter(angle, 0.0f), false},
    };
    for (const Case& c : cases) {
        enemy().enemyFOV = {c.low, c.high};
        EXPECT_EQ(enemy().PlayerFOV(), c.inSight) << c.low << " to " << c.high << " for " << angle;
    }
    // A player straight ahead of the head's line is at angle 0: the window's lower end 0 holds it.
    h.entity("Player").transform().setPosition(head.position() + Vec3(0, 0, 5));
    enemy().enemyFOV = {0, 60};
    EXPECT_TRUE(enemy().PlayerFOV());
}

TEST_F(EnemyTest, SightInTheWindowStartsTheChaseAndLosingItFollowsForTheLostTime) {
    standInViewBeforeAWall();
    ASSERT_TRUE(enemy().seePlayer);
    EXPECT_TRUE(enemy().chasePlayer);
    EXPECT_FALSE(enemy().searchPlayer);

    // Behind the wall: sight is lost, the chase goes on toward where the player is
    // (she stays where she is, so she does not come round the wall and see again).
    agent().setSpeed(0);
    // The chase outlives the sight: seePlayer drops, searchPlayer marks the lost-time wait, and
    // the destination keeps following the player's real position until the wait ends.
    placePlayer(0, 11);
    h.step();
    EXPECT_FALSE(enemy().seePlayer);
    EXPECT_TRUE(enemy().searchPlayer);
    EXPECT_TRUE(enemy().chasePlayer);
    EXPECT_NEAR(agent().destination().z, 11, 0.5f);
    placePlayer(3, 12);
    // The wait began one frame ago, so 2.9 seconds stay inside the lost time of 3 and the 0.2
    // after that pass its end. The player has moved to (3, 12) in the meantime, which separates
    // following the player from walking to the place where sight was lost.
    h.stepSeconds(2.9);
    EXPECT_TRUE(enemy().chasePlayer) << "still within the lost time";
    EXPECT_NEAR(agent().destination().x, 3, 0.5f);
    h.stepSeconds(0.2);
    EXPECT_FALSE(enemy().chasePlayer);
    EXPECT_NEAR(enemy().lastSawPoint.x, 3, 0.1f) << "the search starts where the player was when the lost time ended";
    EXPECT_NEAR(enemy().lastSawPoint.z, 12, 0.1f);
    EXPECT_NEAR(enemy().lastSawPoint.y, 0, 0.2f) << "moved down onto the navigation mesh";
}

// A lost-time wait cut short still ends its chase. She sees the player, who
// goes behind a wall; while she follows, the wait is stopped before its end.
class CutLostTime : public EnemyTest {
protected:
    void loseSightBehindTheWall() {
        standInViewBeforeAWall();
        ASSERT_TRUE(enemy().seePlayer);
        agent().setSpeed(0);  // she stays where she is and does not come round the wall
        placePlayer(0, 11);
        h.step();
        ASSERT_TRUE(enemy().searchPlayer);
        ASSERT_TRUE(enemy().chasePlayer);
    }
    // Long after the lost time, with the player moved on unseen: she goes
    // nowhere near where the player now is.
    void expectTheChaseIsOver() {
        // Moving the player again is what makes the check work: a chase that was still running
        // would pull the destination to this new place.
        placePlayer(3, 12);
        h.stepSeconds(enemy().lostTime + 1);
        EXPECT_FALSE(enemy().chasePlayer);
        EXPECT_GT(glm::length(agent().destination() - Vec3(3, 0, 12)), 1) << "she does not home in on the player unseen";
    }
};

TEST_F(CutLostTime, ALookAroundEndedInsideTheLostTimeEndsTheChaseWithASearchWhereThePlayerIs) {
    loseSightBehindTheWall();
    const double lostAt = h.world().time().time;
    // The point is already within her reach, so the look-around starts at once and lasts
    // patrolTime, 0.2 seconds, well inside the 3 of the lost time.
    enemy().CallEnemy(dorka().position());  // a noise at her feet: a look-around at once, over before the lost time
    ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 1; }, 0.1));
    // idle() left wpID at 0 and no pick returns 0, so a value above 0 marks the first patrol pick.
    // That pick stops the lost-time wait, so the chase has to be closed and the search point set
    // there, or she would follow the player without end.
    ASSERT_TRUE(stepUntil([&] { return enemy().wpID > 0; }, 1)) << "the look-around ends and the patrol picks";
    EXPECT_LT(h.world().time().time - lostAt, enemy().lostTime) << "the pick stopped the lost-time wait before its end";
    EXPECT_FALSE(enemy().chasePlayer);
    EXPECT_NEAR(enemy().lastSawPoint.x, 0, 0.1f) << "the search starts where the player was when the wait was cut";
    EXPECT_NEAR(enemy().lastSawPoint.z, 11, 0.1f);
    expectTheChaseIsOver();
}

TEST_F(CutLostTime, ARestartInsideTheLostTimeEndsTheChaseAndSheGoesBackToPatrol) {
    loseSightBehindTheWall();
    // She does not see the player here, so the restart drops the chase. When she does see the
    // player at the restart, the chase is kept, as RestartAfterAStrikeFreesHerAndKeepsWhatSheKnows
    // shows.
    enemy().RestartEnemyStats();
    EXPECT_FALSE(enemy().chasePlayer);
    EXPECT_FALSE(enemy().searchPlayer);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0)) << "the respawned player is nowhere she saw";
    h.step();
    EXPECT_GT(enemy().wpID, 0) << "a patrol pick in the first frame";
    expectTheChaseIsOver();
}

TEST_F(CutLostTime, SeeingThePlayerAgainStopsTheWaitAndTheChaseGoesOn) {
    loseSightBehindTheWall();
    placePlayer(2, 5);
    h.step();
    ASSERT_TRUE(enemy().seePlayer);
    EXPECT_TRUE(enemy().chasePlayer);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0)) << "no search is set while she sees the player";
    // No routine may be left: a wait still running would end the chase later, while the player is
    // in plain sight.
    EXPECT_EQ(enemy().runningRoutines(), 0u);
}

TEST_F(EnemyTest, AHiddenPlayerIsNotSeen) {
    load({entity("Bed", {-8, 0.3f, 8}, json::array({box({1, 0.6f, 2}), {{"type", "HidePlace"}}}))});
    idle();
    h.step();
    placePlayer(0, 4);
    // The player stands in the open at (0, 4), far from the bed, so nothing but the hidePlace
    // reference can account for the lost sight. Clearing it brings the sight back in the next
    // frame.
    player().hidePlace = &h.component<HidePlace>("Bed");
    h.step();
    EXPECT_FALSE(enemy().seePlayer);
    player().hidePlace = nullptr;
    h.step();
    EXPECT_TRUE(enemy().seePlayer);
}

// ------------------------------------------------------------------ hearing

TEST_F(EnemyTest, HearingNeedsAMovingVisiblePlayerWithinTheRangeHalvedWhenCrouched) {
    load({entity("Wall", {0, 1, -6}, json::array({box({6, 2, 0.5f})}), {{"layer", "Walls"}}),
          entity("Bed", {-8, 0.3f, 8}, json::array({box({1, 0.6f, 2}), {{"type", "HidePlace"}}}))});
    idle();
    h.step();
    // The hearing range is measured between the two roots in three dimensions, and her root need
    // not lie exactly at 0 on the mesh, so its real height is taken here.
    const float rootHeight = dorka().position().y;
    struct Case {
        float distance;  // from the chaser's root to the player's, behind her (out of her sight window)
        bool crouch, moving, hidden, walled;
        bool heard;
        const char* what;
    };
    // closeDistance is 8, so a crouched player is heard up to 4. Cases at 7.5, 7.99 and 8.5 lie
    // around the full range, 3.5 and 4.5 around the half. The last three change one condition each
    // at a distance that would otherwise be heard.
    const Case cases[] = {
        {7.5f, false, true, false, false, true, "within the range"},
        {7.99f, false, true, false, false, true, "just within the range"},
        {8.5f, false, true, false, false, false, "beyond the range"},
        {3.5f, true, true, false, false, true, "crouched within half the range"},
        {4.5f, true, true, false, false, false, "crouched beyond half the range"},
        {5.0f, false, false, false, false, false, "standing still"},
        {5.0f, false, true, true, false, false, "hidden"},
        {7.0f, false, true, false, true, false, "behind a wall"},
    };
    for (const Case& c : cases) {
        // Each case may leave her with a point to search and on her way to it. Point, state and
        // place are reset so that the next result comes from its own case alone.
        enemy().lastSawPoint = Vec3(0);
        enemy().searchState = Enemy::SearchState::Free;
        placeDorka(0, 0);
        const float dy = kPlayerHeight - rootHeight;
        // The height difference is taken out so that the full distance comes out as stated: with
        // her root at 0, a distance of 7.99 and a height of 0.9 give 7.94 along z. Negative z puts
        // the player behind her, where only hearing can notice them.
        placePlayer(0, -std::sqrt(c.distance * c.distance - dy * dy));
        PlayerController& p = player();
        p.crouch = c.crouch;
        p.playerMoving = c.moving;
        p.hidePlace = c.hidden ? &h.component<HidePlace>("Bed") : nullptr;
        // A wall only where the case asks for one: moved out of the way otherwise.
        h.entity("Wall").transform().setPosition(c.walled ? Vec3(0, 1, -6) : Vec3(0, 1, 30));
        h.step();
        EXPECT_FALSE(enemy().seePlayer) << c.what << ": behind her, never seen";
        // A zero lastSawPoint stands for nothing to search, so any length at all means she heard
        // something.
        const bool heard = glm::length(enemy().lastSawPoint) > 1e-5f;
        EXPECT_EQ(heard, c.heard) << c.what;
        if (heard) {
            EXPECT_NEAR(agent().destination().z, h.entity("Player").transform().position().z, 0.6f) << c.what;
        }
    }
}

// ------------------------------------------------------------------ patrol

TEST_F(EnemyTest, PatrolNeverPicksWayPointZeroAndEveryFourthPickFromTheFifthIsSpecial) {
    load();
    lonely();
    // A faster agent fits 13 picks into the 3000 frames, which are 60 seconds.
    agent().setSpeed(8);
    agent().setAcceleration(40);
    std::vector<int> picks;
    std::vector<std::string> announcements;
    int lastCounter = 0;
    for (int frame = 0; frame < 3000 && picks.size() < 13; ++frame) {
        h.step();
        ASSERT_NE(enemy().wpID, 0) << "frame " << frame;
        // A pick is recognised by the counter and not by wpID, because the same way point may be
        // picked twice in a row.
        if (enemy().counter != lastCounter) {
            lastCounter = enemy().counter;
            picks.push_back(enemy().wpID);
            announcements.push_back(popup());
            // Emptied after each pick, so that text found at the next one was written by that pick
            // and not left over.
            h.component<engine::Text>("House/Popup").setText("");
        }
    }
    ASSERT_EQ(picks.size(), 13u) << "she walks from way point to way point";
    // A special pick is due at counter 4, 9 and 14. The first four picks bring the counter to 4,
    // the fifth adds two and makes it 6, three plain picks lead to 9, and so on: 13 picks, three
    // of them special, end at 16.
    EXPECT_EQ(enemy().counter, 13 + 3) << "a special pick counts twice";
    const std::set<std::size_t> special{4, 8, 12};  // the 5th, 9th and 13th picks
    const char* texts[] = {"Dorka is going to the Laundry!", "Dorka is going to her Room!", "Dorka is going to the Living Room!"};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (special.count(i)) {
            ASSERT_GE(picks[i], 6) << "pick " << i + 1;
            ASSERT_LE(picks[i], 8) << "pick " << i + 1;
            EXPECT_EQ(announcements[i], texts[picks[i] - 6]) << "pick " << i + 1;
        } else {
            EXPECT_GE(picks[i], 1) << "pick " << i + 1;
            EXPECT_LE(picks[i], 5) << "pick " << i + 1;
            EXPECT_EQ(announcements[i], "") << "pick " << i + 1;
        }
    }
}

TEST_F(EnemyTest, AtAWayPointSheStopsWaitsThePatrolTimeAndPicksAgain) {
    load();
    lonely();
    h.step();
    const int first = enemy().wpID;
    ASSERT_GE(first, 1);
    const Vec3 target = h.entity("WP" + std::to_string(first)).transform().position();
    // The farthest pick lies no more than 9 units from her start, a little over two seconds at
    // speed 4, so five seconds leave room for turning and speeding up.
    ASSERT_TRUE(stepUntil([&] { return glm::length(dorka().position() - target) <= agent().stoppingDistance(); }, 5));
    h.step();
    EXPECT_EQ(glm::length(agent().velocity()), 0) << "stopped";
    EXPECT_EQ(enemy().wpID, first);
    EXPECT_EQ(enemy().counter, 1);
    h.stepSeconds(0.1);
    EXPECT_EQ(enemy().counter, 1) << "still waiting";
    EXPECT_FLOAT_EQ(animator().getFloat("Magnitude"), 0);
    // About 0.32 seconds have passed since she arrived: more than patrolTime 0.2 and less than
    // wayPointWaitTime 0.5. The next pick therefore shows that the shorter wait decides.
    h.stepSeconds(0.2);
    EXPECT_EQ(enemy().counter, 2) << "the first wait to end frees the next pick";
}

TEST_F(EnemyTest, TooFewWayPointsAreLoggedOnceAndSkipped) {
    struct Case {
        int count;
        int lowest, highest;  // the way points she may walk to
        const char* log;      // logged once; empty: nothing logged
    };
    const Case cases[] = {
        {0, -1, -1, ""},
        {3, 1, 2, "needs at least 7"},
        {6, 1, 5, "special picks need way points from 6 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The log lasts across loads, and each case counts its own message.
        h.world().log().clear();
        load();
        lonely();
        // Cut down after load() and before the first step, so her very first pick already works
        // with the short list.
        enemy().wayPoints.resize(static_cast<std::size_t>(c.count));
        agent().setSpeed(8);
        agent().setAcceleration(40);
        int lastCounter = 0, picks = 0;
        // Passing counter 4 brings up a special pick, so running to 6 exercises both kinds. With
        // no way points the counter never moves and the loop runs through all 2500 frames, showing
        // that she stays without a pick.
        for (int frame = 0; frame < 2500 && enemy().counter < 6; ++frame) {
            h.step();
            if (enemy().counter == lastCounter) continue;
            lastCounter = enemy().counter;
            ++picks;
            EXPECT_GE(enemy().wpID, c.lowest);
            EXPECT_LE(enemy().wpID, c.highest);
        }
        if (c.count == 0) {
            EXPECT_EQ(picks, 0);
            EXPECT_EQ(enemy().wpID, -1);
        } else {
            EXPECT_GE(enemy().counter, 6) << "the patrol goes on";
        }
        if (*c.log) {
            EXPECT_EQ(h.log().count(c.log), 1u);
        } else {
            EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, "Dorka"));
        }
    }
}

// ------------------------------------------------------------------ searching

TEST_F(EnemyTest, AtTheLastSeenPointSheLooksAroundForThePatrolTime) {
    load();
    idle();
    h.step();
    enemy().CallEnemy({4, 0.6f, 5});
    EXPECT_NEAR(enemy().lastSawPoint.y, 0, 0.2f) << "the noise is moved onto the mesh";
    h.step();
    EXPECT_NEAR(agent().destination().x, 4, 0.1f);
    // searchState 1 is the look-around. It begins within 2 units of the point, not on it, and
    // reaching it clears lastSawPoint so that she is not sent there again.
    ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 1; }, 5));
    EXPECT_LE(glm::length(dorka().position() - Vec3(4, dorka().position().y, 5)), 2.0f + 0.1f);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0));
    EXPECT_TRUE(animator().getBool("Patrol"));
    h.step(2);
    EXPECT_EQ(glm::length(agent().velocity()), 0) << "she stands";
    // Together with the two frames above this passes patrolTime, after which the state and the
    // Patrol flag both fall back.
    h.stepSeconds(0.2);
    EXPECT_EQ(enemy().searchState, 0);
    EXPECT_FALSE(animator().getBool("Patrol"));
}

TEST_F(EnemyTest, ANoiseIsIgnoredWhileSheSeesThePlayerAndOtherwiseResetsTheSearch) {
    load();
    idle();
    placePlayer(0, 6);
    h.step();
    ASSERT_TRUE(enemy().seePlayer);
    enemy().CallEnemy({5, 0, -5});
    EXPECT_EQ(enemy().lastSawPoint, Vec3(0));

    placePlayer(12, -12);
    h.step();
    ASSERT_FALSE(enemy().seePlayer);
    // 1 is the look-around and 2 the wait at a hide place. A new noise breaks off either one, so
    // that she goes to the new point.
    for (int state : {1, 2}) {
        enemy().searchState = static_cast<Enemy::SearchState>(state);
        enemy().CallEnemy({5, 0.5f, -5});
        EXPECT_EQ(enemy().searchState, 0);
        EXPECT_NEAR(enemy().lastSawPoint.x, 5, 0.05f);
        EXPECT_NEAR(enemy().lastSawPoint.y, 0, 0.2f);
    }
    // A noise far off the mesh is kept as it is.
    enemy().CallEnemy({5, 3, -5});
    // At 0.5 above the floor the point was moved down onto the mesh; at 3 no mesh is near enough
    // and the raw point stays.
    EXPECT_EQ(enemy().lastSawPoint, Vec3(5, 3, -5));
}

TEST_F(EnemyTest, SheChasesAroundAWallAndCatchesThePlayer) {
    load({entity("Wall", {0, 1, 5}, json::array({box({6, 2, 0.5f})}), {{"layer", "Walls"}})});
    idle();
    player().canBeCatchen = true;
    // The line from her to (6, 8) passes z = 5 at x = 3.75, just clear of the wall's end at 3, so
    // she sees the player first. The move to (0, 9) then puts the wall squarely between them.
    placePlayer(6, 8);
    h.step();
    ASSERT_TRUE(enemy().seePlayer);
    placePlayer(0, 9);
    bool lostSight = false;
    const bool caught = stepUntil(
        [&] {
            const Vec3 p = dorka().position();
            // The wall with the agent's radius added reaches 3.4 by 0.65 from its centre. The
            // tested box is somewhat smaller, which leaves her room to cut a corner while still
            // catching a walk through the wall.
            EXPECT_FALSE(std::abs(p.x) < 3.2f && std::abs(p.z - 5) < 0.45f) << "inside the wall at " << p.x << ", " << p.z;
            lostSight = lostSight || !enemy().seePlayer;
            return enemy().catchPlayerState != 0;
        },
        8);
    ASSERT_TRUE(caught);
    EXPECT_TRUE(lostSight);
    // catchDistance is measured between the roots, whose heights differ by about 0.9, so the
    // horizontal gap at a catch is at most about 1.2.
    EXPECT_LE(glm::length(dorka().position() - h.entity("Player").transform().position()), 1.5f);
    EXPECT_FALSE(agent().enabled());
    EXPECT_TRUE(player().locked) << "the player's side of the catch ran";
}

// ------------------------------------------------------------------ the catch

TEST_F(EnemyTest, AGroundedPlayerInReachIsCaughtTurnedToHerFaceAndStruck) {
    load();
    idle();
    placeDorka(0, 0);
    // About 1.4 from root to root, inside catchDistance 1.5, so canBeCatchen alone decides whether
    // she catches. The yaw of 60 turns the player away from her and gives the camera something to
    // turn.
    placePlayer(0.4f, 1.0f, 60);
    player().canBeCatchen = false;
    h.step(3);
    ASSERT_TRUE(enemy().seePlayer);
    EXPECT_EQ(enemy().catchPlayerState, 0) << "a player in the air is not caught";

    player().canBeCatchen = true;
    const engine::Quat before = dorka().rotation();
    h.step();
    ASSERT_EQ(enemy().catchPlayerState, 1);
    EXPECT_EQ(countSeen("sound: \"Catch\" at"), 1);
    EXPECT_FALSE(agent().enabled());
    EXPECT_NE(dorka().rotation(), before) << "the turn begins in the frame she reaches the player";
    // playerLookSpeed is 180 degrees a second, so one frame of 0.02 seconds allows 3.6 degrees; no
    // frame of the turn may exceed it.
    const float step = 180 * kFrame;
    EXPECT_LE(engine::angleBetween(before, dorka().rotation()), step + 1e-3f);

    int frames = 0;
    // The limit of 200 frames keeps a turn that never finishes from hanging the test; the check
    // after the loop then fails.
    while (enemy().catchPlayerState == 1 && frames < 200) {
        const engine::Quat mine = dorka().rotation();
        h.step();
        ++frames;
        EXPECT_LE(engine::angleBetween(mine, dorka().rotation()), step + 1e-3f);
    }
    ASSERT_EQ(enemy().catchPlayerState, 2);
    EXPECT_GT(frames, 0) << "the camera needed more than one step";
    const engine::Transform& head = h.entity("Dorka/Head").transform();
    // The turn may end with up to 4 degrees left, as the next test shows, yet the camera is within
    // 0.01 here: the last remainder is closed in one go at the strike.
    EXPECT_LT(engine::angleBetween(camera().forward(), head.position() - camera().position()), 0.01f) << "the camera looks at her head";
    Vec3 d = h.entity("Player").transform().position() - dorka().position();
    d.y = 0;
    EXPECT_LT(engine::angleBetween(dorka().forward(), d), 0.01f);
    EXPECT_LT(engine::angleBetween(h.entity("Player").transform().forward(), -d), 0.01f);
    EXPECT_EQ(animator().getInteger("HitID"), 0);
    EXPECT_TRUE(animator().isTriggerSet("HitPlayer"));
    h.stepSeconds(1);
    EXPECT_EQ(enemy().catchPlayerState, 2) << "it lasts until the restart";
}

TEST_F(EnemyTest, TheTurnEndsAtFourDegreesOrLess) {
    struct Case {
        float offDegrees;
        bool struck;
    };
    for (const Case c : {Case{3.9f, true}, Case{4.1f, false}}) {
        SCOPED_TRACE(c.offDegrees);
        load();
        idle();
        placePlayer(0, 1.1f, 180);
        h.step();
        // With no turning, the camera keeps its offset and the end condition is tested by itself,
        // 0.1 degrees to either side of 4.
        enemy().playerLookSpeed = 0;  // nothing turns: the camera stays off by the case's angle
        const engine::Transform& head = h.entity("Dorka/Head").transform();
        const engine::Quat onHead = engine::lookRotation(head.position() - camera().position());
        // Multiplying on the right turns the camera about its own x axis, which is at right angles
        // to its view, so it ends up exactly offDegrees away from her head.
        camera().setRotation(onHead * engine::angleAxis(c.offDegrees, {1, 0, 0}));
        player().canBeCatchen = true;
        h.step(3);
        EXPECT_EQ(enemy().catchPlayerState, c.struck ? 2 : 1);
    }
}

// ------------------------------------------------------------------ hide places

json bedAndChest() {
    // Each place names a spot in front of it where she stands and the way she faces there. The
    // bed's enemyAnimationState of 2 is the HitID of its catch. The chest's 1 does not show in the
    // final HitID, because that catch finishes like one in the open, with 0.
    return json::array({
        entity("Bed", {-6, 0.3f, 6}, json::array({box({2, 0.6f, 1}),
                                                   {{"type", "HidePlace"}, {"hidePlaceType", "bed"}, {"enemyPosition", "bedSpot"},
                                                    {"enemyAnimationState", 2}, {"cameraAnimationName", "BedCatch"}}})),
        entity("BedSpot", {-6, 0, 7.3f}, json::array(), {{"id", "bedSpot"}, {"rotation", json::array({0, 90, 0})}}),
        entity("Chest", {6, 0.3f, 6}, json::array({box({1, 0.6f, 1}),
                                                    {{"type", "ClipPlayer"}, {"clips", json::array({"ChestOpen", "ChestClose"})}},
                                                    {{"type", "HidePlace"}, {"hidePlaceType", "chest"}, {"enemyPosition", "chestSpot"},
                                                     {"enemyAnimationState", 1}, {"hidePlaceAnimation", "chest"},
                                                     {"hidePlaceUnhideAnimationName", "ChestOpen"}}}),
               {{"id", "chest"}}),
        entity("ChestSpot", {6, 0, 7.2f}, json::array(), {{"id", "chestSpot"}, {"rotation", json::array({0, 180, 0})}}),
    });
}

// The tests share a course: she sees the player hide, walks to the place's spot, reaches
// searchState 2 with her agent off, and after the wait passes through catchPlayerState 3 to the
// bed's or the chest's catch. They differ in what the player does along the way.
class HidePlaceCatch : public EnemyTest {
protected:
    // She sees the player, who then hides in `place` in her view.
    void hideInView(const std::string& place, const Vec3& inside) {
        std::vector<json> extra;
        for (const json& e : bedAndChest()) extra.push_back(e);
        load(extra);
        idle();
        placePlayer(0, 4);
        h.step();
        ASSERT_TRUE(enemy().seePlayer);
        // No frame runs between hiding and SendHidePlace(), so seePlayer is still true from the
        // step above when she is told about the place. No frame follows in here either, so a
        // caller can still change lostTime before the lost-time wait begins.
        player().hidePlace = &h.component<HidePlace>(place);
        placePlayer(inside.x, inside.z);
        enemy().SendHidePlace();
        ASSERT_EQ(enemy().playerHidePlace.get(), &h.component<HidePlace>(place));
    }
    // Steps until she waits at the hide place.
    void reachTheHidePlace() { ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 2; }, 8)); }
};

TEST_F(HidePlaceCatch, SheWaitsAtTheBedThenPullsThePlayerOutWithHerHeadOnThem) {
    hideInView("Bed", {-6, 0, 6});
    reachTheHidePlace();
    const engine::Transform& spot = h.entity("BedSpot").transform();
    // With the agent off, nothing steers her away from the exact place and facing of the spot
    // during the wait.
    EXPECT_FALSE(agent().enabled());
    EXPECT_LT(engine::angleBetween(dorka().rotation(), spot.rotation()), 0.01f) << "she faces the way the spot faces";
    h.stepSeconds(0.4);
    EXPECT_EQ(enemy().catchPlayerState, 0) << "still waiting";
    // The wait thus ends between about 0.4 and 0.7 seconds, which fits wayPointWaitTime 0.5 and
    // not patrolTime 0.2.
    ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 4; }, 0.3));
    EXPECT_TRUE(h.component<IKControl>("Dorka").ikActive);
    EXPECT_EQ(dorka().position(), spot.position());
    Vec3 d = dorka().position() - h.entity("Player").transform().position();
    // Flattened, because the player and the camera face her level here. In the open the camera is
    // aimed at her head instead.
    d.y = 0;
    EXPECT_LT(engine::angleBetween(h.entity("Player").transform().forward(), d), 0.01f);
    EXPECT_LT(engine::angleBetween(camera().forward(), d), 0.01f);
    EXPECT_EQ(animator().getInteger("HitID"), 2);
    EXPECT_TRUE(animator().isTriggerSet("HitPlayer"));
    EXPECT_TRUE(player().locked) << "the player's side of the bed catch ran";
    // The look-at request is written in her per-frame work and not by the catch itself, so it can
    // be read only after another step. The same goes for its removal after the restart below.
    h.step();
    const engine::LookAtRequest& look = animator().lookAt();
    EXPECT_TRUE(look.positionSet);
    EXPECT_EQ(look.position, h.entity("Player").transform().position());
    EXPECT_FLOAT_EQ(look.weight, 1);
    EXPECT_FLOAT_EQ(look.body, 1);
    EXPECT_FLOAT_EQ(look.head, 1);
    EXPECT_FLOAT_EQ(look.eyes, 1);
    EXPECT_FLOAT_EQ(look.clamp, 1);
    h.stepSeconds(1);
    EXPECT_EQ(enemy().catchPlayerState, 4) << "it lasts until the restart";

    enemy().RestartEnemyStats();
    EXPECT_EQ(enemy().catchPlayerState, 0);
    EXPECT_FALSE(h.component<IKControl>("Dorka").ikActive);
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(enemy().searchState, 2) << "the restart keeps the search state";
    EXPECT_EQ(enemy().playerHidePlace.get(), &h.component<HidePlace>("Bed"));
    h.step();
    EXPECT_FALSE(animator().lookAt().positionSet) << "the look-at is off";
}

TEST_F(HidePlaceCatch, FromAChestSheOpensItAndCatchesAsInTheOpen) {
    hideInView("Chest", {6, 0, 6});
    reachTheHidePlace();
    // State 3 lasts until the next frame's catch step. For a chest that step opens the lid, plays
    // the catch sound and goes on to state 1, the turn used in the open, where a bed goes straight
    // to state 4.
    ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 3; }, 1));
    h.step();
    EXPECT_EQ(enemy().catchPlayerState, 1);
    EXPECT_FALSE(agent().enabled());
    EXPECT_EQ(countSeen("sound: \"Catch\" at"), 1);
    EXPECT_TRUE(h.component<engine::ClipPlayer>("Chest").isPlaying("ChestOpen"));
    EXPECT_FALSE(h.component<IKControl>("Dorka").ikActive);
    ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 2; }, 3)) << "the camera turns to her from the next frame";
    EXPECT_TRUE(animator().isTriggerSet("HitPlayer"));
    EXPECT_EQ(animator().getInteger("HitID"), 0);
}

TEST_F(HidePlaceCatch, APlayerWhoLeftBeforeTheWaitEndedIsNotPulledOutAndSheGoesBackToPatrol) {
    // With 0.1 the lost time is over before she arrives at the bed; with 10 it still runs when her
    // wait ends. The two leave her in different states afterwards, so both ways out are covered.
    for (float lostTime : {0.1f, 10.0f}) {
        SCOPED_TRACE(lostTime);
        hideInView("Bed", {-6, 0, 6});
        lonely();
        enemy().lostTime = lostTime;
        // The list now starts at WP1, so index i means WP(i + 1) and wpID no longer matches the
        // entity's number. The checks below only ask whether it is above 0.
        enemy().wayPoints = {&h.entity("WP1").transform(), &h.entity("WP2").transform(), &h.entity("WP3").transform(),
                             &h.entity("WP4").transform(), &h.entity("WP5").transform(), &h.entity("WP6").transform(),
                             &h.entity("WP7").transform()};
        reachTheHidePlace();
        player().hidePlace = nullptr;
        placePlayer(-12, -12);  // out of her sight
        // Longer than the whole wait, so it has ended and found an empty bed. She must then drop
        // the place, take her agent back and leave state 2, or she would stand there for good.
        h.stepSeconds(0.6);
        EXPECT_EQ(enemy().catchPlayerState, 0);
        EXPECT_TRUE(agent().enabled());
        EXPECT_FALSE(enemy().playerHidePlace);
        EXPECT_NE(enemy().searchState, 2);
        const Vec3 waited = dorka().position();
        h.stepSeconds(1);
        EXPECT_GT(glm::length(dorka().position() - waited), 1) << "she walks on";
        if (lostTime < 1) EXPECT_GT(enemy().wpID, 0) << "straight back to her patrol";
        else EXPECT_TRUE(enemy().chasePlayer) << "the lost time still runs: she follows, then searches";
    }
}

TEST_F(HidePlaceCatch, APlayerWhoLeftJustAsTheWaitEndedLeavesHerAsAWaitThatFoundNobody) {
    for (float lostTime : {0.1f, 4.0f}) {
        SCOPED_TRACE(lostTime);
        hideInView("Bed", {-6, 0, 6});
        lonely();
        enemy().lostTime = lostTime;
        const double hidAt = h.world().time().time;
        // Stopping at state 3 leaves a gap of one frame: the wait has decided to catch, but the
        // catch step has not acted. The player leaves within that gap, so the step has to check
        // the hide place again.
        ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 3; }, 8));
        player().hidePlace = nullptr;  // out before her catch step acts
        placePlayer(-12, -12);
        h.step();
        EXPECT_EQ(enemy().catchPlayerState, 0);
        EXPECT_TRUE(agent().enabled());
        EXPECT_NE(enemy().searchState, 2);
        if (lostTime < 1) {
            h.stepSeconds(0.1);
            EXPECT_GT(enemy().wpID, 0) << "straight back to her patrol";
            continue;
        }
        ASSERT_LT(h.world().time().time - hidAt, lostTime) << "the lost time still runs at the catch step";
        // Steps over what is left of the lost time plus a margin: if 2.5 of the 4 seconds were
        // gone, it would step 1.6. Giving up the catch must not have stopped this wait, or the
        // chase would never end.
        h.stepSeconds(lostTime - (h.world().time().time - hidAt) + 0.1);
        EXPECT_FALSE(enemy().chasePlayer) << "the lost-time wait ran to its end";
        EXPECT_GT(glm::length(enemy().lastSawPoint), 1) << "and left her where to search";
    }
}

TEST_F(HidePlaceCatch, SeeingThePlayerLeaveDuringTheWaitGivesHerAgentBack) {
    hideInView("Bed", {-6, 0, 6});
    reachTheHidePlace();
    ASSERT_FALSE(agent().enabled());
    player().hidePlace = nullptr;
    // The spot at (-6, 7.3) faces along +x, so a player at (0, 7.3) is straight ahead of her and
    // seen in the next frame.
    placePlayer(0, 7.3f);  // in front of her, 6 away
    h.step();
    ASSERT_TRUE(enemy().seePlayer);
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(enemy().searchState, 0);
    const float before = glm::length(dorka().position() - h.entity("Player").transform().position());
    // Together with the frame above this is longer than the wait of 0.5, so a wait that had not
    // been stopped would have fired by now.
    h.stepSeconds(0.5);
    EXPECT_LT(glm::length(dorka().position() - h.entity("Player").transform().position()), before - 0.5f) << "she chases";
    EXPECT_EQ(enemy().catchPlayerState, 0) << "the stopped wait never fires";
}

// The respawn after a catch in a hide place, with the lost time over before
// the catch or still running when the catch stopped it.
struct HidePlaceRestartCase {
    const char* name;
    const char* place;
    Vec3 inside;
    float lostTime;
};

// Adds the parameter to the hide place fixture, so that one test body runs for every row at the
// end of this section.
class HidePlaceRestart : public HidePlaceCatch, public ::testing::WithParamInterface<HidePlaceRestartCase> {};

TEST_P(HidePlaceRestart, TheRespawnAfterAHidePlaceCatchSendsHerBackToHerPatrol) {
    const auto& c = GetParam();
    hideInView(c.place, c.inside);
    // Set before the first frame in which the player is hidden, so the lost-time wait starts with
    // this value.
    enemy().lostTime = c.lostTime;
    reachTheHidePlace();
    // 2 is the strike that ends a chest catch, 4 the bed catch. The restart comes after either one
    // is complete.
    ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 2 || enemy().catchPlayerState == 4; }, 4));
    // What the house's respawn does around the restart: the player out, at the far corner.
    player().hidePlace = nullptr;
    placePlayer(12, -12);
    lonely();
    enemy().RestartEnemyStats();
    EXPECT_FALSE(enemy().chasePlayer) << "the catch ended the chase";
    EXPECT_FALSE(enemy().searchPlayer);
    h.step();
    ASSERT_GE(enemy().wpID, 1) << "a patrol pick in the first frame";
    const Vec3 target = h.entity("WP" + std::to_string(enemy().wpID)).transform().position();
    const float before = glm::length(dorka().position() - target);
    h.stepSeconds(0.5);
    // Half a second at speed 4 covers up to 2 units, so closing in by more than 1 shows a real
    // walk toward the way point. A chase left over from before would lead her to the far corner
    // instead.
    EXPECT_LT(glm::length(dorka().position() - target), before - 1) << "she walks to her way point, not to the player";
}

INSTANTIATE_TEST_SUITE_P(
    Places, HidePlaceRestart,
    ::testing::Values(HidePlaceRestartCase{"BedLostTimeOver", "Bed", {-6, 0, 6}, 0.1f},
                      HidePlaceRestartCase{"BedLostTimeRunning", "Bed", {-6, 0, 6}, 10},
                      HidePlaceRestartCase{"ChestLostTimeRunning", "Chest", {6, 0, 6}, 10}),
    [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ restart, doors, noises, events

TEST_F(EnemyTest, RestartAfterAStrikeFreesHerAndKeepsWhatSheKnows) {
    load();
    idle();
    placePlayer(0, 1.1f, 180);
    player().canBeCatchen = true;
    ASSERT_TRUE(stepUntil([&] { return enemy().catchPlayerState == 2; }, 3));
    // Values set by hand that the catch would not leave behind, so that finding the first two
    // again proves the restart keeps them. The look-at is switched on because a strike in the open
    // leaves it off.
    enemy().counter = 7;
    enemy().lastSawPoint = {3, 0, 3};
    h.component<IKControl>("Dorka").ikActive = true;
    enemy().RestartEnemyStats();
    EXPECT_EQ(enemy().catchPlayerState, 0);
    EXPECT_TRUE(agent().enabled());
    EXPECT_FALSE(h.component<IKControl>("Dorka").ikActive);
    EXPECT_EQ(enemy().runningRoutines(), 0u);
    // The player still stands in front of her, so sight and chase both survive, unlike a restart
    // while the player is out of sight.
    EXPECT_TRUE(enemy().seePlayer);
    EXPECT_TRUE(enemy().chasePlayer);
    EXPECT_EQ(enemy().counter, 7);
    EXPECT_EQ(enemy().lastSawPoint, Vec3(3, 0, 3));
}

TEST_F(EnemyTest, DoorCheckOpensAClosedDoorInFrontOfHerHead) {
    struct Case {
        const char* what;
        float distance;  // from the head to the door's face
        const char* layer;
        int state, locksCount;
        bool locked;
        int stateAfter;
        bool lockedAfter;
    };
    // State 0 is closed and 1 open. A plain lock does not stop her, while a locksCount above 0
    // does. Every row changes one thing from the first, and the ray's length lies somewhere
    // between 0.7 and 1.2.
    const Case cases[] = {
        {"closed", 0.7f, "Doors", 0, 0, false, 1, false},
        {"locked: unlocked first", 0.7f, "Doors", 0, 0, true, 1, false},
        {"held by locks", 0.7f, "Doors", 0, 1, false, 0, false},
        {"already open", 0.7f, "Doors", 1, 0, false, 1, false},
        {"beyond the ray", 1.2f, "Doors", 0, 0, true, 0, true},
        {"not on the doors layer", 0.7f, "Walls", 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ray meets the DoorSiders box, which leads to the door through genDoor; the door
        // entity has no collider of its own. The box is 0.1 deep, so centring it at distance +
        // 0.05 puts its near face at the stated distance.
        load({entity("Door", {0, 1, 0}, json::array({{{"type", "Door"}, {"state", c.state}, {"locked", c.locked}, {"locksCount", c.locksCount}}}),
                      {{"id", "door"}}),
              entity("DoorSide", {0, 1, c.distance + 0.05f},
                     json::array({box({1, 2, 0.1f}), {{"type", "DoorSiders"}, {"genDoor", "door"}}}), {{"layer", c.layer}})});
        idle();
        h.step(2);
        const Door& door = h.component<Door>("Door");
        EXPECT_EQ(door.state, c.stateAfter);
        EXPECT_EQ(door.locked, c.lockedAfter);
    }
}

TEST_F(EnemyTest, AHardCollisionMakesANoiseThatCallsHer) {
    struct Case {
        float dropHeight;
        bool noise;
    };
    // The half-unit crate rests with its centre at 0.25, so dropHeight is the gap beneath it.
    // Under gravity of 9.81, a drop of 2 lands at about 6.3 units a second and one of 0.06 at
    // about 1.1.
    for (const Case c : {Case{2.0f, true}, Case{0.06f, false}}) {
        SCOPED_TRACE(c.dropHeight);
        seen.clear();
        load({entity("Crate", {5, 0.25f + c.dropHeight, -5},
                     json::array({box({0.5f, 0.5f, 0.5f}), {{"type", "RigidBody"}, {"mass", 1}},
                                  {{"type", "CollideEvent"}, {"collideSound", "Thud"}}, {{"type", "EnemyCall"}}}))});
        idle();
        EXPECT_EQ(h.component<EnemyCall>("Crate").enemy.get(), &enemy());
        float fastest = 0;
        for (int i = 0; i < 100 && countSeen("sound: \"Thud\" at") == 0; ++i) {
            // Read before the step, because the landing takes the speed away within the step that
            // plays the sound.
            fastest = std::max(fastest, std::abs(h.component<engine::RigidBody>("Crate").velocity().y));
            h.step();
        }
        // Guards the case itself: if gravity or the drop changed, the test would fail here rather
        // than pass for the wrong reason.
        ASSERT_EQ(fastest > 2.0f, c.noise) << "the drop gives the speed the case is about";
        EXPECT_EQ(countSeen("sound: \"Thud\" at"), c.noise ? 1 : 0);
        if (c.noise) {
            const Vec3 crate = h.entity("Crate").transform().position();
            EXPECT_NEAR(enemy().lastSawPoint.x, crate.x, 0.05f) << "she is called to where it landed";
            EXPECT_NEAR(enemy().lastSawPoint.z, crate.z, 0.05f);
            EXPECT_NEAR(enemy().lastSawPoint.y, 0, 0.2f);
            EXPECT_EQ(enemy().searchState, 0);
        } else {
            EXPECT_EQ(enemy().lastSawPoint, Vec3(0));
        }
    }
}

TEST_F(EnemyTest, EnemyCallFindsTheChaserEvenWhenSheIsSwitchedOff) {
    load({entity("Bell", {3, 0.5f, 3}, json::array({{{"type", "EnemyCall"}}}))},
         [](json& entities) {
             // Switched off in the scene data, before anything is created, so the bell has to find
             // a chaser that was never active.
             for (json& e : entities)
                 if (e["name"] == "Dorka") e["active"] = false;
         });
    EXPECT_EQ(h.component<EnemyCall>("Bell").enemy.get(), h.entity("Dorka").component<Enemy>());
    h.component<EnemyCall>("Bell").CallEnemy();
    // CallEnemy() without a point passes on the bell's own place, whose x is 3. She takes the call
    // even while inactive.
    EXPECT_NEAR(h.entity("Dorka").component<Enemy>()->lastSawPoint.x, 3, 0.05f);
}

TEST_F(EnemyTest, OnlyAnOutsideTriggerMakesHerLaugh) {
    load({entity("Exit", {0, 1, -8}, json::array({box({2, 2, 2}, {{"isTrigger", true}})}), {{"tag", "Outside"}}),
          entity("Zone", {6, 1, -8}, json::array({box({2, 2, 2}, {{"isTrigger", true}})}))});
    idle();
    h.step();
    placeDorka(6, -8);
    // Three frames inside the untagged zone give its trigger time to report her, so the missing
    // log line is not a matter of timing.
    h.step(3);
    EXPECT_FALSE(h.log().contains("Ahhhahahahahahaha"));
    placeDorka(0, -8);
    h.step(3);
    // She stays in the trigger for three frames and the line still appears once: entering counts,
    // staying does not.
    EXPECT_EQ(h.log().count("Ahhhahahahahahaha"), 1u);
}

TEST_F(EnemyTest, FootstepsNeverPlayTheFirstClipAndTheStrikeSoundPlaysAtHer) {
    load();
    idle();
    // Forty draws are enough to meet both allowed clips. If the two are equally likely, the chance
    // of missing one is about two in a million million.
    for (int i = 0; i < 40; ++i) enemy().FootStepPlay();
    EXPECT_EQ(countSeen("plays \"Step0\""), 0);
    EXPECT_GT(countSeen("plays \"Step1\" once"), 0);
    EXPECT_GT(countSeen("plays \"Step2\" once"), 0);
    enemy().PlayAnimationSound();
    EXPECT_EQ(countSeen("sound: \"Hit\" at"), 1);

    // With a single clip nothing is left after the first is excluded. Both calls stay silent and
    // the log names the problem once, not at every step she takes.
    enemy().footSteps.resize(1);
    seen.clear();
    enemy().FootStepPlay();
    enemy().FootStepPlay();
    EXPECT_EQ(countSeen("plays"), 0);
    EXPECT_EQ(h.log().count("needs at least 2 footStep clips"), 1u);
}

TEST_F(EnemyTest, MagnitudeFollowsTheAgentAndADisabledAgentTakesNoDestination) {
    load();
    h.stepSeconds(1);
    ASSERT_TRUE(agent().enabled());
    EXPECT_GT(enemy().magnit, 1);
    EXPECT_FLOAT_EQ(animator().getFloat("Magnitude"), enemy().magnit) << "the agent's speed when her frame ran";
    idle();
    agent().setEnabled(false);
    // Set by hand as a marker: EnemySetDestination() clears Patrol when it accepts a point, so a
    // flag that is still set shows that the call did nothing while the agent was off.
    animator().setBool("Patrol", true);
    enemy().EnemySetDestination({-5, 0, -5});
    EXPECT_TRUE(animator().getBool("Patrol"));
    h.step();
    // A disabled agent counts as standing still, so the animator falls back to Idle instead of
    // walking on the spot.
    EXPECT_FLOAT_EQ(animator().getFloat("Magnitude"), 0);
    agent().setEnabled(true);
    enemy().EnemySetDestination({-5, 0, -5});
    EXPECT_FALSE(animator().getBool("Patrol"));
    EXPECT_LT(glm::length(agent().destination() - Vec3(-5, 0, -5)), 0.1f);
}

}  // namespace
