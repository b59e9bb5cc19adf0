// The player's inventory on a small scene with real physics: taking into the
// hand of the item's first record, the quest keys, the throw of a drop,
// removing, and the guarded cases (no record, no such hand position, an empty
// hand, no main camera), plus the item records of the scene data.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/items_database.h"
#include "engine/log.h"
#include "hand_scene.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"

namespace {

using hand_scene::entity;
using hand_scene::itemTarget;
using hand_scene::json;
using hand_scene::record;

// Drives the inventory directly, without view ray or button, so these tests depend on its rules
// alone.
class InventoryTest : public hand_scene::HandScene {
protected:
    engine::Entity& object(const std::string& name) { return named(name); }
    // Dereferences the component without a check, so it may be used only on objects that have a
    // rigid body.
    engine::RigidBody& body(const std::string& name) { return *named(name).component<engine::RigidBody>(); }
    // The id passed here is independent of the id on the object's own item component, and some
    // tests make the two differ on purpose.
    void take(const std::string& name, int id) { inventory().AddItem(id, object(name)); }
    // Counts only lines logged at Error level. An expected count of 1 therefore proves both that
    // the problem was reported and that it was not repeated.
    std::size_t errors(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : h.log().lines())
            if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

// The angle between two rotations is twice the arc cosine of their dot product: for a quarter turn
// the dot is 0.7071, the arc cosine 45 and the result 90 degrees. The absolute value is needed
// because q and -q are the same rotation, and the cap at 1 keeps rounding from turning acos into
// NaN.
float angleBetween(const engine::Quat& a, const engine::Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// ---- taking ----------------------------------------------------------------------------------------

TEST_F(InventoryTest, ATakenItemIsHeldStillAtTheHandOfItsFirstRecord) {
    struct Case {
        const char* name;
        json records;
        int id;
        int hand;
    };
    // In the last case the record with id 3 is skipped and B is the first with id 7, so the item
    // goes to hand 1 although C names hand 0.
    const std::vector<Case> cases = {
        {"one record", json::array({record("Key", 7, 0)}), 7, 0},
        {"the second hand", json::array({record("Tool", 7, 1)}), 7, 1},
        {"two records with the id: the first decides", json::array({record("A", 3, 4), record("B", 7, 1), record("C", 7, 0)}),
         7, 1},
    };
    for (const Case& c : cases) {
        hand_scene::SceneOptions options;
        options.records = c.records;
        // The item itself has id 9, for which no case has a record. The take succeeds only because
        // the record is looked up by the id passed in.
        load({itemTarget("Key", 4, 9)}, options);
        EXPECT_FALSE(active("DropIcon")) << c.name << ": off at creation";
        take("Key", c.id);

        Inventory& inv = inventory();
        EXPECT_EQ(inv.CurrentItemID, c.id) << c.name;
        EXPECT_EQ(inv.CurrentItem.get(), &object("Key")) << c.name;
        EXPECT_EQ(inv.currentHandPos, c.hand) << c.name;
        EXPECT_EQ(object("Key").parent(), &hand(c.hand).entity()) << c.name;
        // Being a child of the hand is not enough: the item's offset must be reset as well, or it
        // would float at its old distance.
        EXPECT_LT(glm::length(object("Key").transform().localPosition()), 1e-5f) << c.name;
        EXPECT_LT(angleBetween(object("Key").transform().rotation(), hand(c.hand).rotation()), 0.01f) << c.name;
        EXPECT_EQ(object("Key").layer(), hand_scene::kHeldLayer) << c.name;
        // A held body must be kinematic, otherwise physics would pull it out of the hand.
        EXPECT_TRUE(body("Key").isKinematic()) << c.name;
        EXPECT_TRUE(active("DropIcon")) << c.name;
    }
}

// Items whose own id is 1, 2 or 3 advance the quest. The ids 0 and 4 mark the edges of that range.
TEST_F(InventoryTest, TakingAQuestKeyAdvancesTheQuestOnEveryTake) {
    struct Case {
        int itemID;
        bool advances;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        load({itemTarget("Key", 4, c.itemID)});
        // The count is static and outlives the scene, so each case has to reset it.
        GameControll::questCount = 0;
        take("Key", 9);  // the record of the take's id; the quest goes by the item's own id
        EXPECT_EQ(GameControll::questCount, c.advances ? 1 : 0) << "item id " << c.itemID;
        // The quest message is logged at Error level, which is why errors() finds it.
        EXPECT_EQ(errors("Quest Increase : 1"), c.advances ? 1u : 0u) << "item id " << c.itemID;
    }

    load({itemTarget("Key", 4, 1)});
    GameControll::questCount = 0;
    take("Key", 1);
    // The drop makes the second take a fresh one. Nothing remembers that this key was counted
    // before, so the count reaches 2.
    inventory().DropItem();
    take("Key", 1);
    EXPECT_EQ(GameControll::questCount, 2) << "a re-take of the same key counts again";
    EXPECT_EQ(errors("Quest Increase : 2"), 1u);
}

TEST_F(InventoryTest, TakingWhileHoldingThrowsTheHeldItemAlongTheView) {
    json frozen = itemTarget("First", 4, 7);
    // Index 1 is the rigid body in the component list of itemTarget, so this line depends on the
    // order used there. Freezing the body checks that a throw clears the constraints, without
    // which it could not move.
    frozen["components"][1]["constraints"] = "FreezeAll";
    load({frozen, itemTarget("Second", 8, 5)});
    take("First", 7);
    take("Second", 5);  // into the other hand, clear of the thrown one

    EXPECT_EQ(inventory().CurrentItem.get(), &object("Second"));
    EXPECT_EQ(object("First").parent(), nullptr) << "detached, where the hand held it";
    // No frame has run since the throw, so the item must still be exactly where hand 0 held it.
    EXPECT_LT(glm::distance(object("First").transform().position(), hand(0).position()), 1e-4f);
    EXPECT_EQ(object("First").layer(), hand_scene::kWorldLayer);
    EXPECT_FALSE(body("First").isKinematic());
    EXPECT_EQ(body("First").constraints(), engine::BodyConstraints::None);

    h.step(3);
    // 15 along normalise(forward + 0.1 up) on a body of mass 1, then gravity.
    const engine::Vec3 v = body("First").velocity();
    EXPECT_NEAR(v.x, 0.0f, 0.01f);
    // The direction (0, 0.1, 1) has length sqrt(1.01), about 1.005, so the forward speed is 15 /
    // 1.005, about 14.93. Upward it starts at about 1.49 and gravity lowers it, hence the range
    // for y.
    EXPECT_NEAR(v.z, 15.0f / std::sqrt(1.01f), 0.05f);
    EXPECT_GT(v.y, 0.5f);
    EXPECT_LT(v.y, 1.5f / std::sqrt(1.01f));
}

// No frame runs between take, drop and checks, so the inventory must update its state within the
// calls themselves.
TEST_F(InventoryTest, ADropRightAfterATakeLeavesTheHandEmptyAtOnce) {
    load({itemTarget("Key", 4, 7)});
    take("Key", 7);
    inventory().DropItem();
    EXPECT_EQ(inventory().CurrentItemID, -1);
    EXPECT_FALSE(inventory().CurrentItem);
    EXPECT_FALSE(active("DropIcon"));
}

// ---- removing and the empty hand --------------------------------------------------------------------

TEST_F(InventoryTest, RemovingDestroysTheHeldItem) {
    load({itemTarget("Key", 4, 7)});
    take("Key", 7);
    // Taken before the removal, since the entity can no longer be looked up by name afterwards.
    const engine::Ref<engine::Entity> key = &object("Key");
    inventory().RemoveItem();
    EXPECT_FALSE(key);
    EXPECT_EQ(inventory().CurrentItemID, -1);
    EXPECT_FALSE(inventory().CurrentItem);
    EXPECT_FALSE(active("DropIcon"));
}

TEST_F(InventoryTest, DroppingOrRemovingWithAnEmptyHandDoesNothing) {
    load({itemTarget("Key", 4, 7)});
    // The log length is compared at the end, so a call with an empty hand must not even leave a
    // message.
    const std::size_t lines = h.log().lines().size();
    inventory().DropItem();
    inventory().RemoveItem();
    // A frame runs so that work put off by either call would show up too.
    h.step();
    EXPECT_EQ(inventory().CurrentItemID, -1);
    EXPECT_FALSE(active("DropIcon"));
    EXPECT_TRUE(object("Key").component<engine::RigidBody>()->isKinematic()) << "the item in the world is untouched";
    EXPECT_EQ(h.log().lines().size(), lines);
}

// ---- guarded takes ----------------------------------------------------------------------------------

TEST_F(InventoryTest, ATakeWithoutARecordOrHandPositionIsRefusedAndReportedOnce) {
    struct Case {
        const char* name;
        json records;
        const char* report;
    };
    // The quest key has id 1. The first case has no record for it, the second sends it to position
    // 5 while the hand has only positions 0 and 1.
    const std::vector<Case> cases = {
        {"no record", json::array({record("Key", 7, 0)}), "item id 1 has no record"},
        {"no such hand position", json::array({record("Key", 7, 0), record("Far", 1, 5)}),
         "holds it at handPosID 5, which field 'handsPos' (2 entries) does not have"},
    };
    for (const Case& c : cases) {
        hand_scene::SceneOptions options;
        options.records = c.records;
        json loose = itemTarget("QuestKey", 8, 1);
        // Replaces the usual kinematic body with a dynamic one, so a refused take that had already
        // frozen the object would be noticed.
        loose["components"][1] = {{"type", "RigidBody"}, {"useGravity", false}};
        load({itemTarget("Key", 4, 7), loose}, options);
        GameControll::questCount = 0;
        take("Key", 7);
        take("QuestKey", 1);
        // Repeats the refused take to check that the same problem is reported only once.
        take("QuestKey", 1);

        // The checks must come before the old item is dropped, or a refused take would leave the
        // hand empty.
        EXPECT_EQ(inventory().CurrentItemID, 7) << c.name << ": the held item stays held";
        EXPECT_EQ(object("Key").parent(), &hand(0).entity()) << c.name;
        EXPECT_EQ(object("QuestKey").parent(), nullptr) << c.name;
        EXPECT_FALSE(body("QuestKey").isKinematic()) << c.name;
        EXPECT_EQ(GameControll::questCount, 0) << c.name << ": a refused key advances nothing";
        EXPECT_EQ(errors(c.report), 1u) << c.name;
    }
}

// The throw takes its direction from the main camera. Without one the drop must still release the
// item, with gravity as the only motion.
TEST_F(InventoryTest, ADropWithoutAMainCameraFallsWithoutAThrow) {
    hand_scene::SceneOptions options;
    options.mainCamera = false;
    load({itemTarget("Key", 4, 7)}, options);
    take("Key", 7);
    inventory().DropItem();
    inventory().AddItem(7, object("Key"));
    // A second drop meets the same missing camera, yet one report is expected in total.
    inventory().DropItem();
    h.step(3);
    const engine::Vec3 v = body("Key").velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    EXPECT_LT(v.y, 0.0f) << "it falls";
    EXPECT_EQ(errors("no camera tagged \"MainCamera\""), 1u);
}

// The clip plays on the hand that holds the item, not on the item. Hand 0 has no clip player, so
// two calls give one report. Taking the tool switches to hand 1, which has one.
TEST_F(InventoryTest, AnItemAnimationNeedsAClipPlayerOnTheHand) {
    load({itemTarget("Key", 4, 7), itemTarget("Tool", 8, 5)});
    take("Key", 7);  // hand 0: no clip player
    inventory().PlayItemAnim("KeyTurn");
    inventory().PlayItemAnim("KeyTurn");
    EXPECT_EQ(errors("hand position 0 of field 'handsPos' has no clip player with the clip 'KeyTurn'"), 1u);

    take("Tool", 5);  // hand 1
    inventory().PlayItemAnim("KeyTurn");
    EXPECT_TRUE(h.component<engine::ClipPlayer>("Player/View/Hand1").isPlaying("KeyTurn"));
}

// ---- the item records of the scene data -------------------------------------------------------------

TEST_F(InventoryTest, ItemRecordsReadFromSceneData) {
    // The second record has no name, which is allowed. Its hand position 2 is read as it stands,
    // with no inventory in the scene to compare it with.
    h.load(R"({"entities": [{"name": "Db", "components": [{"type": "ItemsDatabase",
               "Items": [{"name": "Key", "id": 1, "handPosID": 0}, {"id": 4, "handPosID": 2}]}]}]})");
    const auto& items = h.component<ItemsDatabase>("Db").Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Key");
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[1].id, 4);
    EXPECT_EQ(items[1].handPosID, 2);
}

