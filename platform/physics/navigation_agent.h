#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"

namespace engine {

class NavigationWorld;
namespace detail {
struct AgentSlot;
}

// Walks its entity along the navigation mesh toward a destination, around
// walls, at up to `speed`, and stops once the rest of the path is within
// `stoppingDistance` (at once: its velocity drops to 0). Agents move in the
// navigation system's frame step (after the per-frame steps, by the frame's
// scaled time) and write their entity's position (plus `baseOffset` up) and,
// with updateRotation, turn it toward where they walk at `angularSpeed`
// degrees per second. Rigid bodies do not push agents; agents steer around
// each other.
//
// Enabled flag: a disabled agent is off the mesh, has no destination and
// ignores new ones; enabling it again places it on the mesh where its
// transform is. A write to the transform while enabled moves (warps) it there.
class NavigationAgent : public Component {
public:
    static void describe(TypeBuilder<NavigationAgent>& type);
    ~NavigationAgent() override;

    float speed() const { return speed_; }
    void setSpeed(float speed);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float acceleration);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float distance);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float baseOffset() const { return baseOffset_; }
    bool updatesRotation() const { return updateRotation_; }
    void setUpdateRotation(bool update) { updateRotation_ = update; }

    // Sends the agent to the mesh point nearest `target`. False (and nothing
    // changes) while the agent is disabled or off the mesh, or when no mesh
    // point lies near the target.
    bool setDestination(const Vec3& target);
    // The mesh point it goes to (or stands at); its own position without one.
    Vec3 destination() const;
    bool hasDestination() const;
    // A destination was given and the agent has stopped within its stopping distance.
    bool hasArrived() const;
    bool pathPending() const;
    // Length of the rest of the path (0 without a destination).
    float remainingDistance() const;
    Vec3 velocity() const;
    bool isOnMesh() const;
    // Halts where it is, keeping the destination; false again walks on.
    bool isStopped() const;
    void setStopped(bool stopped);
    // Drops the destination and halts.
    void stop();
    // Places the agent at the mesh point nearest `position`; false when none is near.
    bool warp(const Vec3& position);

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavigationWorld;
    static void checkFields(NavigationAgent& agent, const LoadContext& ctx);
    NavigationWorld* navigation() const;
    void parametersChanged();

    detail::AgentSlot* slot_ = nullptr;
    float speed_ = 3.5f;
    float acceleration_ = 8;
    float angularSpeed_ = 120;
    float stoppingDistance_ = 0;
    float radius_ = 0.5f;
    float height_ = 2;
    float baseOffset_ = 0;
    bool updateRotation_ = true;
};

}  // namespace engine
