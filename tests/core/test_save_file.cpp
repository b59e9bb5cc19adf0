// The house save file: its exact text, its number forms, a restore of every
// kind of saved object, files that cannot be restored, and a writer killed
// at random moments.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <fstream>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "core/destroy_delay.h"
#include "core/door.h"
#include "core/game_controll.h"
#include "core/lock.h"
#include "core/object_save_id.h"
#include "core/puzzle_block.h"
#include "core/save_file.h"
#include "core/save_game_manager.h"
#include "core/trigger_events.h"
#include "engine/settings_store.h"
#include "engine/whole_file.h"
#include "house_fixture.h"
#include "physics/rigid_body.h"
#include "presentation/clip_player.h"
#include "save_scene.h"

namespace {

using house_test::HouseTest;

std::string expectedFixedFile() {
    return engine::readWholeFile(std::string(DORKA_CORE_TEST_DATA) + "/fixed_scene_save.xml").text;
}

class SaveFileTest : public HouseTest {
protected:
    // A failed ASSERT in a helper ends only the helper, not the test that called it, so after a
    // failed load the test still runs on. The probe types are registered before the scene text is
    // read.
    void loadFixed() {
        save_scene::registerProbes(world().types());
        ASSERT_TRUE(world().loadSceneTextNow(save_scene::sceneText(), "Saved"));
    }
    // The one step runs the scene's first frame. A restore is finished by the end of it, so the
    // settings and the save file must be in place before this call.
    void startFixed() {
        loadFixed();
        h().step();
    }
    SaveGameManager& manager() { return h().component<SaveGameManager>("GameControll"); }
    std::string savePath() { return (h().dataFolder() / "save.xml").string(); }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole text is on disk before a scene starts. Binary mode keeps the bytes as given, and an
    // older file is overwritten.
    void writeSave(const std::string& text) { std::ofstream(savePath(), std::ios::binary) << text; }
    // The fixed scene started with a continue asked for and `text` as its file.
    void continueWith(const std::string& text) {
        // The file and the LoadGame setting both come before the start, because the scene looks at
        // them while it starts.
        writeSave(text);
        world().settings().setInt("LoadGame", 1);
        startFixed();
    }
    // The same world once more, as a fresh app start: no settings, an empty log.
    void again() {
        // Deleting the settings also drops the LoadGame of an earlier round, and the emptied log
        // lets a count hold for one round alone. The save file itself stays on disk, so a test
        // that wants none must remove it.
        world().settings().deleteAll();
        h().log().clear();
    }
    Door& door() { return h().component<Door>("Door"); }
    engine::Transform& at(std::string_view path) { return entity(path).transform(); }
    bool gone(std::string_view path) { return world().findPath(path) == nullptr; }
};

// ---- writing ------------------------------------------------------------------------------------

TEST_F(SaveFileTest, TheFixedSceneWritesTheStoredFileByteForByte) {
    startFixed();
    EXPECT_EQ(manager().SaveText(), expectedFixedFile());
}

TEST_F(SaveFileTest, EachKindWritesItsAttributesInItsOrder) {
    startFixed();
    struct Row {
        const char* path;
        std::vector<std::string> names;
    };
    // The names are compared as ordered lists, so a swapped pair fails just as a missing attribute
    // does. Switch has nothing but its id: that its record exists is all there is to save about
    // it.
    const Row rows[] = {
        {"Door", {"id", "locked", "state", "locks"}},
        {"Key", {"id", "x", "y", "z", "rx", "ry", "rz"}},
        {"Trigger", {"id", "state"}},
        {"Switch", {"id"}},
        {"Block", {"id", "x", "y", "z", "puzzleID"}},
        {"Padlock", {"id", "x", "y", "z", "rx", "ry", "rz", "lockState"}},
    };
    for (const Row& row : rows) {
        const auto record = h().component<ObjectSaveID>(row.path).GetElement();
        ASSERT_TRUE(record) << row.path;
        std::vector<std::string> names;
        for (const auto& [name, value] : record->attributes) names.push_back(name);
        EXPECT_EQ(names, row.names) << row.path;
    }
}

TEST_F(SaveFileTest, SaveWritesTheFileLeavesWithTheSaveFlagAndAnObjectRemovedEarlierIsNotInIt) {
    startFixed();
    // No frame runs between the removal and the save, so an object that has been asked to go must
    // already be left out within the same frame.
    world().destroy(entity("Switch"));
    manager().Save();
    const std::string text = engine::readWholeFile(savePath()).text;
    // The closing quote belongs to the search: without it the text for id 3, the switch, would
    // also be found in id 30, the padlock, which has to stay in the file.
    EXPECT_EQ(text.find("id=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"30\""), std::string::npos);
    EXPECT_TRUE(h().log().contains(savePath()));
    EXPECT_EQ(world().settings().getInt("HasSaveGame"), 1);
    EXPECT_EQ(world().settings().getString("SceneName"), "MainMenu");
}

TEST_F(SaveFileTest, AnObjectRemovedByItsDelayLeavesTheFileAndAKindWithoutItsComponentIsNamed) {
    startFixed();
    DestroyDelay* delay = entity("Switch").addComponent<DestroyDelay>();
    delay->destroyDelay = 0.5f;
    // 0.4 s lies short of the 0.5 s delay, so the record must still be written; the next 0.2 s
    // bring the total to 0.6 s, past it.
    h().stepSeconds(0.4);
    EXPECT_NE(manager().SaveText().find("id=\"3\""), std::string::npos) << "still there";
    h().stepSeconds(0.2);
    EXPECT_TRUE(gone("Switch"));
    EXPECT_EQ(manager().SaveText().find("id=\"3\""), std::string::npos);

    // The second half turns the switchable into a "door" although its object has no Door
    // component. If the searched text were not in the scene, replace would throw at the npos
    // position, so this cannot quietly load an unchanged scene.
    std::string scene = save_scene::sceneText();
    const std::string switchable = R"("objectType": "switchable")";
    scene.replace(scene.find(switchable), switchable.size(), R"("objectType": "door")");
    // The wrong kind does not fail the load. It is reported as an error naming the object, and
    // that object then yields no record.
    ASSERT_TRUE(world().loadSceneTextNow(scene, "Saved"));
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Switch"));
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "field 'objectType' names a kind whose component is not on the object"));
    EXPECT_FALSE(h().component<ObjectSaveID>("Switch").GetElement());
}

