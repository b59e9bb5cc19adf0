/*
 * Tests the owner before the call, since the callback may hold a plain reference to it, as the
 * lambda in bind does.
 */
#include "monetisation/reward_user_delegate.h"

RewardUserDelegate::RewardUserDelegate(engine::Component& owner, std::function<void()> call)
    : owner_(owner), call_(std::move(call)) {}

bool RewardUserDelegate::operator()() const {
    if (!call_ || !owner_) return false;
    call_();
    return true;
}
