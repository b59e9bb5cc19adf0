/*
 * Runs the stick, drop and re-arm cycle through two delayed calls, the first scheduling the
 * second. A board entry makes the body kinematic, restarts the hit effect, schedules the release
 * and pays; the release lets the body move and schedules the re-arm. isTriggered stays set
 * throughout, so another board entry in that time is ignored and pays nothing. The body is looked
 * up afresh at each step, since it may be gone by then.
 */
#include "missions/board_throwable.h"

#include "core/constants.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/collider.h"
#include "physics/contact.h"
#include "physics/rigid_body.h"

namespace {
constexpr const char* kBoardTag = "DartBoard";
}  // namespace

void BoardThrowable::onCreate() {
    if (!body()) world().log().error(sceneLocation() + ": needs a RigidBody on its own entity; it cannot stick or score");
}

void BoardThrowable::onTriggerEnter(engine::Collider& other) {
    if (!other.entity().hasTag(kBoardTag) || isTriggered) return;
    isTriggered = true;
    engine::RigidBody* rigidBody = body();
    if (!rigidBody) {
        world().log().error(sceneLocation() + ": scored on '" + other.entity().path() +
                            "' without a RigidBody; no stick, no effect, no coins, and it stays spent");
        return;
    }
    rigidBody->setKinematic(true);
    ReplayHitEffect(other.entity());
    callLater("RigibodyActivate", kStuckSeconds);
    PayCoins();
}

void BoardThrowable::RigibodyActivate() {
    if (engine::RigidBody* rigidBody = body())
        rigidBody->setKinematic(false);
    else
        world().log().error(sceneLocation() + ": lost its RigidBody while stuck; it re-arms where it is");
    cancelCalls("RigibodyActivate");
    // The second counts from the release, so the re-arm comes three seconds after the score.
    callLater("BoolActivator", kReArmSeconds);
}

void BoardThrowable::BoolActivator() { isTriggered = false; }

void BoardThrowable::onCollisionEnter(const engine::Contact&) {
    if (engine::RigidBody* rigidBody = body()) rigidBody->setUseGravity(true);
}

engine::RigidBody* BoardThrowable::body() const { return entity().component<engine::RigidBody>(); }

// Off and at once on again: an effect that is still on plays from its start.
void BoardThrowable::ReplayHitEffect(engine::Entity& board) const {
    engine::Entity* effect = board.child(0);
    // A board with no first child, or one already due for destruction, shows no effect, but the
    // coins are still paid.
    if (!effect || effect->destroyRequested()) return;
    effect->setActive(false);
    effect->setActive(true);
}

void BoardThrowable::PayCoins() const {
    Constants::AddCash(world().settings(), kCoinsPerScore);
}
