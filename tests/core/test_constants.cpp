// The preference functions over the settings store: defaults for absent keys,
// the boolean kept as an integer, removal, and values stored unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/constants.h"
#include "engine/settings_store.h"
#include "testing/harness.h"

namespace {

// Runs the Constants preference functions against the settings store of a harness world and reads
// the results back through their getters. Googletest builds a new fixture for each test, but the
// rows of a table run inside one test and share one store, so each row wipes it first. A row then
// writes, if it has something to write, and compares what comes back. The last test covers the one
// setter whose return value matters here: it tells whether the store took the value.
class PreferenceFunctions : public ::testing::Test {
protected:
    engine::SettingsStore& store() { return h.world().settings(); }
    engine::testing::Harness h;
};

// One key is read in three ways after `before` has run, so a row also fixes what the getters of
// the other kinds give. For the text "School Env" the integer getter must give 0 and the boolean
// getter false.
struct ReadCase {
    const char* what;
    std::function<void(engine::SettingsStore&)> before;
    std::int32_t integer;
    std::string text;
    // True is expected just for a stored 1: the rows with 2, -1 and -250 all expect false, so a
    // plain non-zero test would not do.
    bool boolean;
};

TEST_F(PreferenceFunctions, ReadsGiveTheStoredValueOrTheDefault) {
    const ReadCase cases[] = {
        {"a key never written", [](engine::SettingsStore&) {}, 0, "", false},
        {"1 is true", [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", 1); }, 1, "", true},
        {"0 is false", [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", 0); }, 0, "", false},
        {"2 is not true", [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", 2); }, 2, "", false},
        {"-1 is not true", [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", -1); }, -1, "", false},
        {"a negative value is kept as it is", [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", -250); },
         -250, "", false},
        {"the lowest integer",
         [](engine::SettingsStore& s) { Constants::SetPref(s, "Key", std::numeric_limits<std::int32_t>::min()); },
         std::numeric_limits<std::int32_t>::min(), "", false},
        {"a later value replaces an earlier one",
         [](engine::SettingsStore& s) {
             // Both writes go to the same key, and 3 must win. A setter that kept the first value
             // would give 7, and one that added them 10.
             Constants::SetPref(s, "Key", 7);
             Constants::SetPref(s, "Key", 3);
         },
         3, "", false},
        {"SetBoolpref true", [](engine::SettingsStore& s) { Constants::SetBoolpref(s, "Key", true); }, 1, "", true},
        {"SetBoolpref false over true",
         [](engine::SettingsStore& s) {
             Constants::SetBoolpref(s, "Key", true);
             Constants::SetBoolpref(s, "Key", false);
         },
         0, "", false},
        {"a text", [](engine::SettingsStore& s) { Constants::SetPrefstring(s, "Key", "School Env"); }, 0, "School Env",
         false},
        {"DeletePref of an integer",
         [](engine::SettingsStore& s) {
             Constants::SetPref(s, "Key", 5);
             Constants::DeletePref(s, "Key");
         },
         0, "", false},
        {"DeletePref of a text",
         [](engine::SettingsStore& s) {
             Constants::SetPrefstring(s, "Key", "x");
             Constants::DeletePref(s, "Key");
         },
         0, "", false},
        {"DeletePref of a key never written", [](engine::SettingsStore& s) { Constants::DeletePref(s, "Key"); }, 0, "",
         false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives every row an empty store, so that its result does not hang on the row before and
        // rows can be added or moved freely.
        store().deleteAll();
        c.before(store());
        EXPECT_EQ(Constants::Getprefs(store(), "Key"), c.integer);
        EXPECT_EQ(Constants::Getprefstring(store(), "Key"), c.text);
        EXPECT_EQ(Constants::GetBoolpref(store(), "Key"), c.boolean);
    }
}

// Writes go through the named constants and two reads through literal keys, so the test also ties
// CurrentTutorialNum to its stored spelling: with another one the last line would read the default
// 0 instead of 2.
TEST_F(PreferenceFunctions, DeletePrefRemovesOnlyItsKey) {
    Constants::SetPref(store(), Constants::Cash, 120);
    Constants::SetPref(store(), Constants::CurrentTutorialNum, 2);
    Constants::DeletePref(store(), Constants::Cash);
    EXPECT_FALSE(store().has("Cash"));
    EXPECT_EQ(Constants::Getprefs(store(), "CurrentTutorialNum"), 2);
}

// The sum is capped instead of wrapping. With kMost = 2147483647, a balance of kMost - 20 plus 20
// lands exactly on the limit, while kMost - 19 plus 20 would be one past it, which a signed 32-bit
// addition cannot hold.
TEST_F(PreferenceFunctions, AddCashStopsAtTheLargestInteger) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        // False leaves the key absent, and `before` is then not used.
        bool stored;
        std::int32_t before;
        std::int32_t coins;
        std::int32_t after;
    };
    const Case cases[] = {
        {"no balance yet", false, 0, 20, 20},
        {"an ordinary reward", true, 100, 100, 200},
        {"a reward that reaches the limit exactly", true, kMost - 20, 20, kMost},
        {"a score just below the limit", true, kMost - 19, 20, kMost},
        {"a car reward near the limit", true, kMost - 5, 100, kMost},
        {"a balance at the limit", true, kMost, 20, kMost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().deleteAll();
        if (c.stored) Constants::SetPref(store(), Constants::Cash, c.before);
        // The returned balance and the stored one are checked apart, since a cap applied to just
        // one of them would pass a single check.
        EXPECT_EQ(Constants::AddCash(store(), c.coins), c.after);
        EXPECT_EQ(Constants::Getprefs(store(), Constants::Cash), c.after);
    }
}

TEST_F(PreferenceFunctions, SetBoolprefReportsWhetherTheValueWasStored) {
    EXPECT_TRUE(Constants::SetBoolpref(store(), "Music", true));
    // A key holding a text changes kind, as any other setter would make it.
    Constants::SetPrefstring(store(), "Sound", "on");
    EXPECT_TRUE(Constants::SetBoolpref(store(), "Sound", false));
    EXPECT_EQ(Constants::Getprefs(store(), "Sound"), 0);

    // The store refuses a key that is not valid UTF-8: the refusal is not a success.
    const std::string badKey = "Music\xff";
    // The byte 0xff occurs nowhere in valid UTF-8.
    EXPECT_FALSE(Constants::SetBoolpref(store(), badKey, true));
    EXPECT_FALSE(store().has(badKey));
    EXPECT_FALSE(Constants::SetBoolpref(store(), badKey, false));
    // The refused key begins with the same five letters as "Music", so this shows that the refused
    // writes did not reach the valid key: the last of them would have left 0.
    EXPECT_EQ(Constants::Getprefs(store(), "Music"), 1);
}

}  // namespace
