// The house played through the real engine, physics and navigation on the
// "School Env" scene file: the player is driven by scripted input (axes and
// buttons), Dorka by her own steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/door.h"
#include "core/hide_place.h"
#include "core/ik_control.h"
#include "engine/math.h"
#include "engine/settings_store.h"
#include "house_fixture.h"
#include "physics/navigation_agent.h"
#include "presentation/animator.h"
#include "presentation/clip_player.h"
#include "presentation/text.h"
#include "runner/runner.h"

namespace {

using engine::Vec3;

// One scripted input event, `at` seconds from now.
struct Cue {
    double at;
    std::string action;  // e.g. R"("axis": "Vertical", "value": 1)"
};

class HouseEndToEnd : public house_test::HouseTest {
protected:
    // The house after its first second: faded in, both respawned.
    void startHouse() {
        start();
        stepSeconds(1);
    }
    void script(const std::vector<Cue>& cues) {
        std::ostringstream text;
        text << '[';
        for (std::size_t i = 0; i < cues.size(); ++i)
            text << (i ? ", " : "") << "{\"t\": " << world().time().realTime + cues[i].at << ", " << cues[i].action << '}';
        text << ']';
        playScript(text.str());
    }
    static std::string axis(const char* name, float value) {
        return std::string("\"axis\": \"") + name + "\", \"value\": " + std::to_string(value);
    }
    // Moves an entity (the player's body or Dorka) to a pose, as a set-up.
    void place(std::string_view path, const Vec3& position, float yaw) {
        engine::Transform& t = entity(path).transform();
        t.setPosition(position);
        t.setRotation(engine::fromEuler({0, yaw, 0}));
    }
    Vec3 positionOf(std::string_view path) { return entity(path).transform().position(); }
    std::string livesText() { return h().component<engine::Text>("Canvas/LifesScreen/Count").text(); }
    std::string popupText() { return h().component<engine::Text>("Canvas/Popup/Text").text(); }
    std::string_view fadeClip() { return h().component<engine::ClipPlayer>("Canvas/FadeScreen").currentClip(); }
    HidePlace& hidePlace(std::string_view path) { return h().component<HidePlace>(path); }
    engine::NavigationAgent& agent() { return h().component<engine::NavigationAgent>("Dorka"); }
    bool stepUntilState(int state, double limit) { return stepUntil([&] { return enemy().catchPlayerState == state; }, limit); }
    // Degrees between where the player's camera looks and Dorka's head.
    float cameraToHeadAngle() {
        const engine::Transform& camera = entity("Player/Camera").transform();
        return engine::angleBetween(camera.forward(), positionOf("Dorka/Head") - camera.position());
    }
    void waitUntilSeen() { ASSERT_TRUE(stepUntil([&] { return enemy().seePlayer; }, 0.5)) << "Dorka should see the player"; }
    // Dorka, with the player out of her sight, goes back to her patrol: she
    // takes a way point and walks at least 2 m toward it within 5 s.
    void expectSheWalksOnUnseen() {
        const Vec3 from = positionOf("Dorka");
        const bool walked = stepUntil([&] {
            EXPECT_FALSE(enemy().seePlayer) << "the set-up keeps the player out of her sight";
            return enemy().wpID != -1 && glm::distance(positionOf("Dorka"), from) >= 2.0f;
        }, 5);
        EXPECT_TRUE(walked) << "Dorka stands at (" << positionOf("Dorka").x << ", " << positionOf("Dorka").z
                            << "), way point " << enemy().wpID << ", search state " << enemy().searchState;
    }

