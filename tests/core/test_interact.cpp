// The interaction layer on a small scene with real physics: what the view ray
// shows for each kind of target, the crosshair, the quest texts, and the
// press rules of the touch button "Interact".

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/door.h"
#include "core/interact.h"
#include "core/inventory.h"
#include "core/lock.h"
#include "hand_scene.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"

namespace {

using hand_scene::entity;
using hand_scene::itemTarget;
using hand_scene::json;
using hand_scene::kinematicBody;
using hand_scene::target;

// Holds the on/off state of the three action icons as one value, so a single EXPECT_EQ checks the
// icon that should show and the two that should not.
struct Icons {
    bool use, pickUp, dart;
    bool operator==(const Icons&) const = default;
};
// The same idea for the four mission buttons. It serves both as an expected result and as a
// starting state that setMissionButtons can write into the scene.
struct MissionButtons {
    bool car, heli, gun, music;
    bool operator==(const MissionButtons&) const = default;
};

// Lets a failed EXPECT_EQ print readable flags. GoogleTest finds the operator by
// argument-dependent lookup, so it has to live in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const Icons& i) {
    return out << "use " << i.use << " pick-up " << i.pickUp << " dart " << i.dart;
}
std::ostream& operator<<(std::ostream& out, const MissionButtons& m) {
    return out << "car " << m.car << " heli " << m.heli << " gun " << m.gun << " music " << m.music;
}

constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

// A door (or drawer) whose side A faces the view at `x`.
json doorAt(const std::string& name, float x, json fields) {
    // The door's own entity has no collider here, only its side does, so the view ray meets the
    // door through that side. Both refer to the door by `name`, which therefore has to be unique
    // within a scene.
    json door = {{"type", "Door"},         {"animationDoor", name}, {"openNameA", "OpenA"},   {"openNameB", "OpenB"},
                 {"closeNameA", "CloseA"}, {"closeNameB", "CloseB"}, {"tryOpenName", "TryOpen"}, {"openSound", "Open"},
                 {"closeSound", "Close"},  {"tryOpenSound", "Try"},   {"unlockSound", "Unlock"}};
    // Runs after the defaults are filled in, so a caller's fields replace a default of the same
    // name or add a new one, such as `locked` or `keyID`.
    door.update(fields);
    // The clip names have to match the name fields of the door above. With `playOnEnable` off no
    // clip runs at the start, so a clip seen playing later was started by a press.
    const json clipPlayer = {{"type", "ClipPlayer"},
                             {"clips", json::array({"OpenA", "OpenB", "CloseA", "CloseB", "TryOpen"})},
                             {"playOnEnable", false}};
    // The side is a child placed 1.5 in front of the door: with the door at z 3 its box is centred
    // at z 1.5, on the viewer's side. It carries the "Interact" tag, and `genDoor` leads from it
    // back to the door.
    const json side = entity(name + "SideA", {0, 0, -1.5f},
                             json::array({{{"type", "DoorSiders"}, {"doorSideID", 0}, {"genDoor", name}},
                                          {{"type", "BoxCollider"}, {"size", json::array({0.5, 0.5, 0.5})}}}),
                             {{"tag", "Interact"}});
    return entity(name, {x, 1, 3}, json::array({door, clipPlayer}), {{"children", json::array({side})}});
}

class InteractTest : public hand_scene::HandScene {
protected:
    // Reads the active flags from the scene in the order of the Icons fields. The order matters,
    // because the aggregate is filled by position.
    Icons icons() { return {active("UseIcon"), active("PickIcon"), active("DartIcon")}; }
    MissionButtons missionButtons() {
        return {active("CarButton"), active("HeliButton"), active("GunButton"), active("MusicButton")};
    }
    // Writes the buttons directly, bypassing the interaction code, so a test can tell a button
    // that was left alone from one that was switched.
    void setMissionButtons(const MissionButtons& m) {
        h.entity("CarButton").setActive(m.car);
        h.entity("HeliButton").setActive(m.heli);
        h.entity("GunButton").setActive(m.gun);
        h.entity("MusicButton").setActive(m.music);
    }
    void setIcons(const Icons& i) {
        h.entity("UseIcon").setActive(i.use);
        h.entity("PickIcon").setActive(i.pickUp);
        h.entity("DartIcon").setActive(i.dart);
    }
    void paintCrosshair(const engine::Color& colour) { h.component<engine::Image>("Crosshair").color = colour; }
    // Waits until the door clips have played out, so that the door answers again.
    void letClipsEnd() { h.stepSeconds(0.7); }
};

