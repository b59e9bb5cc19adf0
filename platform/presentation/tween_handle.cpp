/*
 * Turns a handle into its tween for the length of one call. Each call locks the weak pool pointer
 * and looks the slot up by index and generation, so a missing pool, a finished tween or a reused
 * slot ends in null and the call changes nothing. The setters return the handle itself so that
 * calls can be chained.
 */
#include "tween_handle.h"

#include "presentation/internal/tween_pool.h"

namespace engine {

Tween* TweenHandle::get() const {
    const auto pool = pool_.lock();
    return pool ? pool->find(index_, generation_) : nullptr;
}

bool TweenHandle::isActive() const { return get() != nullptr; }

void TweenHandle::kill(bool complete) {
    const auto pool = pool_.lock();
    Tween* tween = pool ? pool->find(index_, generation_) : nullptr;
    if (!tween) return;
    std::function<void()> done;
    if (complete) {
        writeTweenValue(*tween, pool->extras[index_], tweenEndValue(*tween));
        // Fetched after the write, because a value callback may start tweens and move the pool's
        // storage.
        TweenExtras& extras = pool->extras[index_];
        if (!extras.doneOwner.expired()) done = std::move(extras.done);
    }
    // The completion call was moved out first, as release clears the extras; it runs last, when
    // the slot is already free.
    pool->release(index_);
    if (done) done();
}

TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
    if (Tween* tween = get()) {
        tween->loops = loops < 0 ? -1 : loops;
        tween->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (Tween* tween = get()) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
    if (Tween* tween = get()) tween->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::from(const Vec3& start) {
    const auto pool = pool_.lock();
    if (Tween* tween = pool ? pool->find(index_, generation_) : nullptr) {
        // The span must be taken before from changes, since to() is from + span: from 2 with span
        // 8 and a start of 4 gives span 6, still ending at 10.
        tween->span = tween->to() - start;
        tween->from = start;
        writeTweenValue(*tween, pool->extras[index_], start);
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::weak_ptr<const void> owner, std::function<void()> done) {
    const auto pool = pool_.lock();
    if (pool && pool->find(index_, generation_)) {
        pool->extras[index_].doneOwner = std::move(owner);
        pool->extras[index_].done = std::move(done);
    }
    return *this;
}

int TweenHandle::completedLoops() const {
    const Tween* tween = get();
    return tween ? tween->pass : 0;
}

double TweenHandle::elapsed() const {
    const Tween* tween = get();
    return tween ? tween->elapsed() : 0.0;
}

}  // namespace engine
