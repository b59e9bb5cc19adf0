// Darts and balls on the board, the hoop, and the toy gun's bullets, with real
// physics on small scenes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "missions/board_throwable.h"
#include "missions/gun_script.h"
#include "missions/toy_bullet.h"
#include "physics/box_collider.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"
#include "presentation/audio_source.h"
#include "presentation/particle_system.h"
#include "presentation/presentation_system.h"
#include "runner/game_types.h"
#include "testing/harness.h"

namespace {

using engine::Entity;
using engine::RigidBody;
using engine::Vec3;

// Loads small JSON scenes into a world with physics, presentation and the game types installed,
// then throws, shoots and steps 60 frames per simulated second to see what the mission components
// do. A scene builder splices a component type or targets into the JSON, load puts it in the
// world, and a velocity set on a body or a call to Fire starts the action. Frames then run until
// the hit shows, and the checks read cash, effects, bodies, the log and the copies made at run
// time. Later waits count from the hit, so the order of steps within a test matters.
constexpr double kFrame = 1.0 / 60.0;

// The installs run in the constructor, before a test can load a scene whose text names component
// types such as RigidBody or Dart.
class Throwing : public ::testing::Test {
protected:
    Throwing() : h({.sceneFolder = DORKA_SCENE_DIR, .frameDelta = kFrame}) {
        engine::installPhysics(h.world());
        engine::installPresentation(h.world(), engine::PresentationOptions::forSceneFolder(DORKA_SCENE_DIR));
        runner::installGameTypes(h.world());
    }

    void load(const std::string& scene) {
        h.load(scene);
        h.step();
    }

    engine::SettingsStore& settings() { return h.world().settings(); }
    int cash() { return settings().getInt("Cash", 0); }

    // Steps frame by frame until `done` holds; false after `seconds` without it.
    bool stepUntil(const std::function<bool()>& done, double seconds = 3) {
        // The limit counts simulated frames, not wall-clock time: 3 s at 1/60 s is 180 frames. The
        // condition is checked before the step, so nothing moves when it already holds.
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            if (done()) return true;
            h.step();
        }
        return done();
    }

    // Live roots of the active scene with this name: the copies made at run time.
    std::vector<Entity*> roots(const std::string& name) {
        std::vector<Entity*> found;
        // An entity waiting to be destroyed can still be among the roots, so it is left out. The
        // scene keeps ownership: do not use the pointers after the entity is gone, and hold an
        // engine::Ref across a wait that may remove it.
        for (const auto& root : h.world().activeScene()->roots())
            if (root->name() == name && !root->destroyRequested()) found.push_back(root.get());
        return found;
    }

    engine::testing::Harness h;
};

// ------------------------------------------------------------------ board

// A board trigger with a looping hit effect as its first child, and a
// throwable of the given type 1.5 m in front of it.
std::string boardScene(const std::string& throwable) {
    return R"({"entities": [
      {"name": "Board", "tag": "DartBoard", "position": [0, 1, 5],
       "components": [{"type": "BoxCollider", "size": [2, 2, 1], "isTrigger": true}],
       "children": [{"name": "HitEffect", "components": [{"type": "ParticleSystem", "loop": true}]}]},
      {"name": "Throwable", "position": [0, 1, 3],
       "components": [{"type": "RigidBody", "mass": 0.2}, {"type": "SphereCollider", "radius": 0.05},
                      {"type": ")" + throwable + R"("}]}
    ]})";
}

class BoardScore : public Throwing, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { load(boardScene(GetParam())); }

    Entity& throwable() { return h.entity("Throwable"); }
    RigidBody& body() { return *throwable().component<RigidBody>(); }
    const BoardThrowable& logic() { return *throwable().component<BoardThrowable>(); }
    const engine::ParticleSystem& effect() { return h.component<engine::ParticleSystem>("Board/HitEffect"); }

    // Sets position and velocity together, so a fall or drift from an earlier wait does not carry
    // over. From z 3 at 10 m/s the 0.05 m sphere touches the board's face at 4.5 after 1.45 m,
    // about 0.15 s; gravity pulls it some 0.1 m down on the way, well inside the 2 m high board.
    void throwFrom(const Vec3& position) {
        throwable().transform().setPosition(position);
        body().setVelocity({0, 0, 10});
    }
    bool scoredBefore(double seconds) {
        return stepUntil([this] { return logic().triggered(); }, seconds);
    }
};

