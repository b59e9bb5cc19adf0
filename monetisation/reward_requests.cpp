/*
 * Keeps just the highest number paid: after 3, both 2 and 3 are refused.
 */
#include "monetisation/reward_requests.h"

bool RewardRequests::pay(std::uint64_t request) {
    if (request <= paid_) return false;
    paid_ = request;
    return true;
}
