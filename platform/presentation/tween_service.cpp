#include "tween_service.h"

#include <climits>
#include <cmath>

#include "engine/entity.h"
#include "engine/transform.h"
#include "presentation/ui_rect.h"

namespace engine {

namespace {

[[gnu::always_inline]] inline Vec3 valueAt(const Tween& tween, int pass, float u) {
    const Vec3& span = tween.span;
    switch (tween.loopType) {
        case LoopType::Restart: break;
        case LoopType::Yoyo:
            if (pass & 1) return tween.from + span * applyEase(tween.ease, 1 - u);
            break;
        case LoopType::Incremental: return tween.from + span * (static_cast<float>(pass) + applyEase(tween.ease, u));
    }
    return tween.from + span * applyEase(tween.ease, u);
}

void setDuration(Tween& tween, float duration) {
    tween.duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    tween.invDuration = tween.duration > 0 ? 1.0f / tween.duration : 0.0f;
}

inline int passesOf(const Tween& tween) { return tween.loops > 1 ? tween.loops : (tween.loops < 0 ? INT_MAX : 1); }

inline bool alive(const Tween& tween) {
    return tween.kind == TweenKind::Value ? !tween.alive.expired() : !tween.entity->destroyRequested();
}

}  // namespace

Vec3 tweenValueAt(const Tween& tween, int pass, float u) { return valueAt(tween, pass, u); }

Vec3 tweenEndValue(const Tween& tween) {
    const int passes = tween.loops > 1 ? tween.loops : 1;
    return valueAt(tween, passes - 1, 1);
}

bool tweenTargetAlive(const Tween& tween) { return alive(tween); }

bool writeTweenValue(Tween& tween, const TweenExtras& extras, const Vec3& value) {
    if (!alive(tween)) return false;
    switch (tween.kind) {
        case TweenKind::LocalPosition: tween.transform->setLocalPosition(value); break;
        case TweenKind::LocalScale: tween.transform->setLocalScale(value); break;
        case TweenKind::LocalEuler: tween.transform->setLocalEulerAngles(value); break;
        case TweenKind::Value: {
            const auto apply = extras.apply;  // the call may start tweens and move the pool
            if (apply) apply(value);
            break;
        }
    }
    return true;
}

TweenService::TweenService(const Time& clock) : pool_(std::make_shared<TweenPool>()), clock_(clock) {}

TweenHandle TweenService::start(Tween tween, TweenExtras extras) {
    tween.active = true;
    tween.ease = defaultEase_;
    tween.startedFrame = clock_.frame;
    std::uint32_t index;
    if (!pool_->free.empty()) {
        index = pool_->free.back();
        pool_->free.pop_back();
        tween.generation = pool_->tweens[index].generation + 1;
        pool_->tweens[index] = std::move(tween);
        pool_->extras[index] = std::move(extras);
    } else {
        index = static_cast<std::uint32_t>(pool_->tweens.size());
        tween.generation = 1;
        pool_->tweens.push_back(std::move(tween));
        pool_->extras.push_back(std::move(extras));
    }
    ++pool_->active;
    return TweenHandle(pool_, index, pool_->tweens[index].generation);
}

Tween TweenService::transformTween(Transform& target, TweenKind kind, const Vec3& from, const Vec3& to, float duration) const {
    Tween tween;
    tween.transform = &target;
    tween.entity = target.entity().shared_from_this();
    tween.kind = kind;
    tween.from = from;
    tween.span = to - from;
    setDuration(tween, duration);
    return tween;
}

TweenHandle TweenService::moveLocal(Transform& target, const Vec3& to, float duration) {
    return start(transformTween(target, TweenKind::LocalPosition, target.localPosition(), to, duration), {});
}

TweenHandle TweenService::scaleLocal(Transform& target, const Vec3& to, float duration) {
    return start(transformTween(target, TweenKind::LocalScale, target.localScale(), to, duration), {});
}

TweenHandle TweenService::rotateLocal(Transform& target, const Vec3& toEulerDegrees, float duration) {
    return start(transformTween(target, TweenKind::LocalEuler, target.localEulerAngles(), toEulerDegrees, duration), {});
}

TweenHandle TweenService::anchoredPosition(UiRect& target, const Vec2& to, float duration) {
    Ref<UiRect> rect(target);
    const Vec2 from = target.anchoredPosition();
    return value(target.lifetime(), 0, 1, duration, [rect, from, to](float u) {
        if (UiRect* r = rect.get()) r->setAnchoredPosition(from + (to - from) * u);
    });
}

TweenHandle TweenService::value(std::weak_ptr<const void> owner, float from, float to, float duration, std::function<void(float)> apply) {
    Tween tween;
    tween.kind = TweenKind::Value;
    tween.alive = std::move(owner);
    tween.from = Vec3(from, 0, 0);
    tween.span = Vec3(to - from, 0, 0);
    setDuration(tween, duration);
    TweenExtras extras;
    extras.apply = [apply = std::move(apply)](const Vec3& v) { if (apply) apply(v.x); };
    return start(std::move(tween), std::move(extras));
}

int TweenService::killAll(const Transform& target, bool complete) {
    int killed = 0;
    for (std::uint32_t i = 0; i < pool_->tweens.size(); ++i) {
        const Tween& t = pool_->tweens[i];
        if (!t.active || t.transform != &target) continue;
        TweenHandle(pool_, i, t.generation).kill(complete);
        ++killed;
    }
    return killed;
}

void TweenService::finish(std::uint32_t index) {
    Tween& t = pool_->tweens[index];
    t.pass = t.loops > 1 ? t.loops : 1;
    t.passElapsed = 0;
    writeTweenValue(t, pool_->extras[index], tweenEndValue(t));
    TweenExtras& extras = pool_->extras[index];
    auto done = std::move(extras.done);
    const bool call = done && !extras.doneOwner.expired();
    pool_->release(index);
    if (call) done();
}

void TweenService::advance(double scaledDelta, double unscaledDelta, std::uint64_t frame) {
    for (std::uint32_t i = 0; i < pool_->tweens.size(); ++i) {
        Tween& t = pool_->tweens[i];
        if (!t.active || t.startedFrame >= frame) continue;
        if (!alive(t)) {
            pool_->release(i);
            continue;
        }
        t.passElapsed += t.unscaled ? unscaledDelta : scaledDelta;
        if (t.passElapsed >= t.duration) {
            const int passes = passesOf(t);
            if (t.duration <= 0) {
                finish(i);
                continue;
            }
            while (t.passElapsed >= t.duration && t.pass < passes) {
                t.passElapsed -= t.duration;
                ++t.pass;
            }
            if (t.pass >= passes) {
                finish(i);
                continue;
            }
        }
        const Vec3 value = valueAt(t, t.pass, static_cast<float>(t.passElapsed) * t.invDuration);
        switch (t.kind) {
            case TweenKind::LocalPosition: t.transform->setLocalPosition(value); break;
            case TweenKind::LocalScale: t.transform->setLocalScale(value); break;
            case TweenKind::LocalEuler: t.transform->setLocalEulerAngles(value); break;
            case TweenKind::Value: writeTweenValue(t, pool_->extras[i], value); break;
        }
    }
}

}  // namespace engine