// Timeline counted from the scoring frame: at 1.9 s the body is still held, at 2.1 s it is
// released but triggered stays true, at 2.6 s it has fallen, and at 3.2 s it is armed again. The
// second throw then adds 20 to the first 20.
TEST_P(BoardScore, SticksPaysOnceDropsAfterTwoSecondsAndScoresAgainASecondLater) {
    ASSERT_FALSE(settings().has("Cash"));
    h.stepSeconds(0.5);  // the effect has been playing for a while
    throwFrom({0, 1, 3});
    ASSERT_TRUE(scoredBefore(1));

    EXPECT_TRUE(body().isKinematic());
    EXPECT_EQ(cash(), 20);
    EXPECT_LT(effect().time(), 0.05f) << "the board's first child plays again from its start";
    const Vec3 stuckAt = throwable().transform().position();
    EXPECT_GT(stuckAt.z, 4.4f);

    h.stepSeconds(1.9);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_NEAR(glm::length(throwable().transform().position() - stuckAt), 0, 1e-4);
    EXPECT_EQ(cash(), 20);

    h.stepSeconds(0.2);
    EXPECT_FALSE(body().isKinematic());
    // Released is not re-armed: triggered outlasts the hold by a second, which keeps a dart
    // falling through the board's trigger from paying again.
    EXPECT_TRUE(logic().triggered());
    h.stepSeconds(0.5);
    EXPECT_LT(throwable().transform().position().y, stuckAt.y - 0.1f) << "it drops";

    h.stepSeconds(0.6);
    EXPECT_FALSE(logic().triggered());
    body().setUseGravity(false);
    throwFrom({0, 1, 3});
    ASSERT_TRUE(scoredBefore(1));
    EXPECT_EQ(cash(), 40);
}

TEST_P(BoardScore, EntriesWhileStuckOrDroppingChangeNothing) {
    throwFrom({0, 1, 3});
    ASSERT_TRUE(scoredBefore(1));
    ASSERT_EQ(cash(), 20);

    // Stuck: carried out of the board and back in.
    throwable().transform().setPosition({0, 1, 2});
    h.step(10);
    throwable().transform().setPosition({0, 1, 5});
    h.step(10);
    EXPECT_EQ(cash(), 20);
    // Twenty frames, 0.33 s, have passed since the hit. A replay on coming back in would have left
    // at most ten frames, 0.17 s, so 0.25 tells the two apart.
    EXPECT_GT(effect().time(), 0.25f) << "no replay";

    // Dropping: thrown in again before it re-arms.
    h.stepSeconds(1.8);
    // 0.33 s plus 1.8 s is 2.13 s after the hit, past the 2 s hold. The new throw arrives about
    // 0.15 s later and the wait ends at 2.43 s, short of re-arming at 3 s.
    ASSERT_FALSE(body().isKinematic());
    body().setUseGravity(false);
    throwFrom({0, 1, 3});
    h.stepSeconds(0.3);
    EXPECT_EQ(cash(), 20);
    EXPECT_FALSE(body().isKinematic());
}

// Starts 10 below the 32-bit limit, where a plain addition of 20 would overflow: 2147483637 + 20
// is past 2147483647. The balance is cut off at the limit, so 10 of the 20 arrive.
TEST_P(BoardScore, AScoreOnABalanceNearTheLimitStopsAtTheLimit) {
    settings().setInt("Cash", std::numeric_limits<std::int32_t>::max() - 10);
    throwFrom({0, 1, 3});
    ASSERT_TRUE(scoredBefore(1));
    EXPECT_EQ(cash(), std::numeric_limits<std::int32_t>::max());
}

// Gravity is turned off first so that seeing it on can be put down to the hit. The wall at z 4
// stands before the board and has no DartBoard tag, so touching it does not score.
TEST_P(BoardScore, ACollisionSwitchesGravityOn) {
    body().setUseGravity(false);
    Entity& wall = h.world().createEntity("Wall");
    wall.transform().setPosition({0, 1, 4});
    wall.addComponent<engine::BoxCollider>();
    throwFrom({0, 1, 3});
    ASSERT_TRUE(stepUntil([this] { return body().usesGravity(); }, 1));
    EXPECT_FALSE(logic().triggered());
}

INSTANTIATE_TEST_SUITE_P(DartAndBall, BoardScore, ::testing::Values("Dart", "SmallBall"));

