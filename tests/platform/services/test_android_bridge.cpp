/*
 * Runs two short bridge scripts, one that opens a settings screen and one that starts a watchdog,
 * against a recording bridge, and compares its call log with the expected lines. Both scripts take
 * the AndroidBridge base type, so one table of failure cases can drive either through a function
 * pointer. Handles live in local variables and go back when these leave scope, which is why
 * release lines close each expected log and the live handle count is read only after a script has
 * returned or thrown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/internal/stand_in_android_bridge.h"

namespace {

using namespace engine::services;
using Lines = std::vector<std::string>;

// The Wi-Fi shortcut as game code makes it, with its handles released at the end.
void openWifiSettings(AndroidBridge& bridge) {
    // Locals are destroyed in reverse order, so the intent is released before the activity. The
    // log expected by the first test depends on this order of declaration.
    const auto activity = bridge.currentActivity();
    const auto intent = bridge.newObject("android.content.Intent", {std::string("android.settings.WIFI_SETTINGS")});
    bridge.callMethod(*activity, "startActivity", {intent});
}

void startWatchdog(AndroidBridge& bridge) {
    const auto watchdog = bridge.findClass("ANRSupervisor");
    // Must come before start: on a class that was not created, start throws a BridgeError.
    bridge.callStatic(*watchdog, "create", {});
    bridge.callStatic(*watchdog, "start", {});
}

TEST(AndroidBridgeStandIn, RecordsTheWifiShortcutAndReleasesItsHandles) {
    StandInAndroidBridge bridge;
    openWifiSettings(bridge);
    EXPECT_EQ(bridge.calls(), (Lines{"currentActivity", "new android.content.Intent(\"android.settings.WIFI_SETTINGS\")",
                                     "activity.startActivity(android.content.Intent \"android.settings.WIFI_SETTINGS\")",
                                     "release android.content.Intent", "release android.app.Activity"}));
    EXPECT_EQ(bridge.wifiSettingsOpened(), 1);
    EXPECT_EQ(bridge.liveHandles(), 0);
}

TEST(AndroidBridgeStandIn, CreatesThenStartsTheWatchdog) {
    StandInAndroidBridge bridge;
    startWatchdog(bridge);
    EXPECT_EQ(bridge.calls(), (Lines{"findClass ANRSupervisor", "ANRSupervisor.create()", "ANRSupervisor.start()",
                                     "release class ANRSupervisor"}));
    EXPECT_TRUE(bridge.watchdogCreated());
    EXPECT_TRUE(bridge.watchdogStarted());
}

TEST(AndroidBridgeStandIn, StartingTheWatchdogBeforeCreatingItFails) {
    StandInAndroidBridge bridge;
    const auto watchdog = bridge.findClass("ANRSupervisor");
    EXPECT_THROW(bridge.callStatic(*watchdog, "start", {}), BridgeError);
    EXPECT_FALSE(bridge.watchdogStarted());
}

TEST(AndroidBridgeStandIn, FailsAsToldWithTheMessageAndRecordsTheFailure) {
    struct Case {
        const char* name;
        AndroidControls controls;
        void (*call)(AndroidBridge&);
        const char* message;
        const char* recorded;
    };
    // The second control maps a class or method name to the message it fails with. With "start" as
    // the key, findClass and create still succeed and only the last call of startWatchdog throws.
    const Case cases[] = {
        {"no runtime", {false, {}}, openWifiSettings, "no Android runtime", "currentActivity failed: no Android runtime"},
        {"no settings screen", {true, {{"startActivity", "No Activity found to handle Intent"}}}, openWifiSettings,
         "No Activity found to handle Intent", "activity.startActivity(android.content.Intent"},
        {"watchdog class missing", {true, {{"ANRSupervisor", "ClassNotFoundException"}}}, startWatchdog,
         "ClassNotFoundException", "findClass ANRSupervisor failed: ClassNotFoundException"},
        {"watchdog start fails", {true, {{"start", "supervisor thread refused"}}}, startWatchdog,
         "supervisor thread refused", "ANRSupervisor.start() failed: supervisor thread refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInAndroidBridge bridge(c.controls);
        try {
            c.call(bridge);
            // Reached only if the call returned normally. Without it, a case that does not fail
            // would skip the message check unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const BridgeError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        bool recorded = false;
        // A substring search, because the row for the settings screen gives only the beginning of
        // its line.
        for (const auto& line : bridge.calls()) recorded |= line.find(c.recorded) != std::string::npos;
        EXPECT_TRUE(recorded);
        // Unwinding has destroyed the script's locals by now, so a failure half-way must not leave
        // a handle out either.
        EXPECT_EQ(bridge.liveHandles(), 0);
        EXPECT_EQ(bridge.wifiSettingsOpened(), 0);
    }
}

TEST(AndroidBridgeStandIn, UnknownClassesAndMethodsFailAsOnADevice) {
    StandInAndroidBridge bridge;
    EXPECT_THROW(bridge.findClass("com.example.Missing"), BridgeError);
    EXPECT_THROW(bridge.newObject("com.example.Missing", {}), BridgeError);
    // This lookup succeeds, so the next throw can only come from the unknown method name.
    const auto watchdog = bridge.findClass("ANRSupervisor");
    EXPECT_THROW(bridge.callStatic(*watchdog, "explode", {}), BridgeError);
    const auto activity = bridge.currentActivity();
    // Here the method exists and the argument is refused: a plain text where an intent is needed.
    EXPECT_THROW(bridge.callMethod(*activity, "startActivity", {std::string("not an intent")}), BridgeError);
}

}  // namespace