// ---- what the ray shows ----------------------------------------------------------------------------

TEST_F(InteractTest, TheRayShowsTheIconAndMissionButtonOfEachKindOfTarget) {
    // A mixed start separates the possible outcomes: car and gun on means untouched, all off means
    // cleared. An all-off start could not tell these two apart.
    const MissionButtons before{true, false, true, false};
    struct Case {
        const char* name;
        json entity;  // at the case's x, or null for nothing at all
        Icons icons;
        std::optional<MissionButtons> buttons;  // none: left as they were
        engine::Color crosshair;
    };
    // Builds the component list of a mission spot. Calling it with `{}` passes a null json, and
    // update() throws when given anything but an object, so the flags are merged only when there
    // are some.
    const auto pickup = [](json flags) {
        json c = {{"type", "MissionPickup"}};
        if (!flags.is_null()) c.update(flags);
        return json::array({c});
    };
    const MissionButtons none{false, false, false, false};
    // Where a spot carries two flags, one button wins: car over gun, helicopter over gun, gun over
    // piano. The table also separates targets that leave the mission buttons alone (item, dart,
    // ball, a spot with no flag) from those that clear them, such as a door side, a plain
    // interactable or no hit. The balloon is seen at distance 30, while an item at 6 is already
    // out of reach.
    std::vector<Case> cases = {
        {"item", itemTarget("Key", 0, 7), {false, true, false}, std::nullopt, kGreen},
        {"dart", target("Dart", 0, json::array({{{"type", "Dart"}}})), {false, false, true}, std::nullopt, kGreen},
        {"ball", target("Ball", 0, json::array({{{"type", "SmallBall"}}})), {false, true, false}, std::nullopt, kGreen},
        {"car and gun spot", target("Spot", 0, pickup({{"carPick", true}, {"gunPick", true}})), {false, false, false},
         MissionButtons{true, false, false, false}, kGreen},
        {"gun and helicopter spot: the helicopter is tested first",
         target("Spot", 0, pickup({{"gunPick", true}, {"heliPick", true}})), {false, false, false},
         MissionButtons{false, true, false, false}, kGreen},
        {"gun and piano spot", target("Spot", 0, pickup({{"gunPick", true}, {"musicPick", true}})), {false, false, false},
         MissionButtons{false, false, true, false}, kGreen},
        {"piano spot", target("Spot", 0, pickup({{"musicPick", true}})), {false, false, false},
         MissionButtons{false, false, false, true}, kGreen},
        {"spot with no flag", target("Spot", 0, pickup({})), {false, false, false}, std::nullopt, kGreen},
        {"item that is also a lock: an item", target("KeyLock", 0, json::array({hand_scene::item(3), kinematicBody(),
                                                                                {{"type", "Lock"}}})),
         {false, true, false}, std::nullopt, kGreen},
        {"door side", doorAt("Door", 0, json::object()), {true, false, false}, none, kGreen},
        {"plain interactable", target("Switch", 0, json::array()), {true, false, false}, none, kGreen},
        {"wrong tag", target("Box", 0, json::array({hand_scene::item(7)}), {{"tag", "Untagged"}}), {false, false, false},
         none, kWhite},
        {"off the ray's layers", target("Box", 0, json::array({hand_scene::item(7)}), {{"layer", hand_scene::kOtherLayer}}),
         {false, false, false}, none, kWhite},
        {"beyond reach", target("Key", 0, json::array({hand_scene::item(7)}), {}, 6), {false, false, false}, none, kWhite},
        {"balloon beyond reach", target("Balloon", 0, json::array(), {{"tag", "ballon"}}, 30), {false, false, false}, none,
         kGreen},
        {"nothing", nullptr, {false, false, false}, none, kWhite},
    };
    for (const Case& c : cases) {
        // Loads a new scene for each case, so no target or button state carries over. A null
        // entity becomes an empty list, which leaves the ray nothing to hit.
        load(c.entity.is_null() ? std::vector<json>{} : std::vector<json>{c.entity});
        setMissionButtons(before);
        // All icons start on, so the step has to switch off those that do not belong to the target
        // as well as keep the right one.
        setIcons({true, true, true});
        // Red is not an expected colour in the table, so a green or white crosshair must have been
        // painted by the step that follows.
        paintCrosshair(kRed);
        h.step();
        EXPECT_EQ(icons(), c.icons) << c.name;
        // A case without expected buttons is compared with `before`. For the item, car and gun
        // must still be on, and helicopter and music off.
        EXPECT_EQ(missionButtons(), c.buttons.value_or(before)) << c.name;
        EXPECT_TRUE(crosshair() == c.crosshair) << c.name;
    }
}