    // The chase of the catch tests: Dorka sees the player in the hall, the
    // player runs into the kitchen and stops behind the hall's wall; she
    // follows through the kitchen doorway and catches. Returns when she strikes.
    void chaseIntoTheKitchen(int lives = 3) {
        startHouse();
        controller().lifeCount = lives;
        place("Dorka", {9, 1, 0.5}, 270);         // in the hall, looking west
        place("Player", {1.5f, 0.92f, 0.5f}, 270);  // further west, looking west
        waitUntilSeen();
        // West to the kitchen doorway, a right turn, north into the kitchen, a right turn, east behind the wall.
        script({{0, axis("Vertical", 1)},
                {0.5, axis("Vertical", 0)}, {0.5, axis("Mouse X", 3)},
                {0.7, axis("Mouse X", 0)}, {0.7, axis("Vertical", 1)},
                {1.87, axis("Vertical", 0)}, {1.87, axis("Mouse X", 3)},
                {2.07, axis("Mouse X", 0)}, {2.07, axis("Vertical", 1)},
                {2.9, axis("Vertical", 0)}});
        Vec3 previous = positionOf("Dorka");
        bool followedUnseen = false;
        int turnFrames = 0;
        while (enemy().catchPlayerState != 2) {
            ASSERT_LT(world().time().time, 20) << "Dorka never struck";
            h().step();
            const Vec3 now = positionOf("Dorka");
            if ((previous.z - 2) * (now.z - 2) <= 0 && previous.z != now.z)
                crossings.push_back((previous.x + now.x) / 2);
            previous = now;
            followedUnseen = followedUnseen || (enemy().chasePlayer && !enemy().seePlayer);
            if (enemy().catchPlayerState == 1) ++turnFrames;
        }
        EXPECT_TRUE(followedUnseen) << "the wall hid the player during the chase";
        EXPECT_GT(turnFrames, 1) << "the catch turned the camera over several frames";
    }
    std::vector<float> crossings;  // x where Dorka crossed the line of the hall's north wall (z = 2)
};

// ---- patrol ------------------------------------------------------------------------------------

TEST_F(HouseEndToEnd, DorkaPatrolsWithoutWayPointZeroAndAnnouncesHerFifthPick) {
    start();
    hidePlace("HidePlaces/Bed").Interact();  // out of sight and unheard for the whole patrol
    ASSERT_FALSE(enemy().seePlayer);
    struct Pick {
        int wayPoint;
        std::string popup;
    };
    ASSERT_EQ(enemy().counter, 1) << "the first pick comes in the first frame";
    std::vector<Pick> picks{{enemy().wpID, ""}};
    int last = enemy().wpID;
    while (picks.size() < 6 && world().time().time < 120) {
        h().step();
        const int now = enemy().wpID;
        if (now != last && now != -1) picks.push_back({now, shown("Canvas/Popup") ? popupText() : ""});
        last = now;
    }
    ASSERT_GE(picks.size(), 6u) << "Dorka stopped patrolling";
    const char* announcements[] = {"Dorka is going to the Laundry!", "Dorka is going to her Room!",
                                   "Dorka is going to the Living Room!"};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE("pick " + std::to_string(i + 1));
        EXPECT_NE(picks[i].wayPoint, 0);
        if (i == 4) {
            ASSERT_GE(picks[i].wayPoint, 6);
            ASSERT_LE(picks[i].wayPoint, 8);
            EXPECT_EQ(picks[i].popup, announcements[picks[i].wayPoint - 6]);
        } else {
            EXPECT_GE(picks[i].wayPoint, 1);
            EXPECT_LE(picks[i].wayPoint, 5);
        }
    }
    EXPECT_EQ(enemy().counter, 7) << "six picks, the fifth special: counted twice";
}

// ---- sight, chase, catch ---------------------------------------------------------------------------

struct CatchCase {
    const char* name;
    int lives;
    bool gameOver;
};

class CatchTest : public HouseEndToEnd, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CatchTest, DorkaChasesAroundTheWallCatchesAndTheFadeTakesALife) {
    const auto& c = GetParam();
    chaseIntoTheKitchen(c.lives);
    if (HasFatalFailure()) return;

