/*
 * Tests of the device object the game talks to: which links it agrees to open, the settings it
 * starts from, its quit request and its sense of time. The tests drive a Device that writes to the
 * fixture's log, and judge it by its return values and by the lines it logs. Time is read from a
 * clock handed in by the test, so the expected values are exact; only the system clock test
 * depends on the real time and on the process environment.
 */
#include "engine/device.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono_literals;

class DeviceTest : public ::testing::Test {
protected:
    // Only the echo to stderr is turned off; the log still keeps its lines, and the tests below
    // search them.
    void SetUp() override { log.setEchoToStderr(false); }
    Log log;
};

TEST_F(DeviceTest, OpensOnlyWebAndStoreLinks) {
    struct Case {
        // A std::string, not a C string, because one case holds a NUL. That case passes its length
        // by hand: 20 characters of address, the NUL and the "x" make 22, where a plain literal
        // would end at the NUL and become an acceptable link.
        std::string url;
        bool accepted;
    };
    // The scheme is matched without regard to case and must be followed by "://" and something
    // after it. Spaces and control characters refuse a link wherever they stand, also at its start
    // or end, so nothing is trimmed to make a link fit.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"market://details?id=com.example.game", true},
        {"https://play.example.com/store/apps/details?id=com.example", true},
        {"", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"market://", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://settings#Intent;end", false},
        {"ftp://example.com", false},
        {"https://example.com/a b", false},
        {" https://example.com", false},
        {"https://example.com/\n", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"Http://Example.com", true},
        {"MARKET://details?id=com.example.game", true},
        {"market://dev?id=Example+Games", true},
        {"JAVASCRIPT:alert(1)", false},
        {"JavaScript://example.com/%0Aalert(1)", false},
        {"FILE:///data/data/com.example/shared_prefs", false},
        {"file://example.com/x", false},
        {"\thttps://example.com", false},
        {"   market://details?id=x", false},
        {"https://example.com\r\nLocation: javascript:alert(1)", false},
        {"https://example.com/ok\n", false},
        {"https:example.com", false},
        {"http:/example.com", false},
        {"market:details?id=x", false},
        {"//example.com", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"content://settings/system", false},
        {"mailto:someone@example.com", false},
        {"about:blank", false},
        {"httpsx://example.com", false},
    };
    Device device(log);
    std::vector<std::string> expectedOpened;
    for (const auto& c : cases) {
        // Emptied for each case, so a line left by an earlier link cannot satisfy the check for
        // this one.
        log.clear();
        EXPECT_EQ(device.openUrl(c.url), c.accepted) << c.url;
        if (c.accepted) {
            expectedOpened.push_back(c.url);
            EXPECT_TRUE(log.contains(LogLevel::Debug, c.url));
        } else {
            EXPECT_TRUE(log.contains(LogLevel::Warning, "refused")) << c.url;
        }
    }
    // Comparing the whole list shows that accepted links are kept in order and exactly as given,
    // capitals included, and that refused ones leave no entry.
    EXPECT_EQ(device.openedUrls(), expectedOpened);
}

TEST_F(DeviceTest, RefusedLinkIsLoggedWithControlCharactersEscaped) {
    Device device(log);
    device.openUrl("https://x\r\n[error] forged line");
    // The line break inside the link must not start a second log entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
    // The doubled backslashes stand for literal text: the log shows the characters \x0d\x0a in
    // place of the carriage return and line feed.
    EXPECT_TRUE(log.contains("\\x0d\\x0a"));
}

