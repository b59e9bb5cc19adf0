/*
 * Creates tweens in a shared pool and moves them forward once per frame step. The public starters
 * fill a Tween and its TweenExtras and pass them to start, which picks a slot and returns a
 * handle. advance then adds the time, counts passes, and either writes the eased value or hands
 * over to finish, which writes the end value, frees the slot and runs the completion call. User
 * callbacks may start or end tweens at that point, so references into the pool must not be used
 * across them.
 */
#include "tween_service.h"

#include <climits>
#include <cmath>

#include "engine/entity.h"
#include "engine/transform.h"
#include "presentation/internal/tween_pool.h"
#include "presentation/ui_rect.h"

namespace engine {

namespace {

// The same sums for every loop type as spelled out case by case: Yoyo runs
// odd passes backwards, Incremental adds the passes done.
[[gnu::always_inline]] inline Vec3 valueAt(const Tween& tween, int pass, float u) {
    const bool back = tween.loopType == LoopType::Yoyo && (pass & 1);
    // A backward pass flips the fraction before easing: at u = 0.25 of pass 1, Yoyo eases 0.75.
    const float eased = applyEase(tween.ease, back ? 1 - u : u);
    // Incremental counts in whole spans: pass 2 at an eased 0.5 gives 2.5, so from 10 with span 4
    // the value is 20.
    const float along = tween.loopType == LoopType::Incremental ? static_cast<float>(pass) + eased : eased;
    return tween.from + tween.span * along;
}

void setDuration(Tween& tween, float duration) {
    // Zero, negative and non-finite durations all become 0, which also avoids the division below;
    // such a tween ends on its first step.
    tween.duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    tween.invDuration = tween.duration > 0 ? 1.0f / tween.duration : 0.0f;
}

// Loops of 0 and 1 both mean one pass, and a negative count is in practice endless.
inline int passesOf(const Tween& tween) { return tween.loops > 1 ? tween.loops : (tween.loops < 0 ? INT_MAX : 1); }

inline bool alive(const Tween& tween, const TweenExtras& extras) {
    return tween.kind == TweenKind::Value ? !extras.alive.expired() : !tween.target->destroyRequested();
}

// Counts the passes the elapsed time has completed; false once the last one is done.
bool endPasses(Tween& t) {
    // A zero duration counts as done even for endless loops, since subtracting 0 below would never
    // use up the time.
    if (t.duration <= 0) return false;
    const int passes = passesOf(t);
    // One long step may complete several passes: with duration 0.5, three loops and 1.2 s elapsed,
    // two passes are counted and 0.2 s carries into the third.
    while (t.passElapsed >= t.duration && t.pass < passes) {
        t.passElapsed -= t.duration;
        ++t.pass;
    }
    return t.pass < passes;
}

}  // namespace

Vec3 tweenValueAt(const Tween& tween, int pass, float u) { return valueAt(tween, pass, u); }

Vec3 tweenEndValue(const Tween& tween) {
    // An endless tween has no last pass, so its end is that of a single pass. Two Yoyo loops end
    // in pass 1 at u = 1, which flips to 0 and lands on the starting value.
    const int passes = tween.loops > 1 ? tween.loops : 1;
    return valueAt(tween, passes - 1, 1);
}

bool tweenTargetAlive(const Tween& tween, const TweenExtras& extras) { return alive(tween, extras); }

bool writeTweenValue(Tween& tween, const TweenExtras& extras, const Vec3& value) {
    if (!alive(tween, extras)) return false;
    switch (tween.kind) {
        case TweenKind::LocalPosition: tween.target->transform().setLocalPosition(value); break;
        case TweenKind::LocalScale: tween.target->transform().setLocalScale(value); break;
        case TweenKind::LocalEuler: tween.target->transform().setLocalEulerAngles(value); break;
        case TweenKind::Value: {
            const auto apply = extras.apply;  // the call may start tweens and move the pool
            if (apply) apply(value);
            break;
        }
    }
    return true;
}

TweenService::TweenService(const Time& clock) : pool_(std::make_shared<TweenPool>()), clock_(clock) {}

std::size_t TweenService::activeCount() const { return pool_->active; }

TweenHandle TweenService::start(const Tween& made, TweenExtras extras) {
    Tween tween = made;
    tween.active = true;
    tween.waiting = true;
    tween.ease = defaultEase_;
    // Together with waiting, this keeps the tween still until a step with a later frame number.
    extras.startedFrame = clock_.frame;
    std::uint32_t index;
    if (!pool_->free.empty()) {
        index = pool_->free.back();
        pool_->free.pop_back();
        // Handles match on index and generation together, so a reused slot takes the number after
        // the one stored in it.
        extras.generation = pool_->extras[index].generation + 1;
        pool_->tweens[index] = tween;
        pool_->extras[index] = std::move(extras);
    } else {
        index = static_cast<std::uint32_t>(pool_->tweens.size());
        extras.generation = 1;
        // Both vectors grow together, because one index addresses a tween and its extras.
        pool_->tweens.push_back(tween);
        pool_->extras.push_back(std::move(extras));
    }
    ++pool_->active;
    return TweenHandle(pool_, index, pool_->extras[index].generation);
}

TweenHandle TweenService::transformTween(Transform& target, TweenKind kind, const Vec3& from, const Vec3& to, float duration) {
    Tween tween;
    tween.target = &target.entity();
    tween.kind = kind;
    tween.from = from;
    tween.span = to - from;
    setDuration(tween, duration);
    TweenExtras extras;
    // Shared ownership keeps the raw target pointer valid for as long as the tween holds its slot.
    extras.entity = target.entity().shared_from_this();
    return start(tween, std::move(extras));
}

TweenHandle TweenService::moveLocal(Transform& target, const Vec3& to, float duration) {
    return transformTween(target, TweenKind::LocalPosition, target.localPosition(), to, duration);
}

TweenHandle TweenService::scaleLocal(Transform& target, const Vec3& to, float duration) {
    return transformTween(target, TweenKind::LocalScale, target.localScale(), to, duration);
}

TweenHandle TweenService::rotateLocal(Transform& target, const Vec3& toEulerDegrees, float duration) {
    // The angles are blended axis by axis, not by the shortest turn: from 350 to 10 degrees the
    // span is -340.
    return transformTween(target, TweenKind::LocalEuler, target.localEulerAngles(), toEulerDegrees, duration);
}

TweenHandle TweenService::anchoredPosition(UiRect& target, const Vec2& to, float duration) {
    Ref<UiRect> rect(target);
    const Vec2 from = target.anchoredPosition();
    // The tween itself only runs from 0 to 1, and the callback blends the two points. It is a
    // Value tween tied to the rectangle's lifetime.
    return value(target.lifetime(), 0, 1, duration, [rect, from, to](float u) {
        if (UiRect* r = rect.get()) r->setAnchoredPosition(from + (to - from) * u);
    });
}

TweenHandle TweenService::value(std::weak_ptr<const void> owner, float from, float to, float duration, std::function<void(float)> apply) {
    Tween tween;
    tween.kind = TweenKind::Value;
    tween.from = Vec3(from, 0, 0);
    tween.span = Vec3(to - from, 0, 0);
    setDuration(tween, duration);
    TweenExtras extras;
    extras.alive = std::move(owner);
    // The pool stores every value as a Vec3, so a single number travels in x.
    extras.apply = [apply = std::move(apply)](const Vec3& v) { if (apply) apply(v.x); };
    return start(tween, std::move(extras));
}

int TweenService::killAll(const Transform& target, bool complete) {
    int killed = 0;
    const Entity* entity = &target.entity();
    for (std::uint32_t i = 0; i < pool_->tweens.size(); ++i) {
        const Tween& t = pool_->tweens[i];
        // Value tweens have no target to compare, so those made by anchoredPosition are not
        // stopped here either.
        if (!t.active || t.kind == TweenKind::Value || t.target != entity) continue;
        // Completion calls may start tweens and move the pool, so t is not used after this; a
        // tween they start for the same entity in a later slot is killed too.
        TweenHandle(pool_, i, pool_->extras[i].generation).kill(complete);
        ++killed;
    }
    return killed;
}

void TweenService::finish(std::uint32_t index) {
    Tween& t = pool_->tweens[index];
    // Set before the write, so a value callback that asks its handle for completedLoops already
    // gets the full count.
    t.pass = t.loops > 1 ? t.loops : 1;
    t.passElapsed = 0;
    writeTweenValue(t, pool_->extras[index], tweenEndValue(t));
    // Looked up again, since the write above may have run a callback that moved the pool.
    TweenExtras& extras = pool_->extras[index];
    auto done = std::move(extras.done);
    const bool call = done && !extras.doneOwner.expired();
    // Released before the completion call, which therefore finds the handle inactive and may reuse
    // the slot.
    pool_->release(index);
    if (call) done();
}

// One loop over the packed states. Transform writes cannot start or end
// tweens; value calls and completions can (and may move the pool), so the
// loop takes each state from the pool afresh.
void TweenService::advance(double scaledDelta, double unscaledDelta, std::uint64_t frame) {
    TweenPool& pool = *pool_;
    for (std::uint32_t i = 0; i < pool.tweens.size(); ++i) {
        Tween& t = pool.tweens[i];
        if (!t.active) continue;
        if (t.waiting) [[unlikely]] {
            // Tweens started by callbacks during this loop can be reached by it as well; this test
            // holds them back until the next frame.
            if (pool.extras[i].startedFrame >= frame) continue;
            t.waiting = false;
        }
        if (t.kind == TweenKind::Value || t.target->destroyRequested()) [[unlikely]] {
            stepOutOfLine(i, t.unscaled ? unscaledDelta : scaledDelta);
            continue;
        }
        const double elapsed = t.passElapsed + (t.unscaled ? unscaledDelta : scaledDelta);
        t.passElapsed = elapsed;
        if (elapsed >= t.duration && !endPasses(t)) [[unlikely]] {
            finish(i);
            continue;
        }
        // The inverse duration saves a division per tween: 0.5 s into a 2 s pass gives 0.5 * 0.5 =
        // 0.25.
        const Vec3 value = valueAt(t, t.pass, static_cast<float>(t.passElapsed) * t.invDuration);
        Transform& transform = t.target->transform();
        if (t.kind == TweenKind::LocalPosition) [[likely]]
            transform.setLocalPosition(value);
        else if (t.kind == TweenKind::LocalScale)
            transform.setLocalScale(value);
        else
            transform.setLocalEulerAngles(value);
    }
}

// A value tween, or a tween whose target is gone.
void TweenService::stepOutOfLine(std::uint32_t index, double delta) {
    Tween& t = pool_->tweens[index];
    // A tween whose owner or target is gone is dropped with no last write and no completion call.
    if (!alive(t, pool_->extras[index])) {
        pool_->release(index);
        return;
    }
    t.passElapsed += delta;
    if (t.passElapsed >= t.duration && !endPasses(t)) {
        finish(index);
        return;
    }
    // Nothing touches t after this, because the callback may have moved the pool.
    writeTweenValue(t, pool_->extras[index], valueAt(t, t.pass, static_cast<float>(t.passElapsed) * t.invDuration));
}

}  // namespace engine
