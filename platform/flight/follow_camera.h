#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {

class Transform;

// Keeps its entity (a camera, say) behind `target` and looking at it, after
// every frame's physics and per-frame steps. The place it goes for is
// `offset` in the target's heading frame (x right, y up, z forward, metres,
// ignoring the target's tilt); it closes on that place by the share
// 1 - e^(-sharpness x dt) of the way each frame (scaled time, so it holds
// while time stands still), and jumps there in its first frame. A sharpness of
// 0 or less jumps every frame. It looks at the target's position raised by
// lookHeight metres.
class FollowCamera : public Component {
public:
    Ref<Transform> target;
    Vec3 offset{0, 1.5f, -4};
    float sharpness = 6;   // 1/s
    float lookHeight = 0.3f;  // metres

    static void describe(TypeBuilder<FollowCamera>& type);

    void onFirstFrame() override;
    void onAfterFrame() override;

    // The place behind the target it goes for.
    Vec3 wantedPosition() const;

private:
    void lookAtTarget();
};

}  // namespace engine
