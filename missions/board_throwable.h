#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace engine {
class RigidBody;
}

// What darts and small balls share: a throwable with a rigid body of its own
// that sticks in a board trigger (tag "DartBoard"), replays the board's hit
// effect, pays 20 coins, drops 2 s later and can score again 1 s after that.
//
//   armed    (isTriggered clear)  -- board entry -->  stuck (kinematic)
//   stuck    -- RigibodyActivate, 2 s later -->        dropping (moving again)
//   dropping -- BoolActivator, 1 s later -->           armed
//
// A collision with anything switches gravity on. Without a rigid body the
// creation step logs an error; a board entry then sets isTriggered, logs and
// goes no further, so such a throwable never scores.
class BoardThrowable : public engine::Component {
public:
    static constexpr int kCoinsPerScore = 20;
    static constexpr double kStuckSeconds = 2;
    static constexpr double kReArmSeconds = 1;

    // Scored and not yet re-armed.
    bool triggered() const { return isTriggered; }

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Contact& contact) override;

protected:
    // Registers the delayed-call targets on the type of a dart or a ball.
    template <class T>
    static void describeThrowable(engine::TypeBuilder<T>& type);

private:
    void RigibodyActivate();
    void BoolActivator();

    engine::RigidBody* body() const;
    void ReplayHitEffect(engine::Entity& board) const;
    void PayCoins() const;

    bool isTriggered = false;
};

template <class T>
void BoardThrowable::describeThrowable(engine::TypeBuilder<T>& type) {
    type.method("RigibodyActivate", &BoardThrowable::RigibodyActivate)
        .method("BoolActivator", &BoardThrowable::BoolActivator);
}
