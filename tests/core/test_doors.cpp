// Doors and locks on a small scene: a door with its clip player, sounds and
// kinematic rigid body, its two sides, two locks that hold it, and the house
// controller's popup (the controller itself stays switched off).

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/door.h"
#include "core/door_siders.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "core/lock.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "house_statics.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"
#include "runner/game_types.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace {

using engine::Vec3;
using nlohmann::json;

// Builds each scene as JSON, loads it into a harness world and works the doors through their
// sides, their locks or direct calls. Results are read from the door's fields, its clip player and
// rigid body, the popup text and the log; sounds are read from the observation lines that the
// presentation system reports. Game statics are reset around every test, and the resources and
// game types must be installed before a scene loads. Clips run in harness time and a playing clip
// blocks the door, so tests that use a door repeatedly let its clips end in between.
const char* kResources = R"({
  "animationClips": {"OpenA": {"length": 1}, "OpenB": {"length": 1}, "CloseA": {"length": 1},
                     "CloseB": {"length": 1}, "TryOpen": {"length": 0.5}, "LockDrop": {"length": 0.5}},
  "audioClips": {"Open": {"length": 0.5}, "Close": {"length": 0.5}, "Try": {"length": 0.3},
                 "Unlock": {"length": 0.3}, "LockOpen": {"length": 0.3}}
})";

// The door and the locks stand half a unit apart in z, so the position printed with a sound tells
// which of them played it. Both positions are exact at the two decimals soundsAt compares.
const Vec3 kDoorAt{2, 1, 3};
const Vec3 kLockAt{2, 1, 2.5f};

using engine::testing::entity;
using engine::testing::vec;

// Sets all the references a door needs, so a plain scene logs no error about it. doorID 0 belongs
// to no quest step; tests that want one override it through houseScene.
json doorComponent() {
    return {{"type", "Door"},         {"animationDoor", "door"}, {"openNameA", "OpenA"},   {"openNameB", "OpenB"},
            {"closeNameA", "CloseA"}, {"closeNameB", "CloseB"},  {"tryOpenName", "TryOpen"}, {"openSound", "Open"},
            {"closeSound", "Close"},  {"tryOpenSound", "Try"},   {"unlockSound", "Unlock"}, {"keyID", 1},
            {"doorID", 0},            {"isDoor", true}};
}

// The clip player comes first and the Lock last. Tests remove the clip player by index 0, so that
// order must stay. With `withBody` false the collider and the rigid body are both left out.
json lockEntity(const std::string& name, const Vec3& at, json lock, bool withBody = true) {
    json components = json::array({{{"type", "ClipPlayer"}, {"clips", json::array({"LockDrop"})}, {"playOnEnable", false}}});
    if (withBody) {
        components.push_back({{"type", "BoxCollider"}, {"size", vec({0.1f, 0.1f, 0.1f})}});
        components.push_back({{"type", "RigidBody"}, {"isKinematic", true}, {"mass", 0.2}});
    }
    json base = {{"type", "Lock"}, {"door", "door"}, {"needItem", 4}, {"unlockAnim", "LockDrop"}, {"unlockSound", "LockOpen"}};
    // update() replaces whole members and keeps a null as a value, so {"door", nullptr} gives a
    // lock whose door is explicitly unset rather than the default one.
    base.update(lock);
    components.push_back(base);
    return entity(name, at, components);
}