// One scene serves all the views, so this checks the changes from one target to the next, which
// the table test with its fresh scenes does not. The expected colours alternate between green and
// white, so a crosshair that kept its last colour would fail at the next view.
TEST_F(InteractTest, TheCrosshairFollowsTheViewFromTargetToBalloonToNothing) {
    load({itemTarget("Key", 0, 7), target("Wall", 4, json::array(), {{"tag", "Untagged"}}, 10),
          target("Balloon", 8, json::array(), {{"tag", "ballon"}}, 10)});
    const struct {
        float x;
        engine::Color colour;
        const char* what;
    } views[] = {{0, kGreen, "an item in reach"}, {4, kWhite, "a wall beyond reach keeps the white"},
                 {8, kGreen, "a balloon beyond reach"}, {12, kWhite, "nothing"}, {0, kGreen, "the item again"}};
    for (const auto& v : views) {
        aimAt(v.x);
        h.step();
        EXPECT_TRUE(crosshair() == v.colour) << v.what;
    }
}

// With no inventory the view must not touch the mission buttons. A list with a single popup
// message counts as too short and is reported too.
TEST_F(InteractTest, AViewWithoutAnInventoryIsReportedAndLeavesTheButtonsAlone) {
    hand_scene::SceneOptions options;
    options.interactFields = {{"inventory", nullptr}, {"popupMsgs", json::array({"locked"})}};
    load({}, options);
    setMissionButtons({true, true, true, true});
    // Three frames run, yet both reports are expected exactly once, so a broken setup must not
    // fill the log frame after frame.
    h.step(3);
    EXPECT_EQ(missionButtons(), (MissionButtons{true, true, true, true}));
    EXPECT_EQ(h.log().count("field 'inventory' is not set"), 1u);
    EXPECT_EQ(h.log().count("field 'popupMsgs' holds 1 message(s)"), 1u);
}

// ---- quest texts ------------------------------------------------------------------------------------

TEST_F(InteractTest, TheFirstFrameShowsTheQuestOfTheStepOrTheTeaseGoal) {
    // The step is static state, not part of the scene, and has to be set before load() because the
    // text is already shown when load() returns.
    GameControll::questCount = 3;
    load();
    EXPECT_EQ(popup(), "Open the Locker in the Tv Launge with key");

    hand_scene::SceneOptions tease;
    // With `tease` set, the tease goal appears in place of the text for the quest step.
    tease.interactFields = {{"tease", true}};
    load({}, tease);
    EXPECT_EQ(popup(), "Tease Dorka until he Let you Go Out! Don't let her chase you!");
}

