/*
 * Answers a press with a tween of its own transform plus optional music particles, an optional
 * picture and a star effect at the touch point. onFirstFrame fetches the star from the piano
 * manager, and PlayAnimation then runs the steps in turn. Each step checks what it depends on and
 * gives up alone, so a missing camera or picture component does not stop the tween.
 */
#include "missions/tween_animator.h"

#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "missions/cat_png_effect.h"
#include "missions/game_manager_piano.h"
#include "missions/particle_color_changer.h"
#include "presentation/camera.h"
#include "presentation/event_system.h"
#include "presentation/particle_system.h"
#include "presentation/presentation_system.h"
#include "presentation/tween_service.h"

void TweenAnimator::describe(engine::TypeBuilder<TweenAnimator>& type) {
    type.field("animationType", &TweenAnimator::animationType)
        .field("fromValue", &TweenAnimator::fromValue)
        .field("toValue", &TweenAnimator::toValue)
        .field("duration", &TweenAnimator::duration)
        .field("useLoop", &TweenAnimator::useLoop)
        .field("loopType", &TweenAnimator::loopType)
        .field("loopCount", &TweenAnimator::loopCount)
        .field("Musiceffect", &TweenAnimator::Musiceffect)
        .field("musicParticles", &TweenAnimator::musicParticles)
        .field("CatEffect", &TweenAnimator::CatEffect)
        .field("catPng", &TweenAnimator::catPng)
        .method("PlayAnimation", &TweenAnimator::PlayAnimation);
}

// The star reference is read once here, so a star assigned to the manager later is not picked up.
// Without a manager it stays empty and SpawnParticles returns quietly, the error having been
// logged once here.
void TweenAnimator::onFirstFrame() {
    const GameManagerPiano* manager = GameManagerPiano::instance.get();
    if (!manager) {
        world().log().error(sceneLocation() + ": no GameManagerPiano runs in the scene; a press shows no star effect");
        return;
    }
    particleEffect = manager->starEffect;
}

void TweenAnimator::PlayAnimation() {
    // The old tween must end before its handle is overwritten; otherwise a looping one would keep
    // writing the same transform beside the new one, with no handle left to stop it.
    currentTween.kill();
    StartTween();
    if (Musiceffect) PlayMusicParticles();
    if (CatEffect) ShowPicture();
    SpawnParticles(lastTouch());
}

void TweenAnimator::StartTween() {
    engine::PresentationSystem* presentation = engine::PresentationSystem::of(world());
    // Without a presentation system there is no tween service, and currentTween remains the killed
    // one.
    if (!presentation) return;
    engine::TweenService& tweens = presentation->tweens();
    engine::Transform& target = transform();
    // All three cases pass the same pair of vectors; only the transform property they drive
    // differs.
    switch (animationType) {
        case AnimationType::Move:
            currentTween = tweens.moveLocal(target, toValue, duration).from(fromValue);
            break;
        case AnimationType::Scale:
            currentTween = tweens.scaleLocal(target, toValue, duration).from(fromValue);
            break;
        case AnimationType::Rotate:
            currentTween = tweens.rotateLocal(target, toValue, duration).from(fromValue);
            break;
        // A value outside the enumeration starts no tween, and returning here keeps setLoops from
        // being applied to the old handle.
        default:
            return;
    }
    // With useLoop off, loopCount is ignored, so its default of -1 does not make a plain press run
    // endlessly.
    currentTween.setLoops(useLoop ? loopCount : 0, loopType);
}

void TweenAnimator::PlayMusicParticles() const {
    // Empty references are skipped. The system is started first and recoloured after, so one
    // without a colour changer still plays, in the colour it has.
    for (const auto& ref : musicParticles) {
        engine::ParticleSystem* particles = ref.get();
        if (!particles) continue;
        particles->play();
        if (auto* colours = particles->entity().component<ParticleColorChanger>())
            colours->ChangeColor();
        else
            world().log().error(sceneLocation() + ": music particles '" + particles->entity().path() +
                                "' carry no ParticleColorChanger; their colour stays");
    }
}

void TweenAnimator::ShowPicture() const {
    if (CatPngEffect* pictures = CatPngEffect::Instance.get())
        pictures->ActiveCatPng(catPng);
    else
        world().log().error(sceneLocation() + ": no CatPngEffect in the scene; picture " + std::to_string(catPng) +
                            " is not shown");
}

engine::Vec2 TweenAnimator::lastTouch() const {
    engine::PresentationSystem* presentation = engine::PresentationSystem::of(world());
    // The zero fallback never places the star: with no presentation system SpawnParticles finds no
    // camera either and returns before using the point.
    return presentation ? presentation->events().lastTouch() : engine::Vec2{0, 0};
}

void TweenAnimator::SpawnParticles(const engine::Vec2& screenPosition) const {
    engine::Entity* star = particleEffect.get();
    if (!star) return;
    const engine::PresentationSystem* presentation = engine::PresentationSystem::of(world());
    const engine::Camera* camera = presentation ? presentation->mainCamera() : nullptr;
    if (!camera) {
        world().log().error(sceneLocation() + ": no main camera; the star effect stays where it is");
        return;
    }
    // The third component is the distance from the camera, so the star lands kStarDepth units in
    // front of it, under the touch.
    star->transform().setPosition(camera->screenToWorld({screenPosition.x, screenPosition.y, kStarDepth}));
    // The star may still be active from an earlier press, and switching it on alone would then
    // change nothing. Going off and on again restarts it, after the move so that it plays at the
    // new place.
    star->setActive(false);
    star->setActive(true);
}