// Each text breaks one rule, and the exception must give the path of the field, the problem and
// the component type. Indexes count from zero, so an error in the second record is reported under
// Items[1].
TEST_F(InventoryTest, BadItemRecordsFailNamingTheField) {
    struct Case {
        const char* items;
        const char* field;
        const char* problem;
    };
    const Case cases[] = {
        {R"([{"name": "Key", "handPosID": 0}])", "Items[0].id", "missing"},
        {R"([{"id": 1, "handPosID": 0}, {"id": 2, "handPosID": -1}])", "Items[1].handPosID", "must not be negative"},
        {R"([{"id": 1, "handPosID": 0, "hand": 1}])", "Items[0].hand", "unknown key"},
        {R"([{"id": "one", "handPosID": 0}])", "Items[0].id", "expected a whole number"},
        {R"([7])", "Items[0]", "expected an item record"},
        {R"({"id": 1})", "Items", "expected an array"},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"entities": [{"name": "Db", "components": [{"type": "ItemsDatabase", "Items": )") +
                                  c.items + "}]}]}";
        try {
            h.load(scene);
            // Reached only if the bad data loaded without an exception. ADD_FAILURE does not end
            // the test, so the remaining cases still run.
            ADD_FAILURE() << c.items << " loaded";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            // The quotes make the match exact: 'Items' would not be found in a message that names
            // 'Items[0].id'.
            EXPECT_NE(message.find("'" + std::string(c.field) + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            EXPECT_NE(message.find("ItemsDatabase"), std::string::npos) << message;
        }
    }
}

}  // namespace
