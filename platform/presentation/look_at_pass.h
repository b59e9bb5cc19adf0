#pragma once

#include "engine/math.h"

namespace engine {

class Animator;

// What the last look-at pass of an animator asked for: how strongly the
// character turns toward the position (overall, body, head, eyes) and how far
// the turn is clamped. All weights are 0 when no handler asked for anything.
struct LookAtRequest {
    bool positionSet = false;
    Vec3 position{0, 0, 0};
    float weight = 0;
    float body = 0;
    float head = 0;
    float eyes = 0;
    float clamp = 0;
};

// A component on an animator's entity that takes part in its look-at pass,
// which runs once a frame after the animator's states have moved. Inside the
// call the handler sets weights and a position on the animator.
class LookAtPassHandler {
public:
    virtual ~LookAtPassHandler() = default;
    virtual void onLookAtPass(Animator& animator) = 0;
};

}  // namespace engine
