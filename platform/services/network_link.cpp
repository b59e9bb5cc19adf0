/*
 * Tracks connectivity with a flag and a drop counter, so a brief outage within a flight is still
 * noticed.
 */
#include "services/network_link.h"

namespace engine::services {

void NetworkLink::setOnline(bool online) {
    std::lock_guard lock(mutex_);
    // Only the change from online to offline counts, so repeated offline reports add one drop.
    if (online_ && !online) ++drops_;
    online_ = online;
}

bool NetworkLink::online() const {
    std::lock_guard lock(mutex_);
    return online_;
}

NetworkLink::Flight NetworkLink::setOff() const {
    std::lock_guard lock(mutex_);
    return Flight{online_, drops_};
}

bool NetworkLink::lostDuring(const Flight& flight) const {
    std::lock_guard lock(mutex_);
    // If a flight sets off online at 2 drops and the link goes down and up again, both flags read
    // online but the counter is 3, so it counts as lost.
    return !flight.online || !online_ || drops_ != flight.drops;
}

}  // namespace engine::services