TEST_F(Throwing, AThrowableWithoutItsOwnRigidBodyStopsAfterMarkingItselfScored) {
    // The dart rides on its parent's body: it reaches the board, but has no
    // rigid body of its own to stick with.
    load(R"({"entities": [
      {"name": "Board", "tag": "DartBoard", "position": [0, 1, 5],
       "components": [{"type": "BoxCollider", "size": [2, 2, 1], "isTrigger": true}],
       "children": [{"name": "HitEffect", "components": [{"type": "ParticleSystem"}]}]},
      {"name": "Carrier", "position": [0, 1, 3], "components": [{"type": "RigidBody", "useGravity": false}],
       "children": [{"name": "Dart", "components": [{"type": "SphereCollider", "radius": 0.05}, {"type": "Dart"}]}]}
    ]})");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "Carrier/Dart (Dart): needs a RigidBody"));
    // Lets the effect run past 0.2 s before the throw, so that the later check can tell an effect
    // that ran on from one that was restarted.
    h.stepSeconds(0.3);
    h.component<RigidBody>("Carrier").setVelocity({0, 0, 10});
    const auto& dart = h.component<BoardThrowable>("Carrier/Dart");
    ASSERT_TRUE(stepUntil([&] { return dart.triggered(); }, 1));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "scored on 'Board' without a RigidBody"));
    EXPECT_FALSE(settings().has("Cash"));
    EXPECT_GT(h.component<engine::ParticleSystem>("Board/HitEffect").time(), 0.2f) << "no replay";
    h.stepSeconds(4);
    EXPECT_TRUE(dart.triggered()) << "nothing re-arms it";
    EXPECT_FALSE(h.component<RigidBody>("Carrier").isKinematic());
}

// ------------------------------------------------------------------ hoop

TEST_F(Throwing, ABallThroughTheHoopLightsItWhileInsideAndLeavesTheConfettiOn) {
    // The three balls fly at heights 0.3 m apart with a radius of 0.1, so they do not touch one
    // another. Each passes BareHoop first, whose light is null and whose confetti is unset, so a
    // hoop with missing references must let the ball through to the full one at z 5.
    load(R"({"entities": [
      {"name": "BareHoop", "position": [0, 1, 2.5],
       "components": [{"type": "BoxCollider", "size": [1, 1, 0.4], "isTrigger": true},
                      {"type": "BasketballHoop", "hoops": [null]}]},
      {"name": "Hoop", "position": [0, 1, 5],
       "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
                      {"type": "BasketballHoop", "hoops": ["Light1", "Light2"], "confetti": "Confetti"}]},
      {"name": "Light1", "active": false}, {"name": "Light2", "active": false},
      {"name": "Confetti", "active": false, "components": [{"type": "ParticleSystem", "loop": true}]},
      {"name": "Ball", "tag": "Interact", "position": [0, 1, 0],
       "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]},
      {"name": "Ball2", "tag": "Interact", "position": [0, 1.3, 0],
       "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]},
      {"name": "Other", "position": [0, 0.7, 0],
       "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]}
    ]})");
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "field 'hoops[0]' is not set"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "field 'confetti' is not set"));
    Entity& light1 = h.entity("Light1");
    Entity& light2 = h.entity("Light2");
    Entity& confetti = h.entity("Confetti");
    // At 5 m/s a ball meets the second hoop at z 4.4 after 0.88 s and has left it at 5.6 after
    // 1.12 s, well within stepUntil's default of 3 s.
    const auto throwBall = [&](const char* name) { h.component<RigidBody>(name).setVelocity({0, 0, 5}); };

    throwBall("Other");
    h.stepSeconds(2);
    EXPECT_FALSE(light1.activeSelf());
    EXPECT_FALSE(confetti.activeSelf()) << "only colliders tagged Interact count";

    throwBall("Ball");
    ASSERT_TRUE(stepUntil([&] { return light1.activeSelf(); }));
    EXPECT_TRUE(light2.activeSelf());
    EXPECT_TRUE(confetti.activeSelf());
    ASSERT_TRUE(stepUntil([&] { return !light1.activeSelf(); }));
    EXPECT_FALSE(light2.activeSelf());
    EXPECT_TRUE(confetti.activeSelf());

    h.stepSeconds(0.5);
    const float confettiTime = h.component<engine::ParticleSystem>("Confetti").time();
    throwBall("Ball2");
    ASSERT_TRUE(stepUntil([&] { return light1.activeSelf(); }));
    EXPECT_GT(h.component<engine::ParticleSystem>("Confetti").time(), confettiTime) << "it does not restart";
}

