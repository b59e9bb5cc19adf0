#pragma once

// A reward callback that a component hands to the ad manager with a rewarded
// video or a reward-on-close interstitial. It holds its owner weakly: once the
// owner is destroyed (its scene unloaded, say) the callback is dropped, never
// called, even though the persistent ad manager still keeps it.
//
//   mediation->ShowRewardedVideo(RewardUserDelegate::bind(*this, &Hints::GiveHint));

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"

class RewardUserDelegate {
public:
    RewardUserDelegate() = default;
    RewardUserDelegate(engine::Component& owner, std::function<void()> call);

    // `method` of `owner`, called only while `owner` is alive.
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static RewardUserDelegate bind(T& owner, void (T::*method)()) {
        return RewardUserDelegate(owner, [&owner, method] { (owner.*method)(); });
    }

    // Runs the callback when it has one and its owner is alive; true when it ran.
    bool operator()() const;
    // No callback at all (never set, or cleared).
    bool empty() const { return !call_; }
    bool ownerAlive() const { return static_cast<bool>(owner_); }
    bool ownedBy(const engine::Component& component) const { return owner_.get() == &component; }

private:
    engine::Ref<engine::Component> owner_;
    std::function<void()> call_;
};