TEST_F(SaveFileTest, AFileThatCannotBeWrittenKeepsThePlayerInTheHouse) {
    startFixed();
    // The folder has a child, so it is not empty and a file cannot be renamed over it.
    std::filesystem::create_directories(savePath() + "/in-the-way");  // a folder where the file belongs
    manager().Save();
    EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Could not save the game to " + savePath()));
    EXPECT_FALSE(world().settings().has("HasSaveGame")) << "no promise of a game to continue";
}

// ---- number forms ---------------------------------------------------------------------------------

struct FloatRow {
    float value;
    const char* text;
};

// The rows cover the awkward forms: 1/3 needs eight digits, since 0.3333333 would read back as a
// neighbouring float; -0 keeps its sign; 16777216 is written out while 1e-07 takes an exponent;
// the largest float and the smallest normal one mark the ends; 359.99997 is the last float below
// 360, which must not be rounded up to it.
const FloatRow kFloats[] = {
    {0.1f, "0.1"}, {-0.25f, "-0.25"}, {1.0f / 3.0f, "0.33333334"}, {123456.79f, "123456.79"},
    {16777216.0f, "16777216"}, {-0.0f, "-0"}, {1e-7f, "1e-07"}, {3.4028235e38f, "3.4028235e+38"},
    {1.17549435e-38f, "1.1754944e-38"}, {359.99997f, "359.99997"},
};

void expectFloatsReadBack() {
    for (const FloatRow& row : kFloats) {
        const std::string text = save_file::floatText(row.value);
        EXPECT_EQ(text, row.text);
        const auto back = save_file::readFloat(text);
        ASSERT_TRUE(back) << text;
        // The bytes are compared because == holds 0 and -0 equal and would let a lost sign pass.
        EXPECT_EQ(std::memcmp(&*back, &row.value, sizeof(float)), 0) << text << " reads back as another float";
    }
}

TEST(SaveFileText, FloatsTakeTheShortestPointFormThatReadsBackExactly) { expectFloatsReadBack(); }