// `edit` changes the door's component before the scene loads.
json houseScene(const json& doorEdit = json::object(), std::vector<json> extra = {}) {
    json door = doorComponent();
    door.update(doorEdit);
    // The house is inactive, so its controller does not run; load() wires it up by hand instead.
    // Interact finds the text through the id "popup" of the child added below.
    json house = entity("House", {0, 0, 0}, json::array({{{"type", "GameControll"}}, {{"type", "Interact"}, {"popupText", "popup"}}}),
                        {{"active", false}});
    house["children"] = json::array({entity("Popup", {0, 0, 0}, json::array({{{"type", "Text"}}}), {{"id", "popup"}})});
    // The position of the door in this list is relied on: it is entity 1 and its rigid body is
    // component 2, which one test erases by index.
    json entities = json::array({
        house,
        entity("Door", kDoorAt,
               json::array({{{"type", "ClipPlayer"},
                             {"clips", json::array({"OpenA", "OpenB", "CloseA", "CloseB", "TryOpen"})},
                             {"playOnEnable", false}},
                            {{"type", "BoxCollider"}, {"size", vec({1, 2, 0.1f})}},
                            {{"type", "RigidBody"}, {"isKinematic", true}, {"mass", 5}, {"useGravity", false}},
                            door}),
               {{"id", "door"}}),
        entity("SideA", {2, 1, 2.8f}, json::array({{{"type", "DoorSiders"}, {"doorSideID", 0}, {"genDoor", "door"}}})),
        entity("SideB", {2, 1, 3.2f}, json::array({{{"type", "DoorSiders"}, {"doorSideID", 1}, {"genDoor", "door"}}})),
    });
    // Extra entities go at the end, so the indexes of the fixed ones do not shift.
    for (json& e : extra) entities.push_back(std::move(e));
    return json{{"entities", entities}};
}

class DoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GameControll keeps its instance and the quest count in statics that outlive a fixture,
        // hence a reset before the test and another in TearDown.
        resetHouseStatics();
        engine::installPhysics(h.world());
        engine::installPresentation(h.world()).resources().loadText(kResources, "door-test-resources.json");
        runner::installGameTypes(h.world());
        // The listener collects every observation line, not just sounds; soundsAt picks out the
        // ones it wants.
        engine::PresentationSystem::of(h.world())->setObservationListener([this](const std::string& line) { seen_.push_back(line); });
    }
    void TearDown() override { resetHouseStatics(); }

    // Can be called again within a test to start from a fresh scene. The name "Doors" is what
    // error messages quote. Lines from loading and from the first frame are dropped, so a test
    // hears just what it causes itself.
    void load(const json& scene) {
        h.load(scene.dump(), "Doors");
        GameControll& controll = h.component<GameControll>("House");
        controll.playerInteract = &h.component<Interact>("House");
        // Set anew after every load, because the controller of the previous scene is not the one
        // the popup now belongs to.
        GameControll::instance = &controll;
        h.step();
        seen_.clear();
    }

    Door& door() { return h.component<Door>("Door"); }
    DoorSiders& side(const char* name) { return h.component<DoorSiders>(name); }
    engine::ClipPlayer& doorClips() { return h.component<engine::ClipPlayer>("Door"); }
    engine::RigidBody& body(const char* name) { return h.component<engine::RigidBody>(name); }
    std::string popup() { return h.component<engine::Text>("House/Popup").text(); }
    std::string clip() { return std::string(doorClips().currentClip()); }
    // Names of the sounds played at a point since the last call; each must be at `where`.
    std::vector<std::string> soundsAt(const Vec3& where) {
        // Rebuilds the tail of a sound line. For the door a whole line reads: sound: "Open" at
        // (2.00, 1.00, 3.00). The prefix is 8 characters long, so the name runs from index 8 to
        // the next quote and the rest must equal this text.
        char at[96];
        std::snprintf(at, sizeof at, " at (%.2f, %.2f, %.2f)", where.x, where.y, where.z);
        std::vector<std::string> names;
        const std::string prefix = "sound: \"";
        for (const std::string& line : seen_) {
            // rfind with start position 0 can match just at the beginning, so this is a
            // starts-with test.
            if (line.rfind(prefix, 0) != 0) continue;
            const std::size_t end = line.find('"', prefix.size());
            names.push_back(line.substr(prefix.size(), end - prefix.size()));
            EXPECT_EQ(line.substr(end + 1), at) << line;
        }
        // Emptying the list makes each call report what is new since the last one. Some tests call
        // soundsAt for this effect and ignore the names, though the positions are still checked.
        seen_.clear();
        return names;
    }
    // Lets every clip end; forgets what was heard.
    void settle() {
        // The longest clip in the resources lasts 1 s, so 1.5 s outlasts them all. A longer clip
        // added there would need a longer wait here.
        h.stepSeconds(1.5);
        seen_.clear();
    }

    engine::testing::Harness h;
    std::vector<std::string> seen_;
};