// ------------------------------------------------------------------ gun

// A gun whose muzzle looks along +z, bullet templates kept under a switched-off
// holder, and the given targets.
std::string gunScene(float bulletForce, const std::string& bullet, const std::string& targets) {
    // Bullet, Plain and Pop sit under the inactive Templates entity and are not roots themselves,
    // so roots("Bullet") and roots("Pop") find the copies alone. The comma before targets is added
    // when there are some, as JSON allows no trailing comma.
    return R"({"entities": [
      {"name": "Templates", "active": false, "children": [
        {"name": "Bullet", "components": [{"type": "RigidBody", "mass": 0.1, "useGravity": false},
                                         {"type": "SphereCollider", "radius": 0.05, "bounciness": 0.5},
                                         {"type": "ToyBullet", "Particle": "Pop"}]},
        {"name": "Plain", "components": [{"type": "SphereCollider", "radius": 0.05},
                                        {"type": "ToyBullet", "Particle": "Pop"}]},
        {"name": "Pop", "components": [{"type": "ParticleSystem", "loop": false, "duration": 1}]}]},
      {"name": "Gun", "components": [{"type": "GunScript", "bullet": ")" + bullet + R"(", "bulletForce": )" +
           std::to_string(bulletForce) + R"(, "bulletPos": "Muzzle", "audio": "Gun"},
                                     {"type": "AudioSource", "clip": "BedCreak", "playOnEnable": false}],
       "children": [{"name": "Muzzle", "position": [0, 1, 0]}]})" +
           (targets.empty() ? "" : ",\n" + targets) + R"(
    ]})";
}

// Balloon is straight ahead of the muzzle, its surface at z 3.7. Balloon2 and Wall stand aside,
// out of the path of a straight shot, for tests that turn the bullet or the muzzle.
constexpr const char* kBalloons = R"(
      {"name": "Balloon", "tag": "ballon", "position": [0, 1, 4], "components": [{"type": "SphereCollider", "radius": 0.3}]},
      {"name": "Balloon2", "tag": "ballon", "position": [3, 1, 3], "components": [{"type": "SphereCollider", "radius": 0.3}]},
      {"name": "Wall", "position": [-3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 2, 2]}]})";

TEST_F(Throwing, AShotCopiesTheBulletAtTheMuzzleAndPlaysTheSoundFromItsStart) {
    load(gunScene(0, "Bullet", ""));
    auto& gun = h.component<GunScript>("Gun");
    auto& sound = h.component<engine::AudioSource>("Gun");
    gun.Fire();
    ASSERT_EQ(roots("Bullet").size(), 1u);
    EXPECT_TRUE(sound.clipPlaying());
    h.stepSeconds(0.3);
    Entity& shot = *roots("Bullet")[0];
    EXPECT_TRUE(shot.activeInHierarchy());
    EXPECT_NEAR(glm::length(shot.transform().position() - Vec3(0, 1, 0)), 0, 1e-4) << "a force of 0 gives no impulse";
    EXPECT_NEAR(glm::length(shot.component<RigidBody>()->velocity()), 0, 1e-5);

    ASSERT_GT(sound.time(), 0.1f);
    gun.Fire();
    EXPECT_EQ(roots("Bullet").size(), 2u) << "no rate limit";
    EXPECT_LT(sound.time(), 1e-4f);
}

// Compares with muzzle.forward() rather than a fixed axis, so the rotation's sign convention does
// not matter. The velocity is read before a step, which shows that Fire applies the impulse at
// once.
TEST_F(Throwing, AShotPushesTheBulletAlongTheMuzzle) {
    load(gunScene(1, "Bullet", ""));
    engine::Transform& muzzle = h.entity("Gun/Muzzle").transform();
    muzzle.setEulerAngles({0, 90, 0});
    h.component<GunScript>("Gun").Fire();
    const Vec3 velocity = roots("Bullet")[0]->component<RigidBody>()->velocity();
    EXPECT_NEAR(glm::length(velocity - muzzle.forward() * 10.0f), 0, 1e-3) << "impulse 1 on a mass of 0.1";
    h.stepSeconds(0.5);
    EXPECT_NEAR(glm::length(roots("Bullet")[0]->transform().position() - (muzzle.position() + muzzle.forward() * 5.0f)), 0, 0.1);
}

