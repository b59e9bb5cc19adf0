/*
 * Exercises a store of ints, floats and strings kept in one JSON file: what survives a save and
 * reopen, what a failed save leaves behind, and how an unreadable file is moved aside. The store
 * tests run in a fresh temporary folder, and their stores share one path, log and fixed clock, so
 * a second store on the same path sees only what an earlier one saved. Some tests point `file`
 * elsewhere, which has to happen before open(). A separate fixture checks how the default data
 * folder follows from environment variables, and puts those variables back afterwards.
 */
#include "engine/settings_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string rather than an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates an existing file. The stream closes as the function returns, so a store opened next
// sees all the bytes.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Stray
// temporary files show up here too.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dorka-settings-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer, so `folder` may only be taken from it after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "settings.json";
        log.setEchoToStderr(false);
    }
    void TearDown() override {
        std::error_code ignored;
        // A test that stops early can leave the folder read-only, and then its contents could not
        // be deleted. Errors are swallowed, as cleanup should not throw.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Uses the value of `file` at the time of the call. Constructing the store already reads the
    // file and moves a corrupt one aside.
    SettingsStore open() { return SettingsStore(file, log, clock); }

    fs::path folder;
    fs::path file;
    Log log;
    // One second before a new month in UTC, so a file stamp made in a zone ahead of UTC would show
    // the wrong month. The time stands still, which makes the stamp in corrupt-file names
    // predictable.
    std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>(
        UtcTime{std::chrono::sys_days{std::chrono::January / 31 / 2025} + 23h + 59min + 59s});
};

