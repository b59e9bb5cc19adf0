#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "presentation/ease.h"

namespace engine {

class Entity;
class Transform;

// How a looping tween goes on after each pass: from the start again
// (Restart), back to the start (Yoyo), or on from where the pass ended by the
// same distance (Incremental).
enum class LoopType { Restart, Yoyo, Incremental };

template <>
struct EnumNames<LoopType> {
    static constexpr std::array<std::pair<std::string_view, LoopType>, 3> values{
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}}};
};

enum class TweenKind : std::uint8_t { LocalPosition, LocalScale, LocalEuler, Value };

// One tween's state; the pool keeps them side by side and reuses free slots.
// What the frame step reads sits here; callbacks live beside it in TweenExtras.
struct Tween {
    Transform* transform = nullptr;   // the target of the transform kinds ...
    std::shared_ptr<Entity> entity;   // ... and its entity, held until the tween sees it destroyed
    double passElapsed = 0;           // seconds into the current pass
    float duration = 0;
    float invDuration = 0;
    int pass = 0;                     // passes completed
    int loops = 1;                    // passes in all; -1 endless
    TweenKind kind = TweenKind::LocalPosition;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool active = false;
    bool unscaled = false;
    Vec3 from{0, 0, 0};
    Vec3 span{0, 0, 0};               // to - from
    std::uint64_t startedFrame = 0;
    std::uint32_t generation = 0;
    std::weak_ptr<const void> alive;  // the value tween's owner

    Vec3 to() const { return from + span; }
    double elapsed() const { return pass * static_cast<double>(duration) + passElapsed; }
};

struct TweenExtras {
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
        return t.active && t.generation == generation ? &t : nullptr;
    }
    void release(std::uint32_t index) {
        Tween& t = tweens[index];
        if (!t.active) return;
        t.active = false;
        t.alive.reset();
        t.entity.reset();
        extras[index] = {};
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
bool tweenTargetAlive(const Tween& tween);

}  // namespace engine
