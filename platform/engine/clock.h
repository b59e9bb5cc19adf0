#pragma once

#include <chrono>
#include <string>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::system_clock::duration>;
using LocalTime = std::chrono::local_time<std::chrono::system_clock::duration>;

// The calendar time of the device. Game code never reads the system clock
// directly: it asks the device, which asks the clock it was given, so tests and
// the headless runner can pin the time.
class WallClock {
public:
    virtual ~WallClock() = default;

    virtual UtcTime utcNow() const = 0;
    // How far local time is ahead of UTC at the given moment (negative west of Greenwich).
    virtual std::chrono::seconds utcOffsetAt(UtcTime at) const = 0;

    LocalTime localNow() const;
};

// The real clock of the machine, with the time zone of the process.
class SystemWallClock final : public WallClock {
public:
    UtcTime utcNow() const override;
    std::chrono::seconds utcOffsetAt(UtcTime at) const override;
};

// A clock that moves only when told to; for tests and reproducible runs.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(UtcTime start, std::chrono::seconds utcOffset = std::chrono::seconds{0});

    UtcTime utcNow() const override { return now_; }
    std::chrono::seconds utcOffsetAt(UtcTime) const override { return offset_; }

    void set(UtcTime now) { now_ = now; }
    void advance(std::chrono::system_clock::duration by) { now_ += by; }
    void setUtcOffset(std::chrono::seconds offset) { offset_ = offset; }

private:
    UtcTime now_;
    std::chrono::seconds offset_;
};

// "20250131T235959Z": a UTC moment to the second, safe inside a file name.
std::string compactUtcStamp(UtcTime at);

}  // namespace engine
