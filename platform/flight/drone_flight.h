#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {

class AudioSource;
class Entity;
class RigidBody;
class Transform;

// Flies the rigid body on its entity as a small four-rotor drone, from four
// input axes read every physics step, each in -1 to 1 (values outside are cut):
//   throttle  climbs (+) or sinks (-) at up to climbSpeed m/s; 0 holds the height
//   yaw       turns about world up at up to turnSpeed degrees/s, + to the right
//   pitch     flies forward (+) or back along the heading at up to flySpeed m/s
//   roll      flies right (+) or left at up to flySpeed m/s
//
// The drone chases the velocity the sticks ask for with at most maxAcceleration
// m/s^2 through forces of the physics layer, so it meets walls, the ground and
// triggers as any body does; its own weight is carried while it flies. The body
// stays level: its turns about x and z are held (set at enable), so only yaw
// turns it. What leans with the sticks is the `frame` child, up to leanDegrees,
// which is looks only. Propellers spin with the throttle, the engine sound's
// pitch rises with it (1 at rest, up to 1.5 at full throttle or full speed
// across), and `sparks` is switched off and on again (replaying it) at a hit
// harder than sparkSpeed m/s.
//
// Without a rigid body on its entity the drone does nothing (logged at creation).
class DroneFlight : public Component {
public:
    std::string throttleAxis = "Throttle";
    std::string yawAxis = "Yaw";
    std::string pitchAxis = "Vertical";
    std::string rollAxis = "Horizontal";
    static constexpr float kClimbSpeed = 3;
    static constexpr float kFlySpeed = 8;
    static constexpr float kMaxAcceleration = 12;
    static constexpr float kLeanDegrees = 15;

    // Scene data outside the limits below is reported at creation; the
    // default flies instead (the lean is cut to its range).
    float climbSpeed = kClimbSpeed;            // m/s, more than 0
    float flySpeed = kFlySpeed;                // m/s, more than 0
    float turnSpeed = 90;                      // degrees/s
    float maxAcceleration = kMaxAcceleration;  // m/s^2, more than 0
    float leanDegrees = kLeanDegrees;          // the frame's lean at full pitch or roll, 0 to 60
    float propellerSpin = 1800;   // degrees/s at full throttle; a third of it at rest
    float sparkSpeed = 2;         // m/s of a hit before sparks show
    Ref<Transform> frame;                // optional: the drone's body model
    std::vector<Ref<Transform>> propellers;  // optional
    Ref<Entity> sparks;                  // optional
    Ref<AudioSource> engineSound;        // optional: a looping engine hum

    static void describe(TypeBuilder<DroneFlight>& type);

    void onCreate() override;
    void onEnable() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onCollisionEnter(const Contact& contact) override;

    // The four axes as read in the last physics step, cut to -1..1.
    struct Sticks {
        float throttle = 0;
        float yaw = 0;
        float pitch = 0;
        float roll = 0;
    };
    const Sticks& sticks() const { return sticks_; }

    // The velocity the sticks ask for, for a heading of `yawDegrees` about world up.
    Vec3 wantedVelocity(const Sticks& sticks, float yawDegrees) const;

private:
    Sticks readSticks() const;
    void keepPositive(float& value, const char* field, float fallback) const;
    RigidBody* body() const;

    Sticks sticks_;
    Vec3 shownLean_{0, 0, 0};  // the frame's lean as last set, in degrees
    float shownPitch_ = 1;     // the engine sound's pitch as last set
};

}  // namespace engine