// Installed with the Debian package "locales" and generated by `make test`.
TEST_F(SaveFileTest, ADecimalCommaLanguageChangesNeitherTheTextsNorTheFile) {
    const char* const comma = "de_DE.UTF-8";
    // With a null name setlocale only reports the current locale. The result is copied into a
    // string because a later setlocale call may overwrite the storage it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The skip has to come before std::locale is built from the same name, which throws when the
    // language is not installed.
    if (!std::setlocale(LC_ALL, comma)) GTEST_SKIP() << comma << " is not installed";
    // This switches the C++ side, which streams created from here on take up, as the line above
    // switched the C side that snprintf uses.
    const std::locale previous = std::locale::global(std::locale(comma));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Without this proof the checks below could pass simply because the language had no effect.
    EXPECT_STREQ(probe, "0,5") << "the language really writes a decimal comma";
    expectFloatsReadBack();
    EXPECT_FALSE(save_file::readFloat("1,5")) << "a comma is no decimal separator in the file";
    // The scene is loaded while the comma language is active, so reading its numbers is put to the
    // test along with writing them.
    startFixed();
    EXPECT_EQ(manager().SaveText(), expectedFixedFile());
    // The C++ locale goes back first, because setting a named global locale also sets the C
    // locale; the setlocale call after it then has the last word.
    std::locale::global(previous);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(SaveFileText, WholeNumbersAndBooleansReadOnlyInTheirOwnForm) {
    EXPECT_EQ(save_file::readInt("-12"), -12);
    EXPECT_EQ(save_file::readInt("2147483647"), 2147483647);
    // The whole text must be the number: no sign +, blanks, fraction or trailing letters.
    // 2147483648 and -2147483649 each lie one step outside the 32-bit range and are refused rather
    // than wrapped or clamped.
    for (const char* bad : {"", "+3", " 3", "3 ", "3.0", "0x10", "2147483648", "-2147483649", "7a"})
        EXPECT_FALSE(save_file::readInt(bad)) << bad;
    for (const char* yes : {"true", "True", "TRUE", "tRuE"}) EXPECT_EQ(save_file::readBool(yes), true) << yes;
    for (const char* no : {"false", "FALSE", "False"}) EXPECT_EQ(save_file::readBool(no), false) << no;
    for (const char* bad : {"", "1", "yes", "truee", " true"}) EXPECT_FALSE(save_file::readBool(bad)) << bad;
    // 1e39 is beyond the largest float, about 3.4e38, and is refused instead of becoming infinity;
    // nan and the infinities are refused when spelled out, too.
    for (const char* bad : {"nan", "inf", "-inf", "1e39", "", "0.5x"}) EXPECT_FALSE(save_file::readFloat(bad)) << bad;
}

// ---- restoring ------------------------------------------------------------------------------------

// The saved game of the fixed scene after some play: the door open toward B
// with no lock left, the key moved and turned, the trigger fired, the
// switchable gone, the puzzle solved, the padlock open, one life left.
const char* const kPlayedFile = R"(<gen>
  <instance id="7" locked="false" state="2" locks="0" />
  <instance id="-4" x="2.75" y="0.5" z="-1.125" rx="0" ry="90" rz="0" />
  <instance id="12" state="True" />
  <instance id="41" x="0.1" y="2.25" z="-7.3" puzzleID="1" />
  <instance id="30" x="-11.5" y="0.125" z="-3.5" rx="0" ry="45" rz="0" lockState="true" />
  <instance id="42" x="0.1" y="2" z="-7.3" puzzleID="0" />
  <lifes>1</lifes>
</gen>)";

