/*
 * Puts the player into a hiding spot and takes them out again. The player is looked up once at
 * creation, and Interact and ExitHidePlace both return at once without it. Interact records this
 * place on the player, runs the Enter step, then sets the pose and the look limits; ExitHidePlace
 * resets all of these before it runs the Leave step. Both finish with an animation clip and a
 * sound at the hide place's own position.
 */
#include "core/hide_place.h"

#include "core/player_controller.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"

namespace {

constexpr engine::Vec2 kFreePitchWindow{-90, 90};

}  // namespace

void HidePlace::describe(engine::TypeBuilder<HidePlace>& type) {
    type.field("hidePlaceType", &HidePlace::hidePlaceType)
        .field("enterPlace", &HidePlace::enterPlace).required()
        .field("outPlace", &HidePlace::outPlace).required()
        .field("enemyPosition", &HidePlace::enemyPosition).required()
        .field("enemyAnimationState", &HidePlace::enemyAnimationState)
        .field("cameraAnimationName", &HidePlace::cameraAnimationName)
        .field("clampCameraX", &HidePlace::clampCameraX)
        .field("clampCameraY", &HidePlace::clampCameraY)
        .field("hideSound", &HidePlace::hideSound)
        .field("unhideSound", &HidePlace::unhideSound)
        .field("hidePlaceAnimation", &HidePlace::hidePlaceAnimation)
        .field("hidePlaceHideAnimationName", &HidePlace::hidePlaceHideAnimationName)
        .field("hidePlaceUnhideAnimationName", &HidePlace::hidePlaceUnhideAnimationName)
        .method("Interact", &HidePlace::Interact)
        .method("ExitHidePlace", &HidePlace::ExitHidePlace);
}

void HidePlace::onCreate() {
    engine::Entity* tagged = world().findByTag("Player");
    player = tagged ? tagged->component<PlayerController>() : nullptr;

    const std::string where = sceneLocation();
    if (!player) world().log().error(where + ": no object tagged \"Player\" with a PlayerController; hiding here does nothing");
}

void HidePlace::Interact() {
    PlayerController* hider = player.get();
    if (!hider) return;
    // Set before Hide, so code reached from the Enter step can already read which place is being
    // entered.
    hider->hidePlace = this;
    hider->Hide(PlayerController::HideStep::Enter);
    if (const engine::Transform* enter = enterPlace.get()) {
        hider->transform().setPositionAndRotation(enter->position(), enter->rotation());
        // The names cross: clampCameraX is the yaw window, clampCameraY the pitch window.
        const float entryYaw = enter->eulerAngles().y;
        // The yaw limits are offsets around the entry direction: an entry yaw of 90 with
        // clampCameraX {-40, 40} gives 50 to 130. The sum is not wrapped, so 350 plus 40 stays
        // 390. The pitch window is taken over as it is, with no offset.
        hider->clampByY = true;
        hider->clampYaxis = {entryYaw + clampCameraX.x, entryYaw + clampCameraX.y};
        hider->clampXaxis = clampCameraY;
    }
    if (engine::ClipPlayer* clips = hidePlaceAnimation.get()) clips->play(hidePlaceHideAnimationName);
    engine::playClipAtPoint(world(), hideSound, transform().position());
}

void HidePlace::ExitHidePlace() {
    PlayerController* hider = player.get();
    if (!hider) return;
    if (const engine::Transform* out = outPlace.get())
        hider->transform().setPositionAndRotation(out->position(), out->rotation());
    hider->hidePlace = nullptr;
    if (const engine::Transform* enter = enterPlace.get()) {
        const float entryYaw = enter->eulerAngles().y;
        // Both ends collapse to the entry yaw, for example {90, 90}, which drops the offsets
        // Interact added.
        hider->clampYaxis = {entryYaw, entryYaw};
    }
    hider->clampXaxis = kFreePitchWindow;
    hider->clampByY = false;
    // Leave runs last, when the pose, the cleared hidePlace and the released limits are already in
    // place.
    hider->Hide(PlayerController::HideStep::Leave);
    if (engine::ClipPlayer* clips = hidePlaceAnimation.get()) clips->play(hidePlaceUnhideAnimationName);
    engine::playClipAtPoint(world(), unhideSound, transform().position());
}
