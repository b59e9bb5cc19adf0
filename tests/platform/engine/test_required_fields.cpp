/*
 * Puts components with unset required fields into a world and checks which errors are logged, how
 * often and when. The component under test counts the logged errors in its own creation step,
 * which is how the tests know that the check came first. The same check is followed through a
 * scene load, a first activation and a component added in code. The last test covers registration,
 * where a field that cannot be unset is turned down.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/type_registry.h"
#include "engine/world.h"
#include "testing/harness.h"

using engine::testing::Harness;

namespace {

// Two required references and a plain value; its creation step notes how many
// errors were logged before it ran.
class Needy : public engine::Component {
public:
    engine::Ref<engine::Entity> target;
    std::vector<engine::Ref<engine::Entity>> list;
    int count = 0;
    std::size_t errorsBeforeCreate = 0;
    bool created = false;

    // Without an argument, required() ends the message with "what needs it is skipped"; the text
    // given for "list" takes the place of that ending.
    static void describe(engine::TypeBuilder<Needy>& type) {
        type.field("target", &Needy::target).required()
            .field("list", &Needy::list).required("nothing is listed")
            .field("count", &Needy::count);
    }
    void onCreate() override {
        created = true;
        // Counts over the whole log, so a test that expects an exact number has to clear out older
        // errors first.
        errorsBeforeCreate = world().log().count("is not set");
    }
};

class RequiredFields : public ::testing::Test {
protected:
    void SetUp() override { h.world().types().add<Needy>("Needy"); }
    // The fields are spliced in right after the type name, so the text must be empty or begin with
    // a comma, as in , "target": "Other".
    void load(const std::string& needyFields, bool active = true) {
        h.load(R"({"entities": [{"name": "Other"},
            {"name": "N", "active": )" + std::string(active ? "true" : "false") +
               R"(, "components": [{"type": "Needy")" + needyFields + "}]}]}");
    }
    Harness h;
};

// The loads here pass no scene name, so 'Test' in these messages comes from the harness.
constexpr const char* kTargetError = "scene 'Test', N (Needy): field 'target' is not set; what needs it is skipped";
constexpr const char* kListError = "scene 'Test', N (Needy): field 'list' is not set; nothing is listed";

TEST_F(RequiredFields, EachUnsetRequiredFieldGetsOneErrorBeforeTheCreationStep) {
    struct Case {
        const char* name;
        const char* fields;
        bool targetError, listError;
    };
    // A reference counts as unset when it is left out and also when it is given as null; a list
    // counts as unset when it is empty.
    const Case cases[] = {
        {"all set", R"(, "target": "Other", "list": ["Other"])", false, false},
        {"no target", R"(, "list": ["Other"])", true, false},
        {"an empty list", R"(, "target": "Other", "list": [])", false, true},
        {"nothing set", "", true, true},
        {"a reference to nothing", R"(, "target": null, "list": ["Other"])", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one world and one log; without this, errors of earlier cases would be
        // counted again.
        h.log().clear();
        load(c.fields);
        EXPECT_EQ(h.log().count(kTargetError), c.targetError ? 1u : 0u);
        EXPECT_EQ(h.log().count(kListError), c.listError ? 1u : 0u);
        // The counts above say nothing about the level, so this checks that the message is logged
        // as an error exactly when one is due.
        EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "is not set") == (c.targetError || c.listError));
        const Needy& needy = h.component<Needy>("N");
        // Each bool adds 0 or 1, so "nothing set" expects 2.
        EXPECT_EQ(needy.errorsBeforeCreate, std::size_t(c.targetError) + std::size_t(c.listError))
            << "reported before onCreate";
    }
}

// An inactive entity has no creation step at load, so nothing is checked yet. Switching it on the
// second time creates nothing and adds no error.
TEST_F(RequiredFields, AnInactiveEntityIsCheckedWhenItIsFirstSwitchedOn) {
    load("", false);
    EXPECT_EQ(h.log().count("is not set"), 0u);
    h.entity("N").setActive(true);
    EXPECT_EQ(h.log().count(kTargetError), 1u);
    h.entity("N").setActive(false);
    h.entity("N").setActive(true);
    EXPECT_EQ(h.log().count(kTargetError), 1u) << "once, at the creation step only";
}

TEST_F(RequiredFields, AComponentAddedInCodeIsCheckedWhenItIsAdded) {
    load(R"(, "target": "Other", "list": ["Other"])");
    h.log().clear();
    engine::Entity& made = h.world().createEntity("Made");
    // No scene supplies any fields here, so both references are unset. Creation happens inside
    // this call, and the two errors are already logged by then.
    Needy* needy = made.addComponent<Needy>();
    ASSERT_TRUE(needy->created);
    EXPECT_EQ(needy->errorsBeforeCreate, 2u);
}

// Only what can be unset can be required: a plain value is always set.
class ValueRequired : public engine::Component {
public:
    int count = 0;
    static void describe(engine::TypeBuilder<ValueRequired>& type) { type.field("count", &ValueRequired::count).required(); }
};

TEST_F(RequiredFields, RequiringAPlainValueIsRefusedAtRegistration) {
    // The refusal comes from add() itself, before a scene can use the type.
    EXPECT_THROW(h.world().types().add<ValueRequired>("ValueRequired"), std::logic_error);
}

}  // namespace
