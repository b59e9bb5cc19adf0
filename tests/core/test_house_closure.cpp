// The closed house with real physics on the scene file: the ceiling and the
// lintels keep thrown and blown objects inside, the ceiling stays off the
// navigation mesh while every room still reaches the front door, and what
// still falls out of the world (ReturnWhenLost) comes back where it started.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/return_when_lost.h"
#include "engine/math.h"
#include "house_fixture.h"
#include "physics/navigation_path.h"
#include "physics/rigid_body.h"

namespace {

constexpr const char* kKey1 = "House/Rooms/PlayerRoom/Dresser/Drawer/Key1";
constexpr float kCeilingUnderside = 3.0f;

// The player's room: between the west wall, the kitchen wall, the hall and the north wall.
std::string text(const engine::Vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

bool inPlayerRoom(const engine::Vec3& p) { return p.x > -12 && p.x < -4 && p.z > 2 && p.z < 8 && p.y > 0 && p.y < kCeilingUnderside; }

class HouseClosure : public house_test::HouseTest {
protected:
    engine::RigidBody& body(engine::Entity& e) { return *e.component<engine::RigidBody>(); }

    // Steps `seconds` and returns the highest world height `e` reached meanwhile.
    float highestOver(engine::Entity& e, double seconds) {
        float highest = e.transform().position().y;
        for (double t = 0; t < seconds; t += house_test::kFrame) {
            h().step();
            highest = std::max(highest, e.transform().position().y);
        }
        return highest;
    }

    // A free moving body where `e` is now: no parent, not kinematic.
    engine::RigidBody& setFree(engine::Entity& e) {
        e.setParent(nullptr, true);
        engine::RigidBody* b = e.component<engine::RigidBody>();
        if (!b) b = e.addComponent<engine::RigidBody>();
        b->setKinematic(false);
        return *b;
    }
};

// The player takes the first key and throws it while looking steeply up
// toward the north wall, 2.5 m away: the throw carries it over the top of the
// 3 m wall unless the ceiling stops it.
TEST_F(HouseClosure, AKeyThrownUpInThePlayersRoomComesBackDownInsideIt) {
    startQuiet();
    engine::Entity& key = entity(kKey1);
    auto& inventory = h().component<Inventory>("Player");
    inventory.AddItem(1, key);
    ASSERT_EQ(key.parent(), &entity("Player/Camera/HandKey"));
    entity("Player/Camera").transform().setRotation(engine::fromEuler({-75, 0, 0}));
    inventory.DropItem();

    EXPECT_LT(highestOver(key, 5), kCeilingUnderside);
    EXPECT_TRUE(inPlayerRoom(key.transform().position())) << text(key.transform().position());
}

// As played (scenes/scripts/key_throw.json, input only): the player takes the
// key, looks straight up and throws it; it glances off the ceiling, lands
// behind them, and they turn round and take it from the floor.
TEST_F(HouseClosure, ThePlayedKeyThrowComesDownWithinReach) {
    std::ifstream file(std::string(DORKA_SCENE_DIR) + "/scripts/key_throw.json");
    std::ostringstream script;
    script << file.rdbuf();
    playScript(script.str());
    start();
    engine::Entity& key = entity(kKey1);
    EXPECT_LT(highestOver(key, 10), kCeilingUnderside);
    EXPECT_EQ(key.parent(), &entity("Player/Camera/HandKey")) << "taken again from " << text(key.transform().position());
    EXPECT_EQ(h().log().count("Quest Increase"), 2u);
}

// A bullet's blast at the bottle with a body lifts it by about 20 m in the open.
TEST_F(HouseClosure, ABlownBottleStaysUnderTheCeiling) {
    startQuiet();
    engine::Entity& bottle = entity("Missions/GunRange/Bottles/Bottle2");
    const engine::Vec3 hit = bottle.transform().position() + engine::Vec3(-0.05f, 0, 0);
    body(bottle).addExplosionForce(10, hit, 5, 1, engine::ForceMode::Impulse);

    EXPECT_LT(highestOver(bottle, 4), kCeilingUnderside);
    const engine::Vec3 rest = bottle.transform().position();
    EXPECT_GT(rest.y, 0);
    EXPECT_LT(std::abs(rest.x), 12);
    EXPECT_LT(std::abs(rest.z), 8);
}

// How a case loses its object.
enum class Loss { BelowTheFloor, OutOfTheFrontDoor };

struct LostCase {
    const char* what;
    const char* path;
    bool copied;  // a copy of `path` made on the floor of the gun range, not the entity itself
    Loss loss;
};
void PrintTo(const LostCase& lost, std::ostream* out) { *out << lost.what; }

class LostObject : public HouseClosure, public ::testing::WithParamInterface<LostCase> {
protected:
    engine::Entity& object() {
        engine::Entity& named = entity(GetParam().path);
        if (!GetParam().copied) return named;
        return *world().copyEntity(named, {0.4f, 0.02f, -4.0f}, engine::identityRotation());
    }
    void lose(engine::Entity& e) {
        engine::RigidBody& b = setFree(e);
        if (GetParam().loss == Loss::BelowTheFloor) {
            e.transform().setPosition(e.transform().position() + engine::Vec3(0, -30, 0));
            b.setVelocity({0, -25, 0});
            return;
        }
        e.transform().setPosition({12.4f, 1.0f, 0.5f});
        b.setVelocity({12, 3, 0});
        b.setAngularVelocity({0, 0, 20});
    }
};

// Objects lost below the floor or out through the front door come back to
// their place in the scene file (a copy: where it was made), at rest there.
TEST_P(LostObject, ComesBackToWhereItStartedAtRest) {
    startQuiet();
    engine::Entity& lost = object();
    const engine::Vec3 start = lost.transform().position();
    const engine::Quat startRotation = lost.transform().rotation();
    lose(lost);
    bool returned = false;
    for (double t = 0; t < 6 && !returned; t += house_test::kFrame) {
        h().step();
        returned = glm::length(lost.transform().position() - start) < 0.01f;
    }
    ASSERT_TRUE(returned) << "ends at " << text(lost.transform().position());
    EXPECT_GT(std::abs(glm::dot(lost.transform().rotation(), startRotation)), 0.9999f);
    EXPECT_TRUE(h().log().contains("fell out of the world and is back where it started"));

    h().stepSeconds(1);
    EXPECT_LT(glm::length(lost.transform().position() - start), 0.1f) << "rests where it started, not at its falling speed";
    EXPECT_LT(glm::length(body(lost).velocity()), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    House, LostObject,
    ::testing::Values(LostCase{"QuestKey", kKey1, false, Loss::BelowTheFloor},
                      LostCase{"Screwdriver", "House/Rooms/LivingRoom/PuzzleChest/Drawer/Screwdriver", false, Loss::BelowTheFloor},
                      LostCase{"Dart", "Missions/Darts/Dart2", false, Loss::OutOfTheFrontDoor},
                      LostCase{"SmallBall", "Missions/Ball/SmallBall", false, Loss::OutOfTheFrontDoor},
                      LostCase{"BottleWithItsBody", "Missions/GunRange/Bottles/Bottle2", false, Loss::BelowTheFloor},
                      // A hit gives a bottle without a body one; the body is found when it is needed.
                      LostCase{"BottleGivenABody", "Missions/GunRange/Bottles/Bottle1", false, Loss::OutOfTheFrontDoor},
                      LostCase{"BulletCopy", "Missions/GunRange/Templates/Bullet", true, Loss::BelowTheFloor}),
    [](const ::testing::TestParamInfo<LostCase>& named) { return std::string(named.param.what); });

TEST_F(HouseClosure, AnObjectStaysWhereItIsAboveItsLowestHeight) {
    startQuiet();
    engine::Entity& ball = entity("Missions/Ball/SmallBall");
    ball.component<ReturnWhenLost>()->lowestHeight = -50;
    setFree(ball).setVelocity({0, 0, 0});
    ball.transform().setPosition({4.4f, -40, 2.6f});
    h().step();
    EXPECT_LT(ball.transform().position().y, -40) << "still falling above -50 m";
    h().stepSeconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.06f, 0.01f);
}

// The ceiling is not walkable (its top is off the mesh), and the lintels leave
// every doorway passable: each room's way point reaches the front door.
TEST_F(HouseClosure, TheNavigationMeshKeepsOffTheCeilingAndPassesUnderTheLintels) {
    start();
    auto& navigation = h().navigation();
    for (const engine::Vec3 above : {engine::Vec3(0, 3.3f, 5), engine::Vec3(-8, 3.3f, 5), engine::Vec3(7, 3.3f, -4.5f)})
        EXPECT_FALSE(navigation.nearestPoint(above, 0.5f)) << "a walkable place on the ceiling at " << text(above);
    for (const char* wayPoint : {"WayPoints/WayPoint1_Kitchen", "WayPoints/WayPoint2_TvLounge", "WayPoints/WayPoint5_PlayerRoom",
                                 "WayPoints/WayPoint6_Laundry", "WayPoints/WayPoint7_DorkaRoom", "WayPoints/WayPoint8_LivingRoom"}) {
        SCOPED_TRACE(wayPoint);
        const engine::NavigationPath path = navigation.findPath(entity(wayPoint).transform().position(), {13.5f, 0, 0.5f});
        EXPECT_EQ(path.status, engine::PathStatus::Complete);
        for (const engine::Vec3& corner : path.corners) EXPECT_LT(corner.y, 0.5f);
    }
}

}  // namespace
