/*
 * Keeps a walking agent's settings and forwards its orders to the navigation system. While the
 * agent is registered, slot_ links it to its NavigationWorld, and the crowd agent found through
 * that slot gives velocity and state. onEnable registers it and onDisable removes it. Without a
 * slot, queries answer with neutral values and orders do nothing, while the setters still store
 * what they accept.
 */
#include "navigation_agent.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/navigation_impl.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void NavigationAgent::describe(TypeBuilder<NavigationAgent>& type) {
    type.field("speed", &NavigationAgent::speed_)
        .field("acceleration", &NavigationAgent::acceleration_)
        .field("angularSpeed", &NavigationAgent::angularSpeed_)
        .field("stoppingDistance", &NavigationAgent::stoppingDistance_)
        .field("radius", &NavigationAgent::radius_)
        .field("height", &NavigationAgent::height_)
        .field("baseOffset", &NavigationAgent::baseOffset_)
        .field("updateRotation", &NavigationAgent::updateRotation_);
    type.check(&NavigationAgent::checkFields);
}

// The limits match the run-time setters: 0 is fine for speeds and distances, but not for radius or
// height.
void NavigationAgent::checkFields(NavigationAgent& agent, const LoadContext& ctx) {
    detail::requireNotNegative(agent.speed_, ctx, "speed");
    detail::requireNotNegative(agent.acceleration_, ctx, "acceleration");
    detail::requireNotNegative(agent.angularSpeed_, ctx, "angularSpeed");
    detail::requireNotNegative(agent.stoppingDistance_, ctx, "stoppingDistance");
    detail::requirePositive(agent.radius_, ctx, "radius");
    detail::requirePositive(agent.height_, ctx, "height");
}

NavigationAgent::~NavigationAgent() = default;

// A registered agent stays with the world its slot names; the system lookup serves only while
// there is no slot.
NavigationWorld* NavigationAgent::navigation() const { return slot_ ? slot_->world : world().system<NavigationWorld>(); }

void NavigationAgent::onEnable() {
    NavigationWorld* nav = navigation();
    if (!nav) {
        world().log().warning("'" + Component::describe() + "' cannot walk: no navigation system is installed");
        return;
    }
    nav->addAgent(*this);
}

void NavigationAgent::onDisable() {
    if (slot_) slot_->world->removeAgent(*this);
}

namespace {
// The finite test refuses NaN and infinity; 0 passes, so setRadius and setHeight refuse it
// themselves.
bool settable(float value) { return std::isfinite(value) && value >= 0; }
}  // namespace

// Only marks the slot, so several changes in a row cost one flag. Without a slot there is nothing
// to mark, and the new value waits in its field.
void NavigationAgent::parametersChanged() {
    if (slot_) slot_->parametersDirty = true;
}

void NavigationAgent::setSpeed(float speed) {
    if (!detail::acceptNotNegative(*this, speed, "a speed")) return;
    speed_ = speed;
    parametersChanged();
}

void NavigationAgent::setAcceleration(float acceleration) {
    if (!detail::acceptNotNegative(*this, acceleration, "an acceleration")) return;
    acceleration_ = acceleration;
    parametersChanged();
}

void NavigationAgent::setAngularSpeed(float degreesPerSecond) {
    if (!detail::acceptNotNegative(*this, degreesPerSecond, "a turn rate")) return;
    // No parametersChanged here or in setStoppingDistance: neither value raises the dirty flag.
    angularSpeed_ = degreesPerSecond;
}

void NavigationAgent::setStoppingDistance(float distance) {
    if (!detail::acceptNotNegative(*this, distance, "a stopping distance")) return;
    stoppingDistance_ = distance;
}

void NavigationAgent::setRadius(float radius) {
    if (!settable(radius) || radius == 0) {
        world().log().error("'" + Component::describe() + "': an agent radius must be above 0; it stays as it was");
        return;
    }
    radius_ = radius;
    parametersChanged();
}

void NavigationAgent::setHeight(float height) {
    if (!settable(height) || height == 0) {
        world().log().error("'" + Component::describe() + "': an agent height must be above 0; it stays as it was");
        return;
    }
    height_ = height;
    parametersChanged();
}

bool NavigationAgent::setDestination(const Vec3& target) {
    if (!slot_ || !isFinite(target)) return false;
    return slot_->world->impl_->setDestination(*slot_, target);
}

Vec3 NavigationAgent::destination() const {
    // Without a destination the entity's own position is the answer, so callers who must tell the
    // two apart need hasDestination.
    return slot_ && slot_->hasDestination ? slot_->destination : entity().transform().position();
}

bool NavigationAgent::hasDestination() const { return slot_ && slot_->hasDestination; }
bool NavigationAgent::hasArrived() const { return slot_ && slot_->hasDestination && slot_->arrived; }

bool NavigationAgent::pathPending() const {
    if (!slot_) return false;
    const dtCrowdAgent* agent = slot_->world->impl_->crowdAgent(*slot_);
    if (!agent) return false;
    // All three states mean that Detour has not finished finding the path. A request that failed
    // or already has its path gives false.
    return agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavigationAgent::remainingDistance() const {
    return slot_ ? slot_->world->impl_->remainingDistance(*slot_) : 0.0f;
}

Vec3 NavigationAgent::velocity() const {
    if (!slot_) return Vec3(0);
    const dtCrowdAgent* agent = slot_->world->impl_->crowdAgent(*slot_);
    return agent ? Vec3(agent->vel[0], agent->vel[1], agent->vel[2]) : Vec3(0);
}

bool NavigationAgent::isOnMesh() const {
    if (!slot_) return false;
    const dtCrowdAgent* agent = slot_->world->impl_->crowdAgent(*slot_);
    // An agent crossing an off-mesh link is in another state, so it counts as not on the mesh.
    return agent && agent->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationAgent::isStopped() const { return slot_ && slot_->stopped; }

void NavigationAgent::setStopped(bool stopped) {
    if (slot_) slot_->world->impl_->setStopped(*slot_, stopped);
}

void NavigationAgent::stop() {
    if (!slot_) return;
    slot_->world->impl_->halt(*slot_);
    // Both flags are cleared along with the halt: otherwise destination() could go on naming the
    // old target and hasArrived() could stay true.
    slot_->hasDestination = false;
    slot_->arrived = false;
}

bool NavigationAgent::warp(const Vec3& position) {
    if (!slot_ || !isFinite(position)) return false;
    // The crowd is given the entity's position less baseOffset_: warping to height 2 with an
    // offset of 0.5 sends 1.5.
    return slot_->world->impl_->warp(*slot_, position - Vec3(0, baseOffset_, 0));
}

}  // namespace engine