    ASSERT_FALSE(crossings.empty()) << "Dorka stayed in the hall";
    for (const float x : crossings) EXPECT_LE(std::abs(x), 0.8f) << "she went through the kitchen doorway";
    EXPECT_GT(positionOf("Player").z, 2.4f) << "the player was caught in the kitchen";
    EXPECT_GT(positionOf("Player").x, 1.0f) << "behind the hall's wall";

    // The strike: the turn ended within 4 degrees, the camera looks at her head.
    EXPECT_LE(cameraToHeadAngle(), 4.0f);
    EXPECT_TRUE(player().locked);
    EXPECT_EQ(h().component<engine::ClipPlayer>("Player/Camera").currentClip(), "CamHit");
    h().step();
    EXPECT_EQ(h().component<engine::Animator>("Dorka").currentState(), "Strike");

    // The fade covers 3 s after the strike, then a life goes (or the game).
    stepSeconds(2.9);
    EXPECT_NE(fadeClip(), "FadeIn");
    stepSeconds(0.2);
    EXPECT_EQ(fadeClip(), "FadeIn");
    stepSeconds(1.0);
    if (c.gameOver) {
        EXPECT_TRUE(shown("Canvas/GameOverPanel"));
        EXPECT_FALSE(shown("Canvas/LifesScreen"));
        EXPECT_EQ(controller().lifeCount, 1);
        stepSeconds(4);
        EXPECT_TRUE(player().locked) << "no respawn after the last life";
        return;
    }
    EXPECT_TRUE(shown("Canvas/LifesScreen"));
    EXPECT_EQ(livesText(), "2");
    EXPECT_FALSE(shown("Canvas/GameOverPanel"));

    // Both respawn 3 s later.
    ASSERT_TRUE(stepUntil([&] { return !player().locked; }, 3.2));
    EXPECT_LT(glm::distance(positionOf("Player"), positionOf("SpawnPoints/PlayerSpawn")), 0.1f);
    EXPECT_LT(glm::distance(positionOf("Dorka"), positionOf("SpawnPoints/EnemySpawn")), 0.3f);
    EXPECT_EQ(enemy().catchPlayerState, 0);
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(fadeClip(), "FadeOut");
}

INSTANTIATE_TEST_SUITE_P(Lives, CatchTest,
                         ::testing::Values(CatchCase{"ThreeLivesLoseOne", 3, false}, CatchCase{"LastLifeEndsTheGame", 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HouseEndToEnd, PauseHoldsTheKillSequenceOfARealCatch) {
    chaseIntoTheKitchen();
    if (HasFatalFailure()) return;
    stepSeconds(1);
    script({{0, R"("click": "Canvas/GameControllPanel/PauseButton")"}});
    stepSeconds(0.1);
    ASSERT_TRUE(controller().isPaused());
    stepSeconds(10);
    EXPECT_NE(fadeClip(), "FadeIn");
    EXPECT_EQ(controller().lifeCount, 3);
    script({{0, R"("tap": "Pause")"}});
    stepSeconds(0.1);
    ASSERT_FALSE(controller().isPaused());
    stepSeconds(2.1);
    EXPECT_EQ(fadeClip(), "FadeIn");
    stepSeconds(1.0);
    EXPECT_EQ(controller().lifeCount, 2);
}

// ---- hide places ---------------------------------------------------------------------------------------

TEST_F(HouseEndToEnd, APlayerSeenHidingInTheBedIsPulledOutByTheBedCatch) {
    startHouse();
    place("Player", {-7.3f, 0.92f, 6.5f}, 180);
    place("Dorka", {-8, 1, 3}, 0);  // in the player's room, looking north at the player
    waitUntilSeen();
    hidePlace("HidePlaces/Bed").Interact();
    ASSERT_TRUE(player().hidePlace);
    EXPECT_EQ(enemy().playerHidePlace.get(), &hidePlace("HidePlaces/Bed")) << "she watched the player hide";

    ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 2; }, 8)) << "Dorka never reached the bed";
    EXPECT_LT(glm::distance(positionOf("Dorka"), positionOf("HidePlaces/Bed/EnemyPosition")), 0.6f);
    EXPECT_FALSE(agent().enabled());
    ASSERT_TRUE(stepUntilState(4, 2.5)) << "the bed catch follows the 2 s wait";
    EXPECT_LT(glm::distance(positionOf("Dorka"), positionOf("HidePlaces/Bed/EnemyPosition")), 1e-3f);
    EXPECT_TRUE(h().component<IKControl>("Dorka").ikActive);
    EXPECT_TRUE(player().locked);
    EXPECT_EQ(h().component<engine::ClipPlayer>("Player/Camera").currentClip(), "CamBedHit");
    h().step();
    EXPECT_EQ(h().component<engine::Animator>("Dorka").currentState(), "BedCatch");

    stepSeconds(4.1 + 1.0);  // a catch in a hide place waits 4 s, then the fade
    EXPECT_EQ(livesText(), "2");
    ASSERT_TRUE(stepUntil([&] { return !player().locked; }, 3.2));
    EXPECT_FALSE(player().hidePlace) << "the respawn takes the player out of the bed";
    EXPECT_FALSE(h().component<IKControl>("Dorka").ikActive);
    expectSheWalksOnUnseen();
}