TEST_F(DeviceTest, StartsFromItsConfigurationAndFrameRateFallsBackToIt) {
    Device device(log, DeviceConfig{.systemMemoryMb = 1024, .reachability = Reachability::NotReachable,
                                    .defaultFrameRate = 30});
    EXPECT_EQ(device.systemMemoryMb(), 1024);
    EXPECT_EQ(device.reachability(), Reachability::NotReachable);
    EXPECT_EQ(device.targetFrameRate(), 30);
    EXPECT_FALSE(device.quitRequested());
    EXPECT_EQ(device.screenSleep(), ScreenSleep::System);
    EXPECT_FALSE(device.cursorLocked());
    EXPECT_TRUE(device.cursorVisible());

    device.setTargetFrameRate(60);
    EXPECT_EQ(device.targetFrameRate(), 60);
    // Zero and negative rates do not become the target; they bring back the 30 from the
    // configuration, even after 60 was set.
    device.setTargetFrameRate(0);
    EXPECT_EQ(device.targetFrameRate(), 30);
    device.setTargetFrameRate(-1);
    EXPECT_EQ(device.targetFrameRate(), 30);

    // A negative amount of memory is held at 0.
    device.setSystemMemoryMb(-5);
    EXPECT_EQ(device.systemMemoryMb(), 0);
}

TEST_F(DeviceTest, QuitIsAFlagForTheFrameLoop) {
    Device device(log);
    device.quit();
    // Asking twice is allowed, but only the first request is logged, hence the count of 1 below.
    device.quit();
    EXPECT_TRUE(device.quitRequested());
    EXPECT_EQ(log.count("quit requested"), 1u);
}

TEST_F(DeviceTest, TimeComesFromTheInjectedClock) {
    const UtcTime start{std::chrono::sys_days{std::chrono::March / 1 / 2025} + 12h};
    auto clock = std::make_shared<ManualWallClock>(start, -5h);
    Device device(log, {}, clock);
    EXPECT_EQ(device.utcNow(), start);
    // Both sides are compared as time since the epoch, so a local reading can be set against a
    // shifted UTC value: 12:00 UTC at an offset of -5h reads 07:00.
    EXPECT_EQ(device.localNow().time_since_epoch(), (start - 5h).time_since_epoch());

    // The device shares this clock object with the test, so both changes show at the next reading:
    // 12:01:30 UTC and, at +2h, 14:01:30 local time.
    clock->advance(90s);
    clock->setUtcOffset(2h);
    EXPECT_EQ(device.utcNow(), start + 90s);
    EXPECT_EQ(device.localNow().time_since_epoch(), (start + 90s + 2h).time_since_epoch());

    const UtcTime later{std::chrono::sys_days{std::chrono::June / 1 / 2030}};
    device.setClock(std::make_shared<ManualWallClock>(later));
    EXPECT_EQ(device.utcNow(), later);
}

TEST(SystemWallClockTest, LocalTimeFollowsTheProcessTimeZone) {
    const char* savedZone = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable. The optional keeps "not set" apart from "set to an empty value".
    const std::optional<std::string> saved = savedZone ? std::optional<std::string>(savedZone) : std::nullopt;
    setenv("TZ", "XYZ-3", 1);  // POSIX form: three hours ahead of UTC
    // The C library takes up the new TZ value when tzset is called.
    tzset();
    const SystemWallClock clock;
    const UtcTime now = clock.utcNow();
    EXPECT_EQ(clock.utcOffsetAt(now), 3h);
    // The two readings are taken at different moments, so they are compared with some slack.
    EXPECT_LT(std::chrono::abs(now - std::chrono::system_clock::now()), 5s);
    // The environment belongs to the whole process; without this, tests that run later would see
    // the changed zone.
    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(CompactUtcStampTest, IsSortableAndFileNameSafe) {
    // The 678 ms are dropped, not rounded up, so the stamp ends in 05. Fields padded to a fixed
    // width make the order of the text the order in time, as in 03:04:05 becoming 030405.
    const UtcTime at{std::chrono::sys_days{std::chrono::January / 2 / 2025} + 3h + 4min + 5s + 678ms};
    EXPECT_EQ(compactUtcStamp(at), "20250102T030405Z");
}

}  // namespace
}  // namespace engine