TEST_F(Throwing, ABulletTemplateWithoutARigidBodyStillSpawnsAndSounds) {
    load(gunScene(5, "Plain", ""));
    h.log().clear();
    h.component<GunScript>("Gun").Fire();
    ASSERT_EQ(roots("Plain").size(), 1u);
    EXPECT_NEAR(glm::length(roots("Plain")[0]->transform().position() - Vec3(0, 1, 0)), 0, 1e-5);
    EXPECT_TRUE(h.component<engine::AudioSource>("Gun").clipPlaying());
    EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, ""));
}

TEST_F(Throwing, ABulletPopsOneBalloonShowsTheEffectAndIsGoneThreeSecondsLater) {
    load(gunScene(1, "Bullet", kBalloons));
    h.component<GunScript>("Gun").Fire();
    Entity& shot = *roots("Bullet")[0];
    // shot is a plain reference and dangles once the bullet is removed; the Ref turns false
    // instead and can be tested afterwards.
    const engine::Ref<Entity> bullet(shot);
    ASSERT_TRUE(stepUntil([&] { return !h.entity("Balloon").activeSelf(); }, 1));
    const auto& logic = *shot.component<ToyBullet>();
    EXPECT_TRUE(logic.isCollided);
    ASSERT_EQ(roots("Pop").size(), 1u);
    EXPECT_NEAR(glm::length(roots("Pop")[0]->transform().position() - shot.transform().position()), 0, 0.05);
    EXPECT_TRUE(roots("Pop")[0]->component<engine::ParticleSystem>()->isPlaying());

    // Scored once: a second balloon stays.
    shot.component<RigidBody>()->setVelocity(glm::normalize(h.entity("Balloon2").transform().position() -
                                                            shot.transform().position()) * 10.0f);
    h.stepSeconds(1);
    EXPECT_TRUE(h.entity("Balloon2").activeSelf());
    EXPECT_EQ(roots("Pop").size(), 1u);

    // 1 s and 1.8 s make 2.8 s since the hit, and 0.3 s more make 3.1 s. The wait runs from the
    // hit, not the shot: the flight of some 0.37 s before it would otherwise put the first check
    // at about 3.2 s, with the bullet already gone.
    h.stepSeconds(1.8);
    EXPECT_TRUE(bullet);
    h.stepSeconds(0.3);
    EXPECT_FALSE(bullet);
}

TEST_F(Throwing, ABulletThatFirstHitsAWallStillPopsABalloon) {
    load(gunScene(1, "Bullet", kBalloons));
    h.entity("Gun/Muzzle").transform().setEulerAngles({0, -90, 0});  // toward the wall
    h.component<GunScript>("Gun").Fire();
    Entity& shot = *roots("Bullet")[0];
    RigidBody& body = *shot.component<RigidBody>();
    // The bullet leaves at -10 m/s along x, so a velocity above -1 means that the wall has stopped
    // it or thrown it back. isCollided must stay false here, since a bullet with it set pops no
    // further balloon.
    ASSERT_TRUE(stepUntil([&] { return body.velocity().x > -1; }, 1)) << "it is stopped by the wall";
    EXPECT_FALSE(shot.component<ToyBullet>()->isCollided);
    EXPECT_TRUE(roots("Pop").empty());

    body.setVelocity(glm::normalize(h.entity("Balloon").transform().position() - shot.transform().position()) * 10.0f);
    EXPECT_TRUE(stepUntil([&] { return !h.entity("Balloon").activeSelf(); }, 1));
    EXPECT_EQ(roots("Pop").size(), 1u);
}

struct BottleCase {
    const char* what;
    const char* bottleBody;   // extra components of the bottle
    float maxHitFrameSpeed;   // what the bullet's own push may give in the frame of the hit
    float maxHitFrameShift;
};
void PrintTo(const BottleCase& bottleCase, std::ostream* out) { *out << bottleCase.what; }

class BottleKnock : public Throwing, public ::testing::WithParamInterface<BottleCase> {};

