#pragma once

#include <cstdint>
#include <mutex>

namespace engine::services {

// Whether the device reaches the internet, as the ad networks' stand-ins see
// it. The frame loop copies the device's reachability in once a frame. A load
// notes the link when it sets off and asks at its end whether the connection
// was lost in between: offline at the start, offline at the end, or dropped
// at any moment the link saw on the way. Safe from any thread.
class NetworkLink {
public:
    struct Flight {
        bool online = true;
        std::uint64_t drops = 0;
    };

    void setOnline(bool online);
    bool online() const;
    Flight setOff() const;
    bool lostDuring(const Flight& flight) const;

private:
    mutable std::mutex mutex_;
    bool online_ = true;
    std::uint64_t drops_ = 0;  // times the device went offline
};

}  // namespace engine::services
