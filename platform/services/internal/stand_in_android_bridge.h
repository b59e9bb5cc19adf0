#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/android_bridge.h"
#include "services/android_controls.h"

namespace engine::services {

// The Android bridge on this machine. It knows the running activity (whose
// "startActivity" takes an intent), the intent class "android.content.Intent"
// (made with its action text), and the watchdog class "ANRSupervisor" with
// the static methods "create", "start" (after "create"), "stop" and
// "generateANROnMainThreadTEST". Every call, every release of a handle and
// every failure is recorded as one readable line, in order; calls fail as the
// controls say, and unknown classes and methods fail as on a device.
class StandInAndroidBridge final : public AndroidBridge {
public:
    explicit StandInAndroidBridge(AndroidControls controls = {});

    std::shared_ptr<AndroidObject> currentActivity() override;
    std::shared_ptr<AndroidObject> newObject(std::string_view className,
                                             const std::vector<AndroidArgument>& arguments) override;
    void callMethod(const AndroidObject& target, std::string_view method,
                    const std::vector<AndroidArgument>& arguments) override;
    std::shared_ptr<AndroidClass> findClass(std::string_view className) override;
    void callStatic(const AndroidClass& target, std::string_view method,
                    const std::vector<AndroidArgument>& arguments) override;

    // Controls and observations.
    void failOn(const std::string& subject, const std::string& message);
    void clearFailures();
    void setRuntimeAvailable(bool available);

    std::vector<std::string> calls() const;
    // How many activities were started with the Wi-Fi settings action.
    int wifiSettingsOpened() const;
    bool watchdogCreated() const;
    bool watchdogStarted() const;
    // Handles made and not yet released.
    int liveHandles() const;

    struct Record;  // shared with the handles, which report their release

private:
    void check(std::string_view subject, const std::string& line);
    void record(const std::string& line);

    std::shared_ptr<Record> record_;
};

}  // namespace engine::services