TEST_F(HouseEndToEnd, APlayerSeenHidingInTheChestIsPulledOutByTheChestCatch) {
    startHouse();
    place("Player", {10.5f, 0.92f, -5.4f}, 270);
    place("Dorka", {6.5f, 1, -3}, 121);  // in the living room, looking at the player
    waitUntilSeen();
    hidePlace("HidePlaces/Chest").Interact();
    ASSERT_EQ(enemy().playerHidePlace.get(), &hidePlace("HidePlaces/Chest"));

    std::vector<int> states{enemy().catchPlayerState};
    while (enemy().catchPlayerState != 2 && world().time().time < 20) {
        h().step();
        if (enemy().catchPlayerState != states.back()) states.push_back(enemy().catchPlayerState);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 3, 1, 2})) << "wait, chest catch, turn, strike";
    EXPECT_TRUE(h().log().contains("clip: HidePlaces/Chest plays \"ChestOpen\""));
    EXPECT_TRUE(player().hidePlace) << "the player stays in the chest, locked";
    EXPECT_LE(cameraToHeadAngle(), 4.0f);

    stepSeconds(3.1 + 1.0);
    EXPECT_EQ(livesText(), "2");
    ASSERT_TRUE(stepUntil([&] { return !player().locked; }, 3.2)) << "the respawn";
    expectSheWalksOnUnseen();
}

TEST_F(HouseEndToEnd, APlayerWhoSlipsOutOfTheBedAsHerWaitEndsLeavesHerToHerPatrol) {
    startHouse();
    place("Player", {-7.3f, 0.92f, 6.5f}, 180);
    place("Dorka", {-8, 1, 3}, 0);
    waitUntilSeen();
    hidePlace("HidePlaces/Bed").Interact();
    ASSERT_TRUE(stepUntilState(3, 8)) << "the wait at the bed ends with the player inside";
    // Out before her catch step acts on it, and away into the living room.
    hidePlace("HidePlaces/Bed").ExitHidePlace();
    place("Player", {10.5f, 0.92f, -5.4f}, 270);
    h().step();
    EXPECT_EQ(enemy().catchPlayerState, 0) << "nobody to pull out";
    EXPECT_TRUE(agent().enabled());
    EXPECT_FALSE(enemy().playerHidePlace);
    EXPECT_FALSE(player().locked);
    expectSheWalksOnUnseen();
}