using Sounds = std::vector<std::string>;

// ------------------------------------------------------------------ moving the door

TEST_F(DoorTest, CreationClosesTheDoorWhateverTheSceneSays) {
    // The scene asks for state 2, but creation must put the door at 0. Tests that need another
    // state therefore set it after load().
    load(houseScene({{"state", 2}}));
    EXPECT_EQ(door().state, 0);
    EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, "Door")) << "every reference is set";
}

// From state 0 the side decides: 0 opens with OpenA into state 1, and any other number, even -3 or
// 7, opens with OpenB into state 2. From any other state the side is ignored and the door closes
// to 0, with CloseA from 1 and CloseB from the rest, so state 5 with side 0 plays CloseB.
TEST_F(DoorTest, StateAndSideChooseClipSoundAndNewState) {
    struct Case {
        int state, sideID;
        const char* sound;
        const char* clip;
        int newState;
    };
    const Case cases[] = {
        {0, 0, "Open", "OpenA", 1},    {0, 1, "Open", "OpenB", 2},    {0, -3, "Open", "OpenB", 2},
        {0, 7, "Open", "OpenB", 2},    {1, 0, "Close", "CloseA", 0},  {1, 5, "Close", "CloseA", 0},
        {2, 0, "Close", "CloseB", 0},  {2, 1, "Close", "CloseB", 0},  {5, 0, "Close", "CloseB", 0},
        {-1, 1, "Close", "CloseB", 0},
    };
    load(houseScene());
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", side " + std::to_string(c.sideID));
        // All rows use one scene, and the clip started by the previous row would block this one.
        settle();
        // The cast allows numbers such as 5 and -1, which take the same path as state 2.
        door().state = static_cast<Door::DoorState>(c.state);
        side("SideB").doorSideID = c.sideID;
        side("SideB").InteractWithDoor();
        EXPECT_EQ(door().state, c.newState);
        EXPECT_EQ(clip(), c.clip);
        EXPECT_EQ(soundsAt(kDoorAt), Sounds{c.sound});
    }
}

TEST_F(DoorTest, LocksAndTheKeyLockOnlyPlayTheVainTry) {
    struct Case {
        bool locked;
        int locksCount;
        bool trySound;
    };
    // Any count other than 0 keeps the door from moving, -1 included. The last row shows that a
    // missing sound silences the try but its clip still plays.
    const Case cases[] = {
        {true, 0, true}, {false, 1, true}, {false, -1, true}, {true, 2, true}, {true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("locked " + std::to_string(c.locked) + ", locksCount " + std::to_string(c.locksCount));
        // json() is null, which leaves the sound reference unset.
        load(houseScene({{"locked", c.locked}, {"locksCount", c.locksCount}, {"tryOpenSound", c.trySound ? json("Try") : json()}}));
        side("SideA").InteractWithDoor();
        EXPECT_EQ(door().state, 0);
        EXPECT_EQ(clip(), "TryOpen");
        EXPECT_EQ(soundsAt(kDoorAt), c.trySound ? Sounds{"Try"} : Sounds{});
        EXPECT_EQ(door().locked, c.locked);
        EXPECT_EQ(door().locksCount, c.locksCount);
    }
}

TEST_F(DoorTest, NothingHappensWhileAClipStillPlays) {
    load(houseScene());
    side("SideA").InteractWithDoor();
    ASSERT_EQ(door().state, 1);
    // Drops the opening sound, so the empty list expected below speaks for the second use alone.
    soundsAt(kDoorAt);
    // Halfway through the 1 s OpenA clip.
    h.stepSeconds(0.5);
    side("SideB").InteractWithDoor();
    EXPECT_EQ(door().state, 1) << "the opening clip still plays";
    EXPECT_EQ(soundsAt(kDoorAt), Sounds{});

    settle();
    door().locked = true;
    side("SideA").InteractWithDoor();
    ASSERT_EQ(clip(), "TryOpen");
    // The TryOpen clip has just begun, so this call must be ignored: a single "Try" is heard.
    side("SideA").InteractWithDoor();
    EXPECT_EQ(soundsAt(kDoorAt), Sounds{"Try"}) << "a second try during the first plays nothing";

    settle();
    // The door is still in state 1 from the first use, since neither the blocked use nor the vain
    // tries moved it. The next use therefore closes it.
    door().locked = false;
    side("SideA").InteractWithDoor();
    EXPECT_EQ(door().state, 0) << "once the clips ended the door closes";
}

TEST_F(DoorTest, ADoorWithoutItsClipPlayerStillMovesAndSaysSoOnce) {
    load(houseScene({{"animationDoor", nullptr}}));
    EXPECT_EQ(h.log().count("field 'animationDoor' is not set"), 1u);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "scene 'Doors'"));
    side("SideB").InteractWithDoor();
    EXPECT_EQ(door().state, 2);
    // Needs no settle() in between: with no clip player there is no playing clip to block the
    // second use, so the door opens to 2 and closes to 0 at once.
    side("SideA").InteractWithDoor();
    EXPECT_EQ(door().state, 0);
    EXPECT_EQ(soundsAt(kDoorAt), (Sounds{"Open", "Close"}));
}