// Calls QuestText directly for steps 0 to 5 and for values on both sides of that range. Step 3 is
// absent from the table because the first-frame test covers it.
TEST_F(InteractTest, QuestTextShowsNothingOutsideTheSixSteps) {
    load();
    const struct {
        int step;
        const char* text;
    } cases[] = {{-1, ""},
                 {0, "Find the Key of Room Door!"},
                 {1, "Open the Door with key!"},
                 {2, "Find the Key of the Locker!"},
                 {4, "Pick up the Key from the Locker!"},
                 {5, "Open the main door with key and run Outside!"},
                 {6, ""},
                 {9, ""}};
    for (const auto& c : cases) {
        // Overwrites the popup before each call, so that text left by loading or by the previous
        // step cannot pass for the result of this one.
        h.component<engine::Text>("PopupText").setText("");
        GameControll::questCount = c.step;
        interact().QuestText();
        EXPECT_EQ(popup(), c.text) << "step " << c.step;
    }
}

// ---- the press: events, pick-ups, throwables -------------------------------------------------------

TEST_F(InteractTest, AnEventObjectOnlyFiresItsEventWhateverElseItCarries) {
    // The event is a list of calls, each naming a target entity, a component, a method and an
    // argument. Here it sets the text of "Note", which gives the test something visible to check.
    json event = {{"type", "InteractCallEvent"},
                  {"interactEvent", json::array({{{"target", "Note"}, {"component", "Text"}, {"method", "SetText"},
                                                  {"arg", "fired"}}})}};
    // The chest would also qualify as an item with id 7, so the test shows that the event takes
    // precedence over the pick-up. The note sits at y -50, out of the ray's way.
    load({target("Chest", 0, json::array({event, hand_scene::item(7), kinematicBody()})),
          entity("Note", {0, -50, 0}, json::array({{{"type", "Text"}}}))});
    h.step();
    press();
    EXPECT_EQ(h.component<engine::Text>("Note").text(), "fired");
    // An id of -1 stands for an empty hand throughout these tests.
    EXPECT_EQ(inventory().CurrentItemID, -1) << "the item on it is not taken";
    EXPECT_EQ(named("Chest").parent(), nullptr);
}

// Follows a pick-up from the look to the hand: several frames of looking change nothing, then one
// press takes the item, parents it to the hand and plays the sound.
TEST_F(InteractTest, PressingAtAnItemPlaysItsSoundAtTheViewAndTakesItIntoTheHand) {
    load({itemTarget("Key", 0, 7)});
    h.step(3);
    ASSERT_EQ(inventory().CurrentItemID, -1) << "looking at it takes nothing";
    press();
    EXPECT_EQ(inventory().CurrentItemID, 7);
    // Compares addresses, so the hand must hold the scene's own entity and not a copy of it.
    EXPECT_EQ(inventory().CurrentItem.get(), &named("Key"));
    EXPECT_EQ(named("Key").parent(), &h.entity("Player/View/Hand0"));
    const auto& sounds = engine::PresentationSystem::of(h.world())->soundsPlayingAtPoints();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip->name, "Pick");
    // The sound is placed at the view, not at the item, so the distance between the sound and the
    // view should be zero up to rounding.
    EXPECT_NEAR(glm::distance(sounds[0].position, h.entity("Player/View").transform().position()), 0.0f, 1e-4f);
}

