#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "presentation/ease.h"
#include "presentation/tween_handle.h"

namespace engine {

class Entity;
class Transform;

enum class TweenKind : std::uint8_t { LocalPosition, LocalScale, LocalEuler, Value };

// What the frame step reads of one tween, in one cache line; the pool keeps
// them side by side (reusing free slots) and advances them in one loop. The
// rest of a tween (owners, callbacks, bookkeeping) lives beside it in TweenExtras.
struct alignas(64) Tween {
    double passElapsed = 0;   // seconds into the current pass
    Entity* target = nullptr; // transform kinds: the entity whose transform moves
    Vec3 from{0, 0, 0};
    Vec3 span{0, 0, 0};       // to - from
    float duration = 0;
    float invDuration = 0;
    int pass = 0;             // passes completed
    int loops = 1;            // passes in all; -1 endless
    TweenKind kind = TweenKind::LocalPosition;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool active = false;
    bool unscaled = false;
    bool waiting = true;      // made in a frame that has not ended yet

    Vec3 to() const { return from + span; }
    double elapsed() const { return pass * static_cast<double>(duration) + passElapsed; }
};

struct TweenExtras {
    std::shared_ptr<Entity> entity;   // the target's entity, held until the tween sees it destroyed
    std::weak_ptr<const void> alive;  // the value tween's owner
    std::uint64_t startedFrame = 0;
    std::uint32_t generation = 0;     // kept when the slot is freed
    std::function<void(const Vec3&)> apply;  // Value kind
    std::weak_ptr<const void> doneOwner;
    std::function<void()> done;
};

struct TweenPool {
    std::vector<Tween> tweens;
    std::vector<TweenExtras> extras;
    std::vector<std::uint32_t> free;
    std::size_t active = 0;

    Tween* find(std::uint32_t index, std::uint32_t generation) {
        if (index >= tweens.size()) return nullptr;
        Tween& t = tweens[index];
        return t.active && extras[index].generation == generation ? &t : nullptr;
    }
    void release(std::uint32_t index) {
        Tween& t = tweens[index];
        if (!t.active) return;
        t.active = false;
        const std::uint32_t generation = extras[index].generation;
        extras[index] = {};
        extras[index].generation = generation;
        free.push_back(index);
        --active;
    }
};

}  // namespace engine

namespace engine {

// The value after `pass` passes and the fraction `u` of the next.
Vec3 tweenValueAt(const Tween& tween, int pass, float u);
// The value at the end of the last pass.
Vec3 tweenEndValue(const Tween& tween);
// Writes a value to the tween's target; false when the target is gone.
bool writeTweenValue(Tween& tween, const TweenExtras& extras, const Vec3& value);
bool tweenTargetAlive(const Tween& tween, const TweenExtras& extras);

}  // namespace engine
