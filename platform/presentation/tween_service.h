#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"
#include "engine/world.h"
#include "presentation/tween_handle.h"

namespace engine {

class Transform;
class UiRect;
struct TweenExtras;
enum class TweenKind : std::uint8_t;

// Tweens move, scale and turn transforms (local position, local scale,
// local Euler angles) or drive any value toward a target over a duration,
// with an ease (OutQuad unless set otherwise) and optional loops.
//
// - A tween starts from the target's value when it is made (or from `from`)
//   and first moves in the next frame's presentation step; after k frames of
//   delta d it has run k x d seconds.
// - Turning works on Euler angles in full: from (0, 0, 0) to (0, 0, 720) is
//   two whole turns; the start is the local Euler angles as read back (0..360).
// - Loops: 0 or 1 runs one pass, n runs n passes, -1 runs until killed.
//   Restart jumps back to the start for each pass; Yoyo runs every second pass
//   backwards (time-reversed, so the ease is mirrored); Incremental moves on by
//   (to - from) with every pass.
// - A finished tween lands exactly on the end of its last pass. A tween whose
//   target entity (or value owner) is gone ends without a call.
// - Scaled time by default; setUnscaled() for real time (UI that moves while paused).
class TweenService {
public:
    // `clock` is the world's time; its frame count tells when a tween was made.
    explicit TweenService(const Time& clock);

    TweenHandle moveLocal(Transform& target, const Vec3& to, float duration);
    TweenHandle scaleLocal(Transform& target, const Vec3& to, float duration);
    TweenHandle rotateLocal(Transform& target, const Vec3& toEulerDegrees, float duration);
    // Moves a UI rectangle's anchored position.
    TweenHandle anchoredPosition(UiRect& target, const Vec2& to, float duration);
    // Drives a value from `from` to `to`; `apply` gets each new value while `owner` lives.
    TweenHandle value(std::weak_ptr<const void> owner, float from, float to, float duration, std::function<void(float)> apply);

    // Kills every tween of a transform; returns how many.
    int killAll(const Transform& target, bool complete = false);
    std::size_t activeCount() const;

    Ease defaultEase() const { return defaultEase_; }
    void setDefaultEase(Ease ease) { defaultEase_ = ease; }

    void advance(double scaledDelta, double unscaledDelta, std::uint64_t frame);

private:
    TweenHandle start(const Tween& made, TweenExtras extras);
    void finish(std::uint32_t index);
    void stepOutOfLine(std::uint32_t index, double delta);
    TweenHandle transformTween(Transform& target, TweenKind kind, const Vec3& from, const Vec3& to, float duration);

    std::shared_ptr<TweenPool> pool_;
    Ease defaultEase_ = Ease::OutQuad;
    const Time& clock_;
};

}  // namespace engine
