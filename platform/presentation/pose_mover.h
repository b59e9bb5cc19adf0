#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"
#include "presentation/tween_handle.h"

namespace engine {

// Moves its entity away from the local pose it had at creation and back:
// turns it about its local up axis (a door leaf on its hinge) or slides it
// along its local forward axis (a drawer), eased over `seconds` of scaled
// time. Bound calls drive it, such as the animation events of a door's clips.
// A new call takes over from wherever the last one has got to.
//
// Scene data: {"type": "PoseMover", "seconds": 0.6}
// Scene methods: "TurnTo" (float: degrees from the creation pose),
//   "SlideTo" (float: distance from the creation pose along forward).
class PoseMover : public Component {
public:
    float seconds = 0.6f;

    static void describe(TypeBuilder<PoseMover>& type);

    void onCreate() override;

    void TurnTo(float degrees);
    void SlideTo(float distance);

    // Where the entity stands now, measured from its creation pose.
    float turned() const { return turned_; }
    float slid() const { return slid_; }

private:
    void drive(float& value, TweenHandle& handle, float to);
    void applyPose();

    Vec3 basePosition_{0, 0, 0};
    Quat baseRotation_ = identityRotation();
    float turned_ = 0;
    float slid_ = 0;
    TweenHandle turning_;
    TweenHandle sliding_;
};

}  // namespace engine