TEST_F(SaveFileTest, AContinueRestoresEveryKindAndLogsGameLoaded) {
    continueWith(kPlayedFile);
    EXPECT_TRUE(h().log().contains("GameLoaded!"));
    EXPECT_EQ(h().component<GameControll>("GameControll").lifeCount, 1);
    EXPECT_FALSE(door().locked);
    EXPECT_EQ(door().state, Door::DoorState::OpenTowardB);
    EXPECT_EQ(door().locksCount, 0);
    EXPECT_TRUE(h().log().contains("clip: Door plays \"DoorOpenB\"")) << "the open clip of side B";
    EXPECT_FALSE(h().component<engine::RigidBody>("Door").isKinematic()) << "no lock holds the door";
    // The position compares exactly because the saved text reads back as the same floats. The
    // angle below is recovered from a rotation and may carry rounding, hence its tolerance.
    EXPECT_EQ(at("Key").position(), engine::Vec3(2.75f, 0.5f, -1.125f));
    EXPECT_NEAR(at("Key").eulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(gone("Switch")) << "no record: the object goes";
    EXPECT_EQ(at("Block").position(), engine::Vec3(0.1f, 2.25f, -7.3f));
    // Record 41 belongs to Block and record 42 to Empty; their puzzleID values 1 and 0 must each
    // land on their own object.
    EXPECT_EQ(h().component<PuzzleBlock>("Block").ID, 1);
    EXPECT_EQ(h().component<PuzzleBlock>("Empty").ID, 0);
    EXPECT_TRUE(h().component<Lock>("Padlock").isOpen);
    EXPECT_FALSE(h().component<engine::RigidBody>("Padlock").isKinematic()) << "the open padlock falls";
    EXPECT_EQ(at("Padlock").position(), engine::Vec3(-11.5f, 0.125f, -3.5f));
    EXPECT_TRUE(h().component<TriggerEvents>("Trigger").activated);
    EXPECT_EQ(h().log().count("Announcer: after the trigger"), 1u) << "the after-trigger state, once";
}

// The restore and the puzzle's first-frame step run in no fixed order; a
// solved layout restored before it is neither shuffled nor announced again
// (the announcement would swing a drawer the restore has opened).
TEST_F(SaveFileTest, APuzzleRestoredBeforeItsFirstFrameKeepsTheSavedLayoutAndStaysQuiet) {
    continueWith(kPlayedFile);
    // continueWith has already run the first frame. The further ones would show a shuffle or an
    // announcement that comes a little late.
    h().step(3);
    EXPECT_EQ(at("Block").position(), engine::Vec3(0.1f, 2.25f, -7.3f));
    EXPECT_EQ(at("Empty").position(), engine::Vec3(0.1f, 2.0f, -7.3f));
    EXPECT_EQ(h().log().count("Announcer: the puzzle is solved"), 0u);
}

TEST_F(SaveFileTest, AFiredTriggerDoesNotFireAgainButAFreshOneFiresOnce) {
    continueWith(kPlayedFile);
    // Moving the walker fires nothing by itself; the frames after it give physics the time to
    // notice the overlap.
    at("Walker").setPosition({0, 1, 5});
    h().step(5);
    EXPECT_EQ(h().log().count("Announcer: the trigger fired"), 0u) << "restored as fired";

    // The played file is still on disk, but with LoadGame deleted nothing is restored and the
    // trigger starts unfired. The cleared log makes the count below start from zero.
    again();
    startFixed();
    // Each pass goes in and out again, so the second is a real new entry. A trigger that fired on
    // every entry would log twice.
    for (int pass = 0; pass < 2; ++pass) {
        at("Walker").setPosition({0, 1, 5});
        h().step(5);
        at("Walker").setPosition({0, 1, -20});
        h().step(5);
    }
    EXPECT_EQ(h().log().count("Announcer: the trigger fired"), 1u) << "one shot";
    EXPECT_TRUE(h().component<TriggerEvents>("Trigger").activated);
}

TEST_F(SaveFileTest, TwoObjectsWithOneIdBothTakeTheFirstRecordOfIt) {
    continueWith(R"(<gen>
  <instance id="3" />
  <instance id="-4" x="1" y="2" z="3" rx="0" ry="0" rz="0" />
  <instance id="-4" x="9" y="9" z="9" rx="0" ry="0" rz="0" />
  <instance id="41" x="4" y="5" z="6" puzzleID="0" />
  <lifes>2</lifes>
</gen>)");
    // Of the two records with id -4 the first, at (1, 2, 3), wins over the one at (9, 9, 9). A
    // repeated id is no reason to refuse the file.
    EXPECT_EQ(at("Key").position(), engine::Vec3(1, 2, 3));
    EXPECT_TRUE(gone("Door")) << "no record of 7";
    EXPECT_TRUE(h().log().contains("GameLoaded!"));
}

TEST_F(SaveFileTest, WithoutAContinueOrWithoutAFileTheSceneStartsUnchangedAndSilent) {
    struct Row {
        const char* name;
        std::optional<int> loadGame;
        bool file;
    };
    // Only the value 1 asks for a continue; 2 counts as little as 0 or an absent setting. The row
    // without a file stands last because the load after the loop relies on the file still being
    // gone.
    const Row rows[] = {{"LoadGame absent", std::nullopt, true}, {"LoadGame 0", 0, true}, {"LoadGame 2", 2, true},
                        {"no file", 1, false}};
    for (const Row& row : rows) {
        again();
        if (row.file) writeSave(kPlayedFile);
        else std::filesystem::remove(savePath());
        if (row.loadGame) world().settings().setInt("LoadGame", *row.loadGame);
        startFixed();
        EXPECT_EQ(h().component<GameControll>("GameControll").lifeCount, 3) << row.name;
        EXPECT_TRUE(door().locked) << row.name;
        EXPECT_FALSE(gone("Switch")) << row.name;
        EXPECT_FALSE(h().log().contains("GameLoaded!")) << row.name;
        // Both the message for a missing file and the one for a file that cannot be restored begin
        // with these words, so this rules out either.
        EXPECT_FALSE(h().log().contains("Save file")) << row.name;
    }
    manager().Load();
    EXPECT_TRUE(h().log().contains("Save file not found!")) << "a load asked for by hand says so";
}

// A file that cannot be restored changes nothing: no value, no removal.
TEST_F(SaveFileTest, AFileThatCannotBeRestoredCostsNothingButItselfWithOneLine) {
    struct Row {
        const char* name;
        std::string text;
        const char* says;
    };
    const std::string good = kPlayedFile;
    // Only the first match is changed, and a text that does not occur makes replace throw, so a
    // row cannot quietly test the good file.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // "another root" changes the opening tag alone, so the tags no longer match and the text is no
    // XML; "no gen" is well formed and fails on its root's name. 99999999999 does not fit an int,
    // while 2000000 does and fails the range. The late record without an id follows valid ones, so
    // a restore that applied records as it read them would be caught. The last row is one byte
    // over the limit.
    const Row rows[] = {
        {"not XML", "this is no save file", "no XML"},
        {"cut short", good.substr(0, good.size() / 2), "no XML"},
        {"another root", replaced("gen>", "save>"), "no XML"},
        {"no gen", "<save><lifes>2</lifes></save>", "root element is not \"gen\""},
        {"no lifes", replaced("<lifes>1</lifes>", ""), "no \"lifes\""},
        {"lifes no number", replaced("<lifes>1</lifes>", "<lifes>one</lifes>"), "\"lifes\" is no whole number"},
        {"lifes beyond 32 bits", replaced("<lifes>1</lifes>", "<lifes>99999999999</lifes>"), "no whole number"},
        {"lifes negative", replaced("<lifes>1</lifes>", "<lifes>-1</lifes>"), "\"lifes\" lies outside 0 to 1000"},
        {"lifes huge", replaced("<lifes>1</lifes>", "<lifes>2000000</lifes>"), "\"lifes\" lies outside"},
        {"record without id", replaced("<instance id=\"7\"", "<instance"), "instance 1 has no \"id\""},
        {"a late record without id", replaced("</gen>", "  <instance x=\"1\" />\n</gen>"), "has no \"id\""},
        {"id no number", replaced("id=\"12\"", "id=\"twelve\""), "\"id\" is not a whole number"},
        {"item lacks x", replaced("x=\"2.75\" ", ""), "the record with id -4: \"x\" is missing"},
        {"float with a comma", replaced("2.75", "2,75"), "\"x\" is not a number"},
        {"float not finite", replaced("2.75", "nan"), "\"x\" is not a number"},
        {"door state no number", replaced("state=\"2\"", "state=\"open\""), "\"state\" is not a whole number"},
        {"door state unknown", replaced("state=\"2\"", "state=\"7\""), "\"state\" lies outside 0 to 2"},
        {"locks negative", replaced("locks=\"0\"", "locks=\"-3\""), "\"locks\" lies outside 0 to 1000"},
        {"locks huge", replaced("locks=\"0\"", "locks=\"50000\""), "\"locks\" lies outside"},
        {"bool garbled", replaced("lockState=\"true\"", "lockState=\"yes\""), "\"lockState\" is not true or false"},
        {"trigger lacks state", replaced("<instance id=\"12\" state=\"True\" />", "<instance id=\"12\" />"),
         "the record with id 12: \"state\" is missing"},
        {"puzzleID missing", replaced(" puzzleID=\"1\"", ""), "\"puzzleID\" is missing"},
        {"too large", std::string(save_file::kMaxFileBytes + 1, ' '), "larger than"},
    };
    for (const Row& row : rows) {
        // This must come before each row, or the error lines of earlier rows would add to the
        // count of exactly one below.
        again();
        continueWith(row.text);
        EXPECT_EQ(h().component<GameControll>("GameControll").lifeCount, 3) << row.name;
        EXPECT_TRUE(door().locked) << row.name;
        EXPECT_EQ(door().state, Door::DoorState::Closed) << row.name;
        EXPECT_FALSE(gone("Switch")) << row.name << ": nothing is removed";
        // This is where the scene itself puts the key. The door's record precedes the key's in the
        // file, so a fault in the key's record would leave the door changed if records were
        // applied one by one.
        EXPECT_EQ(at("Key").position(), engine::Vec3(1.5f, -0.25f, 3.125f)) << row.name;
        EXPECT_FALSE(h().component<Lock>("Padlock").isOpen) << row.name;
        EXPECT_FALSE(h().log().contains("GameLoaded!")) << row.name;
        EXPECT_EQ(h().log().count("cannot be restored"), 1u) << row.name;
        EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, "Save file " + savePath() + " cannot be restored: "))
            << row.name;
        EXPECT_TRUE(h().log().contains(engine::LogLevel::Error, row.says)) << row.name;
    }
}