TEST_F(SettingsStoreTest, ValuesSurviveSaveAndReopenExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        SettingsStore store = open();
        store.setInt("Cash", 1250);
        store.setInt("Lowest", std::numeric_limits<std::int32_t>::min());
        store.setInt("Highest", std::numeric_limits<std::int32_t>::max());
        // Compared with == after the reload, so the text form must carry enough digits to give
        // back the same float bits, down to the smallest denormal.
        store.setFloat("Volume", 0.1f);
        store.setFloat("Tiny", std::numeric_limits<float>::denorm_min());
        store.setFloat("Big", -std::numeric_limits<float>::max());
        // JSON has no number for NaN or infinity, so these need a form of their own in the file,
        // such as the text "-inf" for minus infinity.
        store.setFloat("NotANumber", nan);
        store.setFloat("Infinite", -inf);
        store.setString("SceneName", "School Env");
        store.setString("Empty", "");
        // Both key and value need JSON escapes; the last two bytes are one UTF-8 character.
        store.setString("Odd \"key\"\n", "line\nbreak \"quoted\" \xC3\xA9");
        ASSERT_TRUE(store.save());
    }
    const SettingsStore store = open();
    EXPECT_EQ(store.getInt("Cash"), 1250);
    EXPECT_EQ(store.getInt("Lowest"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getInt("Highest"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getFloat("Volume"), 0.1f);
    EXPECT_EQ(store.getFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getFloat("Big"), -std::numeric_limits<float>::max());
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct value.
    EXPECT_TRUE(std::isnan(store.getFloat("NotANumber")));
    EXPECT_EQ(store.getFloat("Infinite"), -inf);
    EXPECT_EQ(store.getString("SceneName"), "School Env");
    EXPECT_TRUE(store.has("Empty"));
    // A stored empty string counts as a value and wins over the fallback.
    EXPECT_EQ(store.getString("Empty", "fallback"), "");
    EXPECT_EQ(store.getString("Odd \"key\"\n"), "line\nbreak \"quoted\" \xC3\xA9");
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

TEST_F(SettingsStoreTest, KeyHoldsOneKindAndOtherGettersGiveTheirDefault) {
    SettingsStore store = open();
    EXPECT_EQ(store.getInt("Missing", 7), 7);
    EXPECT_EQ(store.getFloat("Missing", 150.0f), 150.0f);
    EXPECT_EQ(store.getString("Missing", "none"), "none");

    store.setInt("Sensitivity", 3);
    store.setFloat("Sensitivity", 2.5f);
    // Setting the float replaced the int under the same key. Getters do not convert: 2.5 is not
    // cut to 2, the caller's default -1 comes back.
    EXPECT_EQ(store.getInt("Sensitivity", -1), -1);
    EXPECT_EQ(store.getFloat("Sensitivity"), 2.5f);
    EXPECT_EQ(store.getString("Sensitivity", "d"), "d");
    store.setString("Sensitivity", "high");
    EXPECT_EQ(store.getFloat("Sensitivity", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("Sensitivity"), "high");

    store.remove("Sensitivity");
    EXPECT_FALSE(store.has("Sensitivity"));
    store.remove("Sensitivity");  // removing a missing key is harmless

    store.setInt("A", 1);
    store.setString("B", "b");
    store.deleteAll();
    EXPECT_FALSE(store.has("A"));
    EXPECT_FALSE(store.has("B"));
}

// Text that cannot be written as JSON is refused when it is set, so one bad
// value cannot make every later save fail.
TEST_F(SettingsStoreTest, InvalidUtf8IsRefusedAndSavingKeepsWorking) {
    SettingsStore store = open();
    store.setString("Name", "ok");
    // The byte 0xff occurs nowhere in valid UTF-8. The refused call leaves the earlier "ok" in
    // place.
    store.setString("Name", "bad \xff\xfe");
    // 0xc3 opens a two-byte character whose second byte is absent. Keys are checked as well as
    // values, and nothing is stored under a refused one.
    store.setInt("bad key \xc3", 1);
    EXPECT_EQ(store.getString("Name"), "ok");
    EXPECT_FALSE(store.has("bad key \xc3"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "UTF-8"));
    EXPECT_TRUE(store.save());
}

TEST_F(SettingsStoreTest, NothingReachesTheDiskBeforeSave) {
    {
        SettingsStore store = open();
        store.setInt("Cash", 5);
    }
    // Destroying a store does not save it, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(file));
    {
        SettingsStore store = open();
        store.setInt("Cash", 5);
        ASSERT_TRUE(store.save());
        // Neither the 9 nor the removal is saved, so a new store still reads the 5 written before
        // them.
        store.setInt("Cash", 9);
        store.remove("Cash");
    }
    EXPECT_EQ(open().getInt("Cash"), 5);
}

TEST_F(SettingsStoreTest, ReadsTheDocumentedFileFormat) {
    // Each value sits in an object whose single member names its kind. "Whole" shows that a float
    // may be written as a JSON integer, and "Odd" that an infinity is written as text.
    writeBytes(file, R"({"format": 1, "settings": {
        "Cash": {"int": 5}, "Volume": {"float": 0.5}, "Whole": {"float": 2}, "Name": {"string": "x"},
        "Odd": {"float": "-inf"}}})");
    const SettingsStore store = open();
    EXPECT_EQ(store.getInt("Cash"), 5);
    EXPECT_EQ(store.getFloat("Volume"), 0.5f);
    EXPECT_EQ(store.getFloat("Whole"), 2.0f);
    EXPECT_EQ(store.getString("Name"), "x");
    EXPECT_EQ(store.getFloat("Odd"), -std::numeric_limits<float>::infinity());
    // A readable file stays where it is; only corrupt ones are renamed.
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(SettingsStoreTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    SettingsStore store = open();
    store.setInt("Cash", 1);
    ASSERT_TRUE(store.save());
    store.setInt("Cash", 2);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(open().getInt("Cash"), 2);
}

TEST_F(SettingsStoreTest, SaveCreatesMissingFolders) {
    file = folder / "a" / "b" / "settings.json";
    SettingsStore store = open();
    store.setInt("Cash", 3);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(open().getInt("Cash"), 3);
}

// A write that fails halfway (here: the file-size limit of the process) must
// leave the previous file untouched and no temporary file behind.
TEST_F(SettingsStoreTest, FailedWriteKeepsTheOldFile) {
    SettingsStore store = open();
    store.setInt("Cash", 40);
    ASSERT_TRUE(store.save());
    const std::string before = readBytes(file);
    // 65,536 characters, far above the 4,096-byte limit set below, so the write must break off
    // partway.
    store.setString("Long", std::string(64 * 1024, 'x'));

    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    limited.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that save() can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = store.save();
    // Limit and handler belong to the whole process, so they are restored before any expectation
    // runs; otherwise later writes by the test program would hit the limit too.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.contains(LogLevel::Error, file.string()));
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, SaveFailsWhenTheFolderCannotExist) {
    writeBytes(folder / "blocker", "a plain file");
    // The parent of the settings path is a plain file, so no folder can be made there, whichever
    // user runs the test.
    file = folder / "blocker" / "settings.json";
    SettingsStore store = open();
    store.setInt("Cash", 1);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(log.contains(LogLevel::Error, file.string()));
    EXPECT_EQ(readBytes(folder / "blocker"), "a plain file");
}

TEST_F(SettingsStoreTest, SaveFailsInAReadOnlyFolderAndKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    SettingsStore store = open();
    store.setInt("Cash", 1);
    ASSERT_TRUE(store.save());
    const std::string before = readBytes(file);
    // Without the write bit no entry can be created or renamed in the folder, while the old file
    // can still be read.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    store.setInt("Cash", 2);
    EXPECT_FALSE(store.save());
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.json"});
}

// One unreadable file and the error it should cause.
struct CorruptCase {
    // Becomes part of the test name through the lambda at the end of the list, so it must be
    // unique there and hold only letters, digits and underscores.
    const char* name;
    // A std::string, because the "Binary" case starts with a zero byte, which would end a C string
    // at once.
    std::string content;
    const char* problem;  // a part of the logged error
};

class CorruptSettingsFile : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// Opening a bad file must not fail: the store starts empty, renames the file and logs the old
// path, the problem and the new path. Each case runs in a folder of its own.
TEST_P(CorruptSettingsFile, IsSetAsideByteForByteAndDefaultsApply) {
    writeBytes(file, GetParam().content);
    SettingsStore store = open();

    // The original name, ".corrupt-" and the fixed clock's time: 23:59:59 gives T235959Z.
    const fs::path aside = folder / "settings.json.corrupt-20250131T235959Z";
    EXPECT_FALSE(store.has("Cash"));
    EXPECT_EQ(store.getInt("Cash", 11), 11);
    EXPECT_TRUE(log.contains(LogLevel::Error, file.string())) << GetParam().name;
    EXPECT_TRUE(log.contains(LogLevel::Error, GetParam().problem)) << log.lines().back().text;
    EXPECT_TRUE(log.contains(LogLevel::Error, aside.string()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readBytes(aside), GetParam().content);

    // Saving afterwards creates a new settings file and must leave the copy set aside as it was.
    store.setInt("Cash", 2);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readBytes(aside), GetParam().content);
    EXPECT_EQ(open().getInt("Cash"), 2);
}

// The numeric cases sit at different limits. 2147483648 is one above the largest 32-bit int; 1e300
// fits a double but not a float, which ends near 3.4e38; 1e999 does not even fit a double, so it
// is reported as invalid JSON instead of against its key. "DeeplyNested" never closes its 300,000
// brackets, yet must be reported for its depth, so the depth limit has to act before the parser
// reaches the end of the text. "Binary" passes its length, 3 + 7 = 10 bytes, because of the
// leading zero.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CorruptSettingsFile,
    ::testing::Values(
        CorruptCase{"Empty", "", "not valid JSON"},
        CorruptCase{"Truncated", R"({"format": 1, "settings": {"Cash": {"int": 5)", "not valid JSON"},
        CorruptCase{"Binary", std::string("\x00\xff\x10garbage", 10), "not valid JSON"},
        CorruptCase{"TopLevelArray", "[1, 2]", "top level must be an object"},
        CorruptCase{"NoFormat", R"({"settings": {}})", "\"format\""},
        CorruptCase{"NewerFormat", R"({"format": 2, "settings": {}})", "\"format\""},
        CorruptCase{"SettingsNotObject", R"({"format": 1, "settings": [1]})", "\"settings\""},
        CorruptCase{"UnknownKind", R"({"format": 1, "settings": {"Cash": {"double": 1}}})",
                    "key \"Cash\": value of unknown kind \"double\""},
        CorruptCase{"BareValue", R"({"format": 1, "settings": {"Cash": 5}})", "key \"Cash\""},
        CorruptCase{"TwoKinds", R"({"format": 1, "settings": {"Cash": {"int": 5, "float": 1}}})", "key \"Cash\""},
        CorruptCase{"FractionalInt", R"({"format": 1, "settings": {"Cash": {"int": 1.5}}})", "key \"Cash\""},
        CorruptCase{"IntTooBig", R"({"format": 1, "settings": {"Cash": {"int": 2147483648}}})",
                    "key \"Cash\": int value out of the 32-bit range"},
        CorruptCase{"FloatTooBig", R"({"format": 1, "settings": {"Volume": {"float": 1e300}}})", "key \"Volume\""},
        CorruptCase{"NumberBeyondDouble", R"({"format": 1, "settings": {"Volume": {"float": 1e999}}})",
                    "not valid JSON"},
        CorruptCase{"DeeplyNested", R"({"format": 1, "settings": )" + std::string(300000, '[') + "}", "nests deeper than 256 levels"},
        CorruptCase{"FloatAsWord", R"({"format": 1, "settings": {"Volume": {"float": "loud"}}})", "key \"Volume\""},
        CorruptCase{"StringAsNumber", R"({"format": 1, "settings": {"SceneName": {"string": 3}}})",
                    "key \"SceneName\""}),
    [](const ::testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, SecondCorruptFileAtTheSameMomentGetsACounter) {
    writeBytes(file, "first bad");
    { SettingsStore store = open(); }
    // The clock has not moved, so this file would get the same name as the first. A counter is
    // added instead of overwriting the earlier copy.
    writeBytes(file, "second bad");
    { SettingsStore store = open(); }
    EXPECT_EQ(readBytes(folder / "settings.json.corrupt-20250131T235959Z"), "first bad");
    EXPECT_EQ(readBytes(folder / "settings.json.corrupt-20250131T235959Z-1"), "second bad");
}

TEST_F(SettingsStoreTest, DataFolderIsTheSettingsFolderCreatedOnDemand) {
    file = folder / "nested" / "data" / "settings.json";
    const SettingsStore store = open();
    EXPECT_EQ(store.dataFolder(), folder / "nested" / "data");
    // No value was set and no save made, yet the nested folders exist once dataFolder() has
    // returned.
    EXPECT_TRUE(fs::is_directory(folder / "nested" / "data"));
}

// The environment is shared by the whole process, so the three variables are recorded before each
// test and put back after it.
class DefaultDataDir : public ::testing::Test {
protected:
    static constexpr std::array<const char*, 3> names{"DORKA_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    void SetUp() override {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const char* value = std::getenv(names[i]);
            // Copied at once, since a later setenv may invalidate the pointer from getenv. nullopt
            // keeps "unset" apart from "set but empty", so that TearDown can restore either.
            saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < names.size(); ++i) assign(names[i], saved[i]);
    }
    static void assign(const char* name, const std::optional<std::string>& value) {
        // The 1 lets setenv overwrite an existing value.
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Same order as `names`; the two arrays are matched by index.
    std::array<std::optional<std::string>, 3> saved;
};

TEST_F(DefaultDataDir, FollowsTheEnvironmentInOrder) {
    struct Case {
        std::optional<std::string> own, xdg, home;
        fs::path expected;
    };
    // The program's own variable is used as it stands, XDG_DATA_HOME gets "/dorka" added, and HOME
    // gets "/.local/share/dorka". An empty variable counts as unset, and a relative XDG path is
    // passed over in favour of HOME. With nothing set, a relative folder remains.
    const Case cases[] = {
        {"/data/own", "/xdg", "/home/u", "/data/own"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/dorka"},
        {"", "/xdg", "/home/u", "/xdg/dorka"},
        {std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/dorka"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/dorka"},
        {std::nullopt, std::nullopt, std::nullopt, "dorka-data"},
    };
    for (const auto& c : cases) {
        assign("DORKA_DATA_DIR", c.own);
        assign("XDG_DATA_HOME", c.xdg);
        assign("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultDataDir(), c.expected);
    }
}

// The saves at scene loads skip the disk only when it already holds these values.
TEST_F(SettingsStoreTest, SaveIfChangedWritesOnlyWhatTheDiskLacks) {
    // Gives 0 for a missing file. In the case where the file went away, any newly written file
    // therefore counts as rewritten.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> between;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {"nothing changed since the last save", [](SettingsStore&) {}, false},
        {"a value changed", [](SettingsStore& s) { s.setInt("level", 3); }, true},
        {"a value removed", [](SettingsStore& s) { s.remove("level"); }, true},
        {"the file went away", [&](SettingsStore&) { fs::remove(file); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a file behind; without this, the new store would start from its
        // values.
        fs::remove(file);
        SettingsStore store = open();
        store.setInt("level", 2);
        ASSERT_TRUE(store.save());
        c.between(store);
        // Taken after the change and just before the call under test. A new file exists beside the
        // old one until the rename, so it cannot get the same inode number.
        const auto before = inode();
        // Returns true for a skipped write as well, so the result alone does not tell whether the
        // disk was touched.
        ASSERT_TRUE(store.saveIfChanged());
        // Every save renames a new file over the old one.
        EXPECT_EQ(inode() != before, c.rewritten);
        // Whether written or skipped, the disk must match memory. After the removal both sides
        // give -1.
        EXPECT_EQ(SettingsStore(file, log, clock).getInt("level", -1), store.getInt("level", -1));
    }
}

}  // namespace
}  // namespace engine