TEST_F(HouseEndToEnd, APlayerHeardAndHiddenUnseenInsideHerLostTimeIsNotFollowedForGood) {
    startHouse();
    place("Player", {-7.3f, 0.92f, 6.5f}, 90);  // beside the bed, facing it
    place("Dorka", {-7.3f, 1, 4.3f}, 0);        // in the player's room, looking north at the player
    waitUntilSeen();
    place("Dorka", {-7.3f, 1, 4.3f}, 180);  // she turns her back: sight is lost, the lost-time wait runs
    script({{0, axis("Vertical", 0.3f)}, {0.1, axis("Vertical", 0)}});
    ASSERT_TRUE(stepUntil([&] { return !enemy().seePlayer && glm::dot(enemy().lastSawPoint, enemy().lastSawPoint) > 1e-10f; }, 0.3))
        << "she hears the player step";
    hidePlace("HidePlaces/Bed").Interact();
    ASSERT_TRUE(player().hidePlace);
    ASSERT_FALSE(enemy().playerHidePlace) << "she did not see the player hide";
    const double lostAt = world().time().time;
    ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 1; }, 1)) << "she looks around where she heard the player";
    ASSERT_TRUE(stepUntil([&] { return enemy().searchState == 0; }, enemy().patrolTime + 0.1));
    ASSERT_LT(world().time().time - lostAt, enemy().lostTime) << "the look-around ended inside the lost time";

    stepSeconds(enemy().lostTime + enemy().patrolTime);
    EXPECT_FALSE(enemy().chasePlayer) << "the chase ended";
    expectSheWalksOnUnseen();
}

// ---- hearing ------------------------------------------------------------------------------------------------

struct HearingCase {
    const char* name;
    bool crouch;
    bool moving;
    float distance;
    bool heard;
};

class HearingTest : public HouseEndToEnd, public ::testing::WithParamInterface<HearingCase> {};

