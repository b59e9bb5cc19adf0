#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/type_registry.h"

// Brings back an object that has fallen out of the world. Things the player
// throws, shoots or knocks over (the quest keys, darts, the small ball,
// bullets, the range's bottles) can still leave the closed house through an
// open door; nothing outside catches them, so without this they fall for ever
// and a key the escape needs is gone until a restart.
//
// "Where it started" is the world position and rotation the entity had at
// this component's creation step: its place in the scene file, or for a copy
// (a bullet) where the copy was made. It is taken once and never follows the
// entity's parent later (a key's start stays where the closed drawer held it).
//
// Once per frame: when the entity's world height is below lowestHeight, its
// rigid body (looked up then, so a body added later counts) loses its linear
// and angular velocity, the entity is put back where it started, and the log
// names it. The body keeps its kinematic and gravity settings, so a moving
// body then settles where gravity takes it from there.
//
// Scene data: {"type": "ReturnWhenLost", "lowestHeight": -10}
class ReturnWhenLost : public engine::Component {
public:
    // World height in metres, any finite value. The default lies well below
    // the house's floor (top at 0 m, 1 m thick), so nothing resting or rolling
    // in the house or on its porch comes near it.
    float lowestHeight = -10;

    static void describe(engine::TypeBuilder<ReturnWhenLost>& type);

    void onCreate() override;
    void onFrame() override;

private:
    void PutBack();

    engine::Vec3 startPosition_{0, 0, 0};
    engine::Quat startRotation_ = engine::identityRotation();
};
