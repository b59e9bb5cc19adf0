#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

enum class ScreenSleep { NeverSleep, System };

// What the device reports before anything changes it; the runner fills it from
// its configuration.
struct DeviceConfig {
    int systemMemoryMb = 4096;
    Reachability reachability = Reachability::ViaLocalNetwork;
    // The frame rate the platform runs at until the game asks for another.
    int defaultFrameRate = 30;
};

// The device and the app as the game sees them: a plain holder of the state the
// game sets (quit request, screen sleep, frame rate, cursor) and reads (memory,
// network, time). Nothing here acts on a real screen; the frame loop and the
// runner read the state. Main thread only.
class Device {
public:
    explicit Device(Log& log, DeviceConfig config = {},
                    std::shared_ptr<const WallClock> clock = std::make_shared<SystemWallClock>());

    // The app is asked to quit; the frame loop ends the run after the current frame.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    void setScreenSleep(ScreenSleep sleep) { screenSleep_ = sleep; }
    ScreenSleep screenSleep() const { return screenSleep_; }

    // 0 or less goes back to the platform's default rate.
    void setTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return targetFrameRate_; }

    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    // Opens a link in the browser or the store. Accepted: http://, https:// and
    // market:// (store) links with something after the scheme and no spaces or
    // control characters; the scheme is matched without regard to case. Anything
    // else is refused with a warning and returns false. Accepted links are
    // recorded in order.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    static bool isAcceptedUrl(std::string_view url);

    // Below 0 is taken as 0.
    void setSystemMemoryMb(int megabytes);
    int systemMemoryMb() const { return systemMemoryMb_; }

    void setReachability(Reachability reachability) { reachability_ = reachability; }
    Reachability reachability() const { return reachability_; }

    void setClock(std::shared_ptr<const WallClock> clock);
    UtcTime utcNow() const { return clock_->utcNow(); }
    LocalTime localNow() const { return clock_->localNow(); }

private:
    Log& log_;
    std::shared_ptr<const WallClock> clock_;
    int defaultFrameRate_;
    int targetFrameRate_;
    int systemMemoryMb_;
    Reachability reachability_;
    ScreenSleep screenSleep_ = ScreenSleep::System;
    bool quitRequested_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    std::vector<std::string> openedUrls_;
};

std::string_view reachabilityName(Reachability reachability);

}  // namespace engine