// ------------------------------------------------------------------ quest chain

TEST_F(DoorTest, OnlyQuestDoorsAtTheirStepAdvanceTheQuest) {
    struct Case {
        int doorID, before, after;
    };
    // Two rows advance the quest: door 1 takes it from 1 to 2 and door 2 from 3 to 4. Every other
    // pairing leaves the count alone, for example door 2 at step 1 or door 3 at step 3.
    const Case cases[] = {
        {1, 1, 2}, {1, 0, 0}, {1, 2, 2}, {1, 3, 3}, {2, 3, 4}, {2, 1, 1}, {2, 2, 2},
        {2, 4, 4}, {0, 1, 1}, {0, 3, 3}, {3, 3, 3}, {-1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("door " + std::to_string(c.doorID) + " at step " + std::to_string(c.before));
        load(houseScene({{"doorID", c.doorID}}));
        // Clears what loading logged, so that the count of "Quest Increase" covers the one use
        // below.
        h.log().clear();
        GameControll::questCount = c.before;
        side("SideA").InteractWithDoor();
        // The door opens in every row; the quest step decides about the count, not about the
        // movement.
        ASSERT_EQ(door().state, 1);
        EXPECT_EQ(GameControll::questCount, c.after);
        const bool advanced = c.after != c.before;
        // The message carries the new count, such as "Quest Increase : 2", and is logged at error
        // level.
        EXPECT_EQ(h.log().contains(engine::LogLevel::Error, "Quest Increase : " + std::to_string(c.after)), advanced);
        EXPECT_EQ(h.log().count("Quest Increase"), advanced ? 1u : 0u);
    }
}

TEST_F(DoorTest, ASecondUseOfAQuestDoorChangesNothing) {
    for (const int doorID : {1, 2}) {
        SCOPED_TRACE(doorID);
        load(houseScene({{"doorID", doorID}}));
        h.log().clear();
        // Each door starts at its own step, 1 or 3, so the first use does count.
        GameControll::questCount = doorID == 1 ? 1 : 3;
        side("SideB").InteractWithDoor();
        settle();
        side("SideB").InteractWithDoor();
        settle();
        // The uses open, close and open the door again. By now the quest stands one step past the
        // door's own, so neither later use counts and the log holds a single increase.
        side("SideA").InteractWithDoor();
        EXPECT_EQ(GameControll::questCount, doorID == 1 ? 2 : 4);
        EXPECT_EQ(h.log().count("Quest Increase"), 1u);
    }
}

TEST_F(DoorTest, ADoorThatDoesNotMoveCountsNothing) {
    load(houseScene({{"doorID", 1}, {"locked", true}}));
    GameControll::questCount = 1;
    side("SideA").InteractWithDoor();
    EXPECT_EQ(GameControll::questCount, 1) << "locked";
    // The vain try plays for 0.5 s and would otherwise block the use that follows.
    settle();
    door().locked = false;
    side("SideA").InteractWithDoor();
    h.stepSeconds(0.2);
    // The opening has just advanced the quest. Putting it back to 1 makes door 1 eligible again,
    // so the next use would count if the playing clip did not stop it.
    GameControll::questCount = 1;
    side("SideA").InteractWithDoor();
    EXPECT_EQ(GameControll::questCount, 1) << "its clip still plays";
}

// ------------------------------------------------------------------ key lock

TEST_F(DoorTest, TheKeyUnlocksTheDoorWithSoundAndPopupButDoesNotMoveIt) {
    for (const bool withSound : {true, false}) {
        SCOPED_TRACE(withSound);
        load(houseScene({{"locked", true}, {"unlockSound", withSound ? json("Unlock") : json()}}));
        door().UnlockDoor();
        EXPECT_FALSE(door().locked);
        EXPECT_EQ(popup(), "Door is now Unlocked!");
        EXPECT_EQ(soundsAt(kDoorAt), withSound ? Sounds{"Unlock"} : Sounds{});
        EXPECT_EQ(door().state, 0);
        EXPECT_EQ(clip(), "");
    }
}

TEST_F(DoorTest, UnlockingWithoutAHouseControllerStillUnlocks) {
    load(houseScene({{"locked", true}}));
    // Undoes what load() set up. The popup text then stays empty, but the lock must open all the
    // same.
    GameControll::instance.reset();
    door().UnlockDoor();
    EXPECT_FALSE(door().locked);
    EXPECT_EQ(popup(), "");
}

// ------------------------------------------------------------------ freeing and restore

TEST_F(DoorTest, UpdateStateFreesTheBodyOnlyWhenNoLockHolds) {
    for (const int locksCount : {0, -1, 1, 3}) {
        SCOPED_TRACE(locksCount);
        load(houseScene({{"locksCount", locksCount}}));
        door().UpdateState();
        EXPECT_EQ(body("Door").isKinematic(), locksCount > 0);
    }
}

TEST_F(DoorTest, LoadStateShowsTheSavedOpeningAndFreesTheBody) {
    struct Case {
        int state;
        const char* clip;
    };
    // States 1 and 2 replay their opening clip. The closed state 0 and the unlisted 4 start none,
    // yet the body is freed in all four.
    for (const Case& c : {Case{0, ""}, Case{1, "OpenA"}, Case{2, "OpenB"}, Case{4, ""}}) {
        SCOPED_TRACE(c.state);
        load(houseScene());
        door().state = static_cast<Door::DoorState>(c.state);
        door().LoadState();
        EXPECT_EQ(clip(), c.clip);
        EXPECT_FALSE(body("Door").isKinematic());
        EXPECT_EQ(soundsAt(kDoorAt), Sounds{}) << "a restore plays no sound";
    }
}

TEST_F(DoorTest, TheBodyOfADoorWithoutOneIsSkipped) {
    json scene = houseScene({{"locksCount", 1}});
    scene["entities"][1]["components"].erase(2);  // the door's rigid body
    load(scene);
    // With the count at 0 UpdateState goes on to free the body, which is the step that must cope
    // with none being there.
    door().locksCount = 0;
    door().UpdateState();
    door().LoadState();
    side("SideA").InteractWithDoor();
    EXPECT_EQ(door().state, 1);
}

// ------------------------------------------------------------------ locks

TEST_F(DoorTest, OpeningTheLastLockFreesTheDoor) {
    load(houseScene({{"locksCount", 2}}, {lockEntity("Lock1", kLockAt, json::object()), lockEntity("Lock2", kLockAt, json::object())}));
    Lock& first = h.component<Lock>("Lock1");
    Lock& second = h.component<Lock>("Lock2");
    EXPECT_FALSE(h.log().contains(engine::LogLevel::Error, "Lock")) << "every reference is set";

    first.UnlockLock();
    EXPECT_TRUE(first.isOpen);
    EXPECT_EQ(door().locksCount, 1);
    EXPECT_TRUE(body("Door").isKinematic()) << "one lock still holds it";
    EXPECT_FALSE(body("Lock1").isKinematic()) << "the lock falls off";
    EXPECT_EQ(h.component<engine::ClipPlayer>("Lock1").currentClip(), "LockDrop");
    EXPECT_EQ(soundsAt(kLockAt), Sounds{"LockOpen"});
    // With the count at 1 the use is just a vain try. Its TryOpen clip is why settle() follows:
    // still playing, it would block the use at the end of the test.
    side("SideA").InteractWithDoor();
    EXPECT_EQ(door().state, 0);
    settle();

    // A repeated call must not count again. It would take the count from 1 to 0 and free the door
    // while the second lock is still closed.
    first.UnlockLock();
    EXPECT_EQ(door().locksCount, 1) << "a lock opens once";
    EXPECT_EQ(soundsAt(kLockAt), Sounds{});

    second.UnlockLock();
    EXPECT_EQ(door().locksCount, 0);
    EXPECT_FALSE(body("Door").isKinematic());
    soundsAt(kLockAt);
    side("SideA").InteractWithDoor();
    EXPECT_EQ(door().state, 1) << "no lock holds it any more";
}

TEST_F(DoorTest, ALockWithoutDoorOrClipPlayerOrBodyStillOpens) {
    json bare = lockEntity("Bare", kLockAt, {{"door", nullptr}}, false);
    // With no body asked for, the components are the clip player and the Lock, so this leaves the
    // Lock alone.
    bare["components"].erase(0);  // its clip player
    load(houseScene({{"locksCount", 1}}, {bare}));
    EXPECT_EQ(h.log().count("has no RigidBody"), 1u);
    Lock& lock = h.component<Lock>("Bare");
    EXPECT_FALSE(lock.lockAnimation);
    lock.UnlockLock();
    EXPECT_TRUE(lock.isOpen);
    // The scene's door has a count of 1, which would drop to 0 if the lock reached it in spite of
    // its unset reference.
    EXPECT_EQ(door().locksCount, 1) << "it holds no door";
    lock.LoadState();
    EXPECT_EQ(h.log().count("has no RigidBody"), 1u) << "reported once, at creation";
}

// Both locks name the clip player of another entity. The one with a player of its own must end up
// using that, and the one without keeps the reference from the scene.
TEST_F(DoorTest, ALockTakesTheClipPlayerOnItsOwnEntity) {
    json elsewhere = entity("Elsewhere", {0, 0, 0},
                            json::array({{{"type", "ClipPlayer"}, {"clips", json::array({"LockDrop"})}, {"playOnEnable", false}}}),
                            {{"id", "elsewhere"}});
    json borrowing = lockEntity("Borrowing", kLockAt, {{"lockAnimation", "elsewhere"}});
    json keeping = lockEntity("Keeping", kLockAt, {{"lockAnimation", "elsewhere"}});
    keeping["components"].erase(0);
    load(houseScene(json::object(), {elsewhere, borrowing, keeping}));
    EXPECT_EQ(h.component<Lock>("Borrowing").lockAnimation.get(), &h.component<engine::ClipPlayer>("Borrowing"));
    EXPECT_EQ(h.component<Lock>("Keeping").lockAnimation.get(), &h.component<engine::ClipPlayer>("Elsewhere"));
}

// Restoring an open lock frees its body and plays LockDrop without a sound; a closed one is left
// as the scene made it. The door's count must stay at 1 in both cases, since taking one off here
// would count an opened lock twice.
TEST_F(DoorTest, LockLoadStateShowsOnlyAnOpenLock) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        load(houseScene({{"locksCount", 1}}, {lockEntity("Lock1", kLockAt, {{"isOpen", open}})}));
        h.component<Lock>("Lock1").LoadState();
        EXPECT_EQ(body("Lock1").isKinematic(), !open);
        EXPECT_EQ(h.component<engine::ClipPlayer>("Lock1").currentClip(), open ? "LockDrop" : "");
        EXPECT_EQ(door().locksCount, 1) << "the save file restores the count itself";
        EXPECT_EQ(soundsAt(kLockAt), Sounds{});
    }
}

}  // namespace