// ---- a writer killed at any moment -----------------------------------------------------------------

// Save number n: its life count is n and its length grows and shrinks with n,
// so a file cut short or mixed from two saves reads as neither.
save_file::Contents numberedSave(int n) {
    save_file::Contents contents;
    contents.lifes = n;
    // There are 20 to 116 records: save 96 has 116 and save 97 only 20. Such a drop would expose
    // the tail of a longer save left behind a shorter one.
    for (int i = 0; i < 20 + n % 97; ++i) {
        save_file::Record record;
        record.add("id", save_file::intText(i));
        // The value depends on n, so records of two saves mixed in one file do not match either of
        // them.
        record.add("x", save_file::floatText(static_cast<float>(n) / 7.0f));
        contents.instances.push_back(std::move(record));
    }
    return contents;
}

// Runs in the child until it is killed. It leaves on failure through _exit, which skips the exit
// handlers and the unflushed output inherited from the test process. Saving comes before
// reporting, so the disk can be one save ahead of the reports but not behind them.
[[noreturn]] void saveForever(const std::filesystem::path& file, int fromNumber, int reportTo) {
    for (int n = fromNumber;; ++n) {
        if (!engine::replaceWholeFile(file, save_file::writeText(numberedSave(n))).empty()) _exit(2);
        // The number of each save that is on disk, for the parent to compare with.
        if (::write(reportTo, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    }
}

TEST(SaveFileKill, AWriterKilledAtRandomMomentsLeavesThePreviousOrTheNewSaveWhole) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "dorka-save-kill";
    // Leftovers of an earlier run would hold a higher number than the 0 that the first round
    // starts from.
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "save.xml";
    ASSERT_EQ(engine::replaceWholeFile(file, save_file::writeText(numberedSave(0))), "");
    // The fixed seed gives the same pauses in each run; where in a save the kill lands still
    // depends on the machine.
    std::mt19937 random(18);
    std::uniform_int_distribution<int> pause(0, 12000);  // microseconds before the kill
    int lastOnDisk = 0;
    constexpr int kKills = 300;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            // Numbering goes on from the save found on disk, so numbers rise across rounds. The
            // call does not return, which keeps the child out of the parent's code below.
            saveForever(file, lastOnDisk + 1, pipe[1]);
        }
        ::close(pipe[1]);
        ::usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left through _exit, with 2 for a failed save or 3 for a failed report, was
        // not ended by a signal and is caught here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself";
        // If the child died before its first report, the previous round's save counts as the last
        // one: with 5 on disk before, 5 or 6 may be found now.
        int reported = lastOnDisk;
        // The loop keeps the last number sent. It ends because the child is dead and the parent
        // has closed its own write end; with that still open, read would wait forever.
        for (int n = 0; ::read(pipe[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) reported = n;
        ::close(pipe[0]);

        const std::string text = engine::readWholeFile(file).text;
        const save_file::ReadResult read = save_file::readText(text);
        ASSERT_TRUE(read.contents) << "kill " << kill << ": " << read.problem;
        const int found = read.contents->lifes;
        // The last save it reported, or the one after it that was renamed in before the report.
        ASSERT_TRUE(found == reported || found == reported + 1) << "kill " << kill << ": save " << found
                                                                 << " on disk, " << reported << " reported";
        // Being readable is not enough: the file must equal, byte for byte, what its own life
        // count produces.
        ASSERT_EQ(text, save_file::writeText(numberedSave(found))) << "kill " << kill << ": not whole";
        lastOnDisk = found;
    }
    // More than 30 saves over the 300 rounds are required. Otherwise children killed before saving
    // anything would leave save 0 untouched and pass every check above.
    EXPECT_GT(lastOnDisk, kKills / 10) << "the writer got on between kills";
}

}  // namespace