TEST_P(HearingTest, ACrouchingPlayerIsHeardOnlyWithinHalfTheHearingRange) {
    const auto& c = GetParam();
    startHouse();
    ASSERT_FLOAT_EQ(enemy().closeDistance, 6);
    agent().setEnabled(false);  // she stands where she is put
    place("Dorka", {0, 1, 0.5f}, 270);  // in the hall, looking west: the player east of her is out of view
    place("Player", {c.distance, 0.92f, 0.0f}, 0);
    enemy().lastSawPoint = Vec3(0, 0, 0);
    if (c.crouch) {
        script({{0, R"("tap": "Crouch")"}});
        stepSeconds(0.2);
        ASSERT_TRUE(player().crouch);
    }
    script({{0, axis("Vertical", c.moving ? 1.0f : 0.0f)}, {0.35, axis("Vertical", 0)}});
    bool heard = false;
    for (int frame = 0; frame < 30; ++frame) {
        h().step();
        heard = heard || glm::dot(enemy().lastSawPoint, enemy().lastSawPoint) > 1e-10f;
        ASSERT_FALSE(enemy().seePlayer);
    }
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Rows, HearingTest,
                         ::testing::Values(HearingCase{"WalkingWithinRange", false, true, 5.0f, true},
                                           HearingCase{"CrouchingBeyondHalfRange", true, true, 5.0f, false},
                                           HearingCase{"CrouchingWithinHalfRange", true, true, 2.6f, true},
                                           HearingCase{"StandingStill", false, false, 2.0f, false},
                                           HearingCase{"WalkingBeyondRange", false, true, 7.0f, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- the exit ----------------------------------------------------------------------------------------------------

TEST_F(HouseEndToEnd, WalkingOutOfTheFrontDoorWins) {
    startHouse();
    world().settings().setInt("HasSaveGame", 1);
    place("Player", {9, 0.92f, 0.5f}, 90);
    // The front door fills the doorway: unlocked and swung open (outward, from the hall's side) first.
    Door& frontDoor = h().component<Door>("House/Doorways/FrontDoorway/MainDoor");
    frontDoor.locked = false;
    frontDoor.InteractDoor(1);
    stepSeconds(0.8);
    script({{0, axis("Vertical", 1)}});
    ASSERT_TRUE(stepUntil([] { return GameControll::isWin; }, 4)) << "the player never reached the exit";
    EXPECT_GT(positionOf("Player").x, 12.0f);
    EXPECT_TRUE(shown("Canvas/GameWinPanel"));
    EXPECT_FALSE(shown("Canvas/GameControllPanel"));
    EXPECT_FALSE(shown("Player"));
    EXPECT_FALSE(shown("Dorka"));
    EXPECT_EQ(world().settings().getInt("HasSaveGame", -1), 0);
    stepSeconds(1);
    EXPECT_EQ(h().log().count("You win"), 1u) << "the player is switched off: no second entry";
}

// ---- the on-screen controls ------------------------------------------------------------------------------------

TEST_F(HouseEndToEnd, TheOnScreenJoystickWalksThePlayerAndThePauseButtonPauses) {
    startHouse();
    // The joystick's pad is 300 x 300 around (250, 250) from the screen's bottom-left corner.
    const Vec3 before = positionOf("Player");
    script({{0, R"("pointer": [250, 250], "down": true)"}, {0.05, R"("pointer": [250, 400])"},
            {1.05, R"("pointer": [250, 400], "down": false)"}});
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(h().input().axis("Vertical"), 0.5f) << "half the pad's height up";
    stepSeconds(0.6);
    EXPECT_FLOAT_EQ(h().input().axis("Vertical"), 0);
    EXPECT_NEAR(glm::distance(before, positionOf("Player")), 1.5f, 0.1f) << "1 s at half the walking speed";

    // The pause button sits 100 px left of the right edge, 980 px up.
    script({{0, R"("pointer": [1820, 980], "down": true)"}, {0.1, R"("pointer": [1820, 980], "down": false)"}});
    stepSeconds(0.3);
    EXPECT_TRUE(controller().isPaused());
    EXPECT_TRUE(shown("Canvas/PausePanel"));
}

// ---- the scripted session of `make play` ------------------------------------------------------------------------

TEST_F(HouseEndToEnd, TheDefaultPlayScriptShowsDorkaCatchingThePlayerOnce) {
    runner::PlayOptions options;
    options.sceneFolder = DORKA_SCENE_DIR;
    options.script = std::filesystem::path(DORKA_SCENE_DIR) / "scripts" / "default.json";
    options.scene = "School Env";  // as `make play` starts it
    options.dataFolder = h().dataFolder() / "play";
    std::ostringstream out, err;
    ASSERT_EQ(runner::play(options, out, err), 0) << err.str();
    const std::string log = out.str();
    const auto count = [&log](const std::string& fragment) {
        std::size_t n = 0;
        for (auto at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + 1)) ++n;
        return n;
    };
    // When in the session she comes by depends on her random patrol picks; the
    // session is long enough for the first catch to run its whole course.
    EXPECT_EQ(count("Scene loaded: School Env"), 1u);
    EXPECT_GE(count("Caught by Dorka"), 1u) << log;
    EXPECT_GE(count("clip: Canvas/FadeScreen plays \"FadeIn\""), 1u) << log;
    EXPECT_EQ(count("Lives: 2"), 1u) << log;
    EXPECT_EQ(count("text: Canvas/LifesScreen/Count = \"2\""), 1u);
    EXPECT_GE(count("Respawn"), 1u);
    EXPECT_EQ(count("Game over"), 0u);
}

// ---- the scene itself ---------------------------------------------------------------------------------------------

TEST_F(HouseEndToEnd, BothHouseScenesLoadCleanly) {
    for (const char* scene : {"School Env", "Tease"}) {
        SCOPED_TRACE(scene);
        h().log().clear();
        start(scene);
        stepSeconds(1);
        for (const auto& line : h().log().lines())
            EXPECT_EQ(line.level, engine::LogLevel::Debug) << line.text;
        EXPECT_TRUE(h().navigation().hasMesh());
    }
}

}  // namespace
