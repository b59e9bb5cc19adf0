#pragma once

#include <cstdint>

// The rewarded requests of one caller, numbered, so that each pays at most
// once and none pays after a later one has. The ad manager runs the callback
// it keeps on every reward event of the video on screen, also a repeated one
// and one that comes after a later request it could not serve, so a caller
// binds each request's number into its callback and asks here before paying.
//
//   const std::uint64_t request = requests_.next();
//   mediation->ShowRewardedVideo(RewardUserDelegate(*this, [this, request] { rewardFor(request); }));
//   void rewardFor(std::uint64_t request) { if (requests_.pay(request)) ... }
class RewardRequests {
public:
    // The number of a new request, from 1.
    std::uint64_t next() { return ++made_; }
    // True, once, for a request that is newer than every request paid so far.
    bool pay(std::uint64_t request);

private:
    std::uint64_t made_ = 0;  // requests made so far
    std::uint64_t paid_ = 0;  // the latest request paid; 0: none
};