// A take can fail because the item's id 7 has no record, or because its record names hand position
// 5, which does not exist. In both cases the press must leave no trace, so the pick-up sound may
// play only for a take that succeeded.
TEST_F(InteractTest, AnItemTheHandRefusesStaysWhereItIsAndMakesNoSound) {
    struct Case {
        const char* name;
        json records;
    };
    const Case cases[] = {
        {"no record for its id", json::array({hand_scene::record("Other", 8, 0)})},
        {"a record with a hand position the hand does not have", json::array({hand_scene::record("Key", 7, 5)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hand_scene::SceneOptions options;
        options.records = c.records;
        load({itemTarget("Key", 0, 7)}, options);
        press();
        EXPECT_EQ(inventory().CurrentItemID, -1);
        EXPECT_EQ(named("Key").parent(), nullptr);
        EXPECT_TRUE(engine::PresentationSystem::of(h.world())->soundsPlayingAtPoints().empty());
    }
}

// Inventory and house each keep their own current item. Pressing at a throwable has to empty the
// first before the second is filled, or the player would hold two things at once.
TEST_F(InteractTest, ADartOrBallIsHandedOverAfterTheHeldItemIsDropped) {
    for (const char* kind : {"Dart", "SmallBall"}) {
        load({itemTarget("Key", 0, 7), target("Throwable", 4, json::array({{{"type", kind}}, kinematicBody()}))});
        press();
        // An ASSERT, because the checks below say nothing about dropping unless the key was really
        // held first.
        ASSERT_EQ(inventory().CurrentItemID, 7) << kind;
        aimAt(4);
        press();
        EXPECT_EQ(inventory().CurrentItemID, -1) << kind;
        EXPECT_FALSE(inventory().CurrentItem) << kind;
        EXPECT_EQ(named("Key").parent(), nullptr) << kind << ": the key was dropped";
        EXPECT_EQ(house().CurrentItem.get(), &named("Throwable")) << kind << ": the house holds it";
        EXPECT_TRUE(named("Throwable").component<engine::RigidBody>()->isKinematic()) << kind;
    }
}

// ---- the press: locks -------------------------------------------------------------------------------

TEST_F(InteractTest, ALockOpensOnlyForTheRightItemAndUsesItUpAsItSays) {
    // The first fields set up the lock and the hand, the last three are the results of the press.
    // Opening, using up the item and playing its clip are separate results, since a used-up key
    // can still be seen turning.
    struct Case {
        const char* name;
        int held;  // 0: an empty hand
        int needItem;
        bool removeAfterOpen, playItemAnim, alreadyOpen;
        bool opens;
        bool stillHeld;  // the item counts as held after the press
        bool turns;      // the hand plays the lock's item clip
    };
    // An empty hand has id -1, so it matches a lock whose `needItem` is -1. A wrong item leaves
    // everything as it was, even with both options on. A lock that is already open neither turns
    // nor uses up the right item.
    const std::vector<Case> cases = {
        {"right item", 5, 5, false, false, false, true, true, false},
        {"right item, used up", 5, 5, true, false, false, true, false, false},
        {"right item, turned", 5, 5, false, true, false, true, true, true},
        {"right item, turned and used up", 5, 5, true, true, false, true, false, true},
        {"wrong item", 6, 5, true, true, false, false, true, false},
        {"empty hand", 0, 5, true, true, false, false, false, false},
        {"empty hand at a lock that needs no item", 0, -1, false, false, false, true, false, false},
        {"right item at an open lock", 5, 5, true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        json lock = {{"type", "Lock"},          {"needItem", c.needItem},  {"removeAfterOpen", c.removeAfterOpen},
                     {"isOpen", c.alreadyOpen}, {"playItemAnim", c.playItemAnim}, {"itemAnimation", "KeyTurn"},
                     {"unlockSound", "Unlock"}};
        std::vector<json> scene = {target("Lock", 0, json::array({lock, kinematicBody()}))};
        // The item lies at x 4, beside the lock at x 0, so aiming decides which of the two a press
        // reaches.
        if (c.held) scene.push_back(itemTarget("Key", 4, c.held));
        load(scene);
        // Takes the item through a real press, then turns the view back and runs a frame before
        // the press under test.
        if (c.held) {
            aimAt(4);
            press();
            ASSERT_EQ(inventory().CurrentItemID, c.held) << c.name;
            aimAt(0);
            h.step();
        }
        press();
        Lock& opened = h.component<Lock>("Lock");
        // In the last row the press opens nothing, yet the lock must still be open, hence the two
        // flags joined.
        EXPECT_EQ(opened.isOpen, c.opens || c.alreadyOpen) << c.name;
        // A used-up item leaves -1 behind, the same value as a hand that never held anything.
        EXPECT_EQ(inventory().CurrentItemID, c.stillHeld ? c.held : -1) << c.name;
        EXPECT_EQ(h.component<engine::ClipPlayer>("Player/View/Hand1").isPlaying("KeyTurn"), c.turns) << c.name;
        // An opened lock becomes a dynamic body, so gravity can take it. Only locks opened by this
        // press are checked.
        if (c.opens) {
            EXPECT_FALSE(h.component<engine::RigidBody>("Lock").isKinematic()) << c.name << ": the lock falls off";
        }
    }
}

// Using up a turned key happens in two stages: the inventory lets go of it at once, while the
// entity stays until the clip has ended. Code that looks at the inventory alone would miss the key
// still visible in the hand.
TEST_F(InteractTest, AKeyUsedUpByATurningLockStaysInTheHandUntilItsTurnHasPlayed) {
    json lock = {{"type", "Lock"}, {"needItem", 5}, {"removeAfterOpen", true}, {"playItemAnim", true},
                 {"itemAnimation", "KeyTurn"}};
    load({target("Lock", 0, json::array({lock, kinematicBody()})), itemTarget("Key", 4, 5)});
    aimAt(4);
    press();
    aimAt(0);
    h.step();
    press();
    EXPECT_EQ(inventory().CurrentItemID, -1) << "the hand counts as empty at once";
    EXPECT_FALSE(active("DropIcon"));
    // The reference is taken while the key still exists and tests false once the entity is
    // destroyed, so it can be asked after the key has gone.
    const engine::Ref<engine::Entity> key = &named("Key");
    // The two waits lie on either side of the turn's 1 s: the key must exist after 0.8 s and be
    // gone after 1.2 s.
    h.stepSeconds(0.8);
    EXPECT_TRUE(key) << "shown in the hand while the 1 s turn plays";
    h.stepSeconds(0.4);
    EXPECT_FALSE(key) << "gone once the turn has played";
}

// ---- the press: doors and drawers -----------------------------------------------------------------

TEST_F(InteractTest, ALockedDoorWithItsKeyIsUnlockedAndTheKeyUsedUpButItOpensOnTheNextPress) {
    // The item's id 2 equals the door's `keyID`, which makes it the matching key.
    load({doorAt("Door", 0, {{"locked", true}, {"keyID", 2}}), itemTarget("Key", 4, 2)});
    aimAt(4);
    press();
    const engine::Ref<engine::Entity> key = &named("Key");
    aimAt(0);
    h.step();
    // Taking the key may have changed the popup, so it is overwritten here to leave only the text
    // of the unlocking press.
    h.component<engine::Text>("PopupText").setText("");
    press();
    Door& door = h.component<Door>("Door");
    EXPECT_FALSE(door.locked);
    // State 0 is closed and 1 is open toward side A. The unlocking press uses up the key but must
    // not move the door.
    EXPECT_EQ(door.state, 0) << "unlocking does not open it";
    EXPECT_FALSE(key) << "the key is used up";
    EXPECT_EQ(inventory().CurrentItemID, -1);
    EXPECT_EQ(popup(), "Door is now Unlocked!");

    // A press while the door's clips still run would get no answer, so the second press waits for
    // them.
    letClipsEnd();
    press();
    EXPECT_EQ(door.state, 1) << "opened toward side A";
}

// Neither an empty hand (-1) nor item 6 matches `keyID` 2. The press must play the try clip and
// show the message, but leave the lock, the door state and the held item as they were.
TEST_F(InteractTest, ALockedDoorWithoutItsKeyOnlyTriesAndSaysItIsLocked) {
    struct Case {
        const char* name;
        int held;  // 0: an empty hand
    };
    for (const Case& c : {Case{"empty hand", 0}, Case{"another item", 6}}) {
        std::vector<json> scene = {doorAt("Door", 0, {{"locked", true}, {"keyID", 2}})};
        if (c.held) scene.push_back(itemTarget("Key", 4, c.held));
        load(scene);
        if (c.held) {
            aimAt(4);
            press();
            aimAt(0);
            h.step();
        }
        press();
        Door& door = h.component<Door>("Door");
        EXPECT_TRUE(door.locked) << c.name;
        EXPECT_EQ(door.state, 0) << c.name;
        EXPECT_TRUE(h.component<engine::ClipPlayer>("Door").isPlaying("TryOpen")) << c.name;
        EXPECT_EQ(popup(), "It is locked.") << c.name;
        EXPECT_EQ(inventory().CurrentItemID, c.held ? c.held : -1) << c.name << ": the held item stays";
    }
}

// The door compares its `keyID` with the held id, and an empty hand has -1, so -1 means that no
// key is needed. The first press still only unlocks.
TEST_F(InteractTest, AnEmptyHandUnlocksADoorWhoseKeyIdIsMinusOne) {
    load({doorAt("Door", 0, {{"locked", true}, {"keyID", -1}})});
    press();
    EXPECT_FALSE(h.component<Door>("Door").locked);
    EXPECT_EQ(h.component<Door>("Door").state, 0);
}

// A press at side A opens a closed drawer (0 to 1) and closes an open one (1 or 2 to 0). Only
// closing from state 1 stays without a message.
TEST_F(InteractTest, ADrawerShowsADrawerMessageUnlessItIsOpenTowardSideA) {
    const std::set<std::string> drawerMessages = {"Nothing here.", "Just dust."};
    struct Case {
        int state;
        int stateAfter;
        bool message;
    };
    for (const Case& c : {Case{0, 1, true}, Case{2, 0, true}, Case{1, 0, false}}) {
        load({doorAt("Drawer", 0, {{"isDoor", false}})});
        // Sets the state directly without playing a clip, so the drawer answers the next press at
        // once.
        h.component<Door>("Drawer").state = static_cast<Door::DoorState>(c.state);
        h.component<engine::Text>("PopupText").setText("");
        press();
        EXPECT_EQ(h.component<Door>("Drawer").state, c.stateAfter) << "state " << c.state;
        if (c.message) {
            // Either message is accepted, because the test does not rely on which one is chosen.
            EXPECT_TRUE(drawerMessages.count(popup())) << "state " << c.state << ": '" << popup() << "'";
        } else {
            EXPECT_EQ(popup(), "") << "state " << c.state;
        }
    }
}

// Presses alternately open and close the drawer, so 24 presses give 12 openings, and only the text
// after an opening is collected. Comparing whole sets demands that both messages turn up and that
// no other entry, such as the first, ever does.
TEST_F(InteractTest, DrawerMessagesComeOnlyFromTheSecondEntryOn) {
    load({doorAt("Drawer", 0, {{"isDoor", false}})});
    std::set<std::string> seen;
    for (int i = 0; i < 24; ++i) {
        press();
        if (h.component<Door>("Drawer").state == 1) seen.insert(popup());
        // Without this wait the next press would come while the clip is running, and the
        // alternation would break.
        letClipsEnd();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Nothing here.", "Just dust."}));
}

// An empty message list must cost only the texts: the drawer still opens and the locked door still
// plays its try clip. The popup is overwritten once before both presses, so the last check on it
// covers the two together.
TEST_F(InteractTest, TooFewPopupMessagesShowNoneButTheDoorsStillWork) {
    hand_scene::SceneOptions options;
    options.interactFields = {{"popupMsgs", json::array()}};
    load({doorAt("Drawer", 0, {{"isDoor", false}}), doorAt("Door", 4, {{"locked", true}, {"keyID", 2}})}, options);
    h.component<engine::Text>("PopupText").setText("");
    press();
    EXPECT_EQ(h.component<Door>("Drawer").state, 1);
    aimAt(4);
    h.step();
    press();
    EXPECT_TRUE(h.component<engine::ClipPlayer>("Door").isPlaying("TryOpen"));
    EXPECT_EQ(popup(), "");
    // Two presses had no message to show, but the short list is reported only once.
    EXPECT_EQ(h.log().count("field 'popupMsgs' holds 0 message(s)"), 1u);
}

}  // namespace