// The hit marks the bullet and makes sure the bottle has a rigid body; the blow itself comes one
// frame later. The test therefore stops at the frame where isCollided turns true, checks that the
// bottle has hardly moved, and then steps exactly once more.
TEST_P(BottleKnock, MovesInTheFrameAfterTheHitNeverTheSameFrame) {
    const std::string bottle = std::string(R"(
      {"name": "Bottle", "tag": "bottles", "position": [0, 1, 4],
       "components": [{"type": "BoxCollider", "size": [0.3, 0.6, 0.3]})") + GetParam().bottleBody + "]}";
    load(gunScene(1, "Bullet", bottle));
    Entity& target = h.entity("Bottle");
    const Vec3 start = target.transform().position();
    h.component<GunScript>("Gun").Fire();
    Entity& shot = *roots("Bullet")[0];
    ASSERT_TRUE(stepUntil([&] { return shot.component<ToyBullet>()->isCollided; }, 1));

    // The frame of the hit.
    ASSERT_EQ(target.components<RigidBody>().size(), 1u) << "one rigid body, given or kept";
    // Fetched after the hit, because in the first case the bottle has no body before it.
    RigidBody& body = *target.component<RigidBody>();
    EXPECT_LE(glm::length(target.transform().position() - start), GetParam().maxHitFrameShift);
    EXPECT_LE(glm::length(body.velocity()), GetParam().maxHitFrameSpeed);
    EXPECT_EQ(roots("Pop").size(), 1u);

    // The next frame: blown away from the bullet, and lifted.
    h.step();
    const Vec3 velocity = body.velocity();
    // More than the bullet's own push could give the 2 kg bottle, so this speed comes from the
    // separate blow.
    EXPECT_GT(glm::length(velocity), 3) << GetParam().what;
    EXPECT_GT(velocity.z, 0);
    EXPECT_GT(velocity.y, 0);

    const engine::Ref<Entity> bullet(shot);
    h.stepSeconds(3.1);
    EXPECT_FALSE(bullet);
}

// Without a body nothing may move, hence 1e-4. With one, the bullet of 0.1 kg at 10 m/s can give a
// 2 kg bottle at most 2 * 0.1 * 10 / 2.1 = 0.95 m/s, under 1.2, and in one frame 0.016 m, under
// 0.05. The lambda makes short test names because GoogleTest accepts letters, digits and
// underscores there, not the spaces in what.
INSTANTIATE_TEST_SUITE_P(Bottles, BottleKnock,
                         ::testing::Values(BottleCase{"a bottle without a rigid body gets one", "", 1e-4f, 1e-4f},
                                           BottleCase{"a bottle with a rigid body keeps it",
                                                      R"(, {"type": "RigidBody", "mass": 2, "useGravity": false})", 1.2f,
                                                      0.05f}),
                         [](const auto& param) { return std::string(param.param.bottleBody[0] ? "WithBody" : "WithoutBody"); });

// ------------------------------------------------------------------ missing references

TEST_F(Throwing, MissingReferencesAreReportedAtCreationAndSkipped) {
    load(R"({"entities": [
      {"name": "Gun", "components": [{"type": "GunScript"}]},
      {"name": "Bullet", "components": [{"type": "ToyBullet"}]},
      {"name": "Hoop", "components": [{"type": "BasketballHoop"}]}
    ]})");
    for (const char* message : {"Gun (GunScript): field 'bullet' is not set", "Gun (GunScript): field 'bulletPos' is not set",
                                "Gun (GunScript): field 'audio' is not set", "Bullet (ToyBullet): field 'Particle' is not set",
                                "Hoop (BasketballHoop): field 'hoops' is empty", "Hoop (BasketballHoop): field 'confetti' is not set"})
        EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, message)) << message;
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "scene 'Test'"));
    // With nothing set, Fire must return without a crash and without adding a root, so the count
    // stays at the three scene entities.
    h.component<GunScript>("Gun").Fire();
    EXPECT_EQ(h.world().activeScene()->roots().size(), 3u);
}

TEST_F(Throwing, ABulletWithoutItsParticleStillPops) {
    load(R"({"entities": [
      {"name": "Bullet", "position": [0, 1, 0], "components": [{"type": "RigidBody", "useGravity": false},
        {"type": "SphereCollider", "radius": 0.05}, {"type": "ToyBullet"}]},
      {"name": "Balloon", "tag": "ballon", "position": [0, 1, 2], "components": [{"type": "SphereCollider", "radius": 0.3}]}
    ]})");
    h.component<RigidBody>("Bullet").setVelocity({0, 0, 10});
    EXPECT_TRUE(stepUntil([&] { return !h.entity("Balloon").activeSelf(); }, 1));
    const engine::Ref<Entity> bullet(h.entity("Bullet"));
    h.stepSeconds(3.1);
    EXPECT_FALSE(bullet);
}

}  // namespace
