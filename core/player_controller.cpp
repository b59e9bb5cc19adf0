/*
 * Drives the player's body: each frame looks around, checks for leaving a hide place, walks, then
 * handles falls, height, crouch and drop. `locked` stops all of that, while `lockedMovement` still
 * allows the look and the hide-place exit. Movement writes isGrounded and Controll reads it
 * straight after, so their order matters. Controll eases height and camera towards the targets
 * picked by `crouch`; Hide, CatchPlayer and PlayerLegsBreak set them at once, and must set
 * `crouch` to match or later frames would ease the body back.
 */
#include "core/player_controller.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "core/enemy.h"
#include "core/game_controll.h"
#include "core/hide_place.h"
#include "core/interact.h"
#include "core/inventory.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/image.h"

namespace {

constexpr float kMovingSpeed = 0.5f;          // above this the body counts as moving
constexpr float kMoveFadeSeconds = 0.2f;
constexpr float kIdleFadeSeconds = 0.25f;
constexpr float kMoveClipSpeedFactor = 0.25f;  // the walk clip's speed per unit of moveSpeed
constexpr float kHardLandingSpeed = -7.0f;     // a vertical speed at or below this arms a leg break
constexpr float kStandUpCastDistance = 10.0f;
constexpr float kNothingAbove = 3.0f;          // free height reported when the cast meets nothing
constexpr float kFootStepVolumeDivisor = 6.0f;


void showImage(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->setEnabled(shown);
}

}  // namespace

void PlayerController::describe(engine::TypeBuilder<PlayerController>& type) {
    type.field("gameControll", &PlayerController::gameControll).required()
        .field("walkSpeed", &PlayerController::walkSpeed)
        .field("crouchSpeed", &PlayerController::crouchSpeed)
        .field("locked", &PlayerController::locked)
        .field("lockedMovement", &PlayerController::lockedMovement)
        .field("mouseSensetivity", &PlayerController::mouseSensetivity)
        .field("cameraTransform", &PlayerController::cameraTransform).required()
        .field("cameraAnimation", &PlayerController::cameraAnimation).required()
        .field("cameraHitAnimName", &PlayerController::cameraHitAnimName)
        .field("cameraIdleAnimName", &PlayerController::cameraIdleAnimName)
        .field("cameraMoveAnimName", &PlayerController::cameraMoveAnimName)
        .field("lerpSpeed", &PlayerController::lerpSpeed)
        .field("normalHeight", &PlayerController::normalHeight)
        .field("crouchHeight", &PlayerController::crouchHeight)
        .field("cameraNormalOffset", &PlayerController::cameraNormalOffset)
        .field("cameraCrouchOffset", &PlayerController::cameraCrouchOffset)
        .field("obstacleLayers", &PlayerController::obstacleLayers)
        .field("clampByY", &PlayerController::clampByY)
        .field("clampXaxis", &PlayerController::clampXaxis)
        .field("clampYaxis", &PlayerController::clampYaxis)
        .field("legsFixTime", &PlayerController::legsFixTime)
        .field("imageStand", &PlayerController::imageStand).required()
        .field("imageCrouch", &PlayerController::imageCrouch).required()
        .field("imageExitHidePlace", &PlayerController::imageExitHidePlace).required()
        .field("footSteps", &PlayerController::footSteps)
        .field("legBreakSound", &PlayerController::legBreakSound)
        .field("playerInteract", &PlayerController::playerInteract).required()
        .method("FootStepPlay", &PlayerController::FootStepPlay);
    // The capsule takes these heights; a negative one cannot be shaped.
    type.check([](PlayerController& player, const engine::LoadContext& ctx) {
        const std::pair<const char*, float> notNegative[] = {
            {"normalHeight", player.normalHeight}, {"crouchHeight", player.crouchHeight}, {"legsFixTime", player.legsFixTime}};
        // Written as a negated test so that a value that is not a number fails too; 0 passes.
        for (const auto& [field, value] : notNegative)
            if (!(value >= 0)) ctx.location.withField(field).fail("must not be negative, got " + std::to_string(value));
    });
}

// ---- creation and the frame ------------------------------------------------------

void PlayerController::onCreate() {
    AS = entity().component<engine::AudioSource>();
    inventory = entity().component<Inventory>();
    characterController = entity().component<engine::CharacterController>();
    clampX = 0;
    // moveSpeed is the speed in use, switched between walkSpeed and crouchSpeed wherever `crouch`
    // changes for walking.
    moveSpeed = walkSpeed;
    ShowStandIcons(true);
    showImage(imageExitHidePlace, false);
    isCrouch = false;
    // Runs last because it tests the component references found above.
    ReportMissingReferences();
}

void PlayerController::onFrame() {
    // Set before the `locked` test so that it is refreshed in every frame. It holds the ground
    // state of the last Movement call, since this frame's comes later.
    canBeCatchen = isGrounded;
    if (locked) return;
    CameraRotation();
    HidePlaceExit();
    if (lockedMovement) return;
    Movement();
    Controll();
}

// ---- look ---------------------------------------------------------------------------

void PlayerController::CameraRotation() {
    const engine::Input& input = world().input();
    const float dt = static_cast<float>(world().time().delta);
    // An axis value of 2 with sensitivity 150 and a frame of 0.02 seconds gives a turn of 6.
    float yawInput = input.axis("Mouse X") * mouseSensetivity * dt;
    float pitchInput = input.axis("Mouse Y") * mouseSensetivity * dt;
    // The limits are tested on these running sums rather than on angles read back from the
    // transforms, so an Euler angle that wraps round cannot upset them.
    clampX += pitchInput;
    clampY += yawInput;

    // The pitch sum runs opposite to the camera's pitch angle: the sum's upper
    // end is the angle's lower end.
    if (clampX > clampXaxis.y) {
        // With limits (-80, 80) a sum of 78 and an input of 5 make 83: the sum is cut to 80, the
        // camera is set to -80, and the input becomes 0 so that the turn below adds nothing.
        clampX = clampXaxis.y;
        ClampXAxis(clampXaxis.x);
        pitchInput = 0;
    } else if (clampX < clampXaxis.x) {
        clampX = clampXaxis.x;
        ClampXAxis(clampXaxis.y);
        pitchInput = 0;
    }

    // The yaw sum and the body's angle run the same way, so a limit is written unchanged: with
    // (-45, 45) a sum of 47 becomes 45. The limit is set as the body's own Euler yaw, so clampY
    // has to match that yaw while the clamp is on.
    if (clampByY) {
        if (clampY > clampYaxis.y) {
            clampY = clampYaxis.y;
            ClampYAxis(clampYaxis.y);
            yawInput = 0;
        } else if (clampY < clampYaxis.x) {
            clampY = clampYaxis.x;
            ClampYAxis(clampYaxis.x);
            yawInput = 0;
        }
    }

    // Pitch turns only the camera and yaw turns the body, so looking up or down does not tilt the
    // forward direction that Movement walks along.
    if (engine::Transform* camera = cameraTransform.get()) camera->turn(engine::Vec3(-pitchInput, 0, 0));
    transform().turn(engine::Vec3(0, yawInput, 0));
}

void PlayerController::ClampXAxis(float value) {
    engine::Transform* camera = cameraTransform.get();
    if (!camera) return;
    const engine::Vec3 angles = camera->eulerAngles();
    // Only the pitch is replaced; the other two angles are written back as read.
    camera->setEulerAngles({value, angles.y, angles.z});
}

void PlayerController::ClampYAxis(float value) {
    const engine::Vec3 angles = transform().eulerAngles();
    transform().setEulerAngles({angles.x, value, angles.z});
}

void PlayerController::HidePlaceExit() {
    HidePlace* place = hidePlace.get();
    // Read outside Movement and Controll because hiding sets lockedMovement; behind that test the
    // player could not get out again.
    if (place && world().input().buttonWentDown("Unhide")) place->ExitHidePlace();
}

// ---- movement and the body --------------------------------------------------------------

void PlayerController::Movement() {
    engine::CharacterController* controller = characterController.get();
    // Without a controller, isGrounded and playerMoving keep their last values.
    if (!controller) return;
    const engine::Input& input = world().input();
    const float horizontal = input.axis("Horizontal");
    const float vertical = input.axis("Vertical");
    // Not normalised: a diagonal is faster.
    const engine::Vec3 velocity =
        transform().forward() * vertical * moveSpeed + transform().right() * horizontal * moveSpeed;
    // With both axes at 1 and a moveSpeed of 4 the requested speed is about 5.66.
    const bool grounded = controller->simpleMove(velocity);

    // Tests the velocity the controller reports, not the input. The length includes the vertical
    // part, so a fast fall counts as moving too.
    if (glm::length(controller->velocity()) > kMovingSpeed) {
        playerMoving = true;
        CrossFadeCamera(cameraMoveAnimName, kMoveFadeSeconds);
        // A moveSpeed of 4 plays the clip at speed 1, a moveSpeed of 2 at half that, which keeps
        // the camera's bob in step with the walk.
        if (engine::ClipPlayer* clips = cameraAnimation.get(); clips && clips->hasClip(cameraMoveAnimName))
            clips->setSpeed(cameraMoveAnimName, moveSpeed * kMoveClipSpeedFactor);
    } else {
        playerMoving = false;
        CrossFadeCamera(cameraIdleAnimName, kIdleFadeSeconds);
    }
    isGrounded = grounded;
}

void PlayerController::Controll() {
    engine::CharacterController* controller = characterController.get();

    // A fall arms the break in the air and fires it on the first grounded frame.
    if (!isGrounded) {
        // Measured in the air, while the fall speed is still there to read: -6.9 does not arm the
        // break, -7.5 does. Once armed it stays so until the body is grounded.
        if (controller && controller->velocity().y <= kHardLandingSpeed && !legBreak) legBreak = true;
    }
    if (isGrounded && legBreak) {
        // Cleared first so that one fall breaks the legs once.
        legBreak = false;
        PlayerLegsBreak();
    }

    const float dt = static_cast<float>(world().time().delta);
    // The share of the remaining way covered this frame, capped at 1 so that a long frame cannot
    // overshoot. With 0.02 seconds and a lerpSpeed of 10 it is 0.2: from height 2 towards 1 the
    // body goes to 1.8, then 1.64.
    const float t = std::clamp(dt * lerpSpeed, 0.0f, 1.0f);
    if (controller) {
        const float target = crouch ? crouchHeight : normalHeight;
        const float height = controller->height();
        SetBodyHeight(height + (target - height) * t);
    }
    if (engine::Transform* camera = cameraTransform.get()) {
        const float target = crouch ? cameraCrouchOffset : cameraNormalOffset;
        engine::Vec3 position = camera->localPosition();
        // Only the height is eased; the camera's other two coordinates stay as they are.
        position.y += (target - position.y) * t;
        camera->setLocalPosition(position);
    }

    const engine::Input& input = world().input();
    // Crouching needs ground under the body; dropping an item works in the air as well.
    if (input.buttonWentDown("Crouch") && isGrounded) SetCrouch();
    if (input.buttonWentDown("Drop")) DropHouseItem();
}

void PlayerController::SetCrouch() {
    // Going down needs no room and returns early, so the space check and the punishment count
    // below belong to presses made while crouched.
    if (!crouch) {
        crouch = true;
        moveSpeed = crouchSpeed;
        ShowStandIcons(false);
        return;
    }
    // Standing up needs more free space than the full height: with a normalHeight of 2, a hit at
    // 1.6 keeps the body down.
    if (CheckDistance() > normalHeight) {
        crouch = false;
        moveSpeed = walkSpeed;
        ShowStandIcons(true);
    }
    // Every press while crouched counts one punishment step, whether or not the body stood up.
    if (GameControll::isInPunishment) {
        GameControll* house = GameControll::instance.get();
        // Gets the negated flag because isCrouch flips just below; both end up with the same
        // value. isCrouch alternates with each counted press and can differ from `crouch` when
        // there is no room to stand.
        if (house)
            if (engine::Animator* pose = house->punishPlayerAnimator.get()) pose->setBool("isCrouch", !isCrouch);
        isCrouch = !isCrouch;
        if (house) house->UpdatePunishSlider();
    }
}

float PlayerController::CheckDistance() {
    const engine::CharacterController* controller = characterController.get();
    const engine::PhysicsWorld* physics = world().system<engine::PhysicsWorld>();
    // With nothing to cast with, the space above counts as free.
    if (!controller || !physics) return kNothingAbove;
    // From the capsule's bottom centre, along the body's up direction.
    const engine::Vec3 bottom =
        transform().position() + controller->center() - engine::Vec3(0, controller->height() / 2, 0);
    const auto hit =
        physics->sphereCast(bottom, controller->radius(), transform().up(), kStandUpCastDistance, obstacleLayers);
    // The fallback of 3 has to stay above normalHeight, or SetCrouch would refuse to stand up in
    // the open.
    return hit ? hit->distance : kNothingAbove;
}

void PlayerController::PlayerLegsBreak() {
    if (GameControll* house = gameControll.get()) house->ScreenBlood(GameControll::BloodStep::Pulse);
    // Stops Movement and Controll from the next frame on, so the easing will not run; that is why
    // height and camera offset are set directly below.
    lockedMovement = true;
    crouch = true;
    moveSpeed = crouchSpeed;
    ShowStandIcons(false);
    SetBodyHeight(crouchHeight);
    SetCameraOffset(cameraCrouchOffset);
    if (engine::AudioSource* source = AS.get(); source && legBreakSound) source->playOneShot(legBreakSound);
    startRoutine(WaitLegsFix());
}

engine::Routine PlayerController::WaitLegsFix() {
    co_await engine::waitSeconds(legsFixTime);
    // Only the movement comes back. `crouch` is still set, so the player remains down until a
    // Crouch press finds room to stand.
    lockedMovement = false;
    if (GameControll* house = gameControll.get()) house->ScreenBlood(GameControll::BloodStep::FadeAway);
}

// ---- hiding and catches ------------------------------------------------------------------

void PlayerController::Hide(HideStep step) {
    if (step == HideStep::Enter) {
        // Asked at the moment of entering: only an enemy that sees the player right now is told
        // about the hide place.
        if (GameControll* house = gameControll.get())
            if (Enemy* chaser = house->enemy.get(); chaser && chaser->seePlayer) chaser->SendHidePlace();
        // Left running, the recovery would clear lockedMovement while the player is still hidden.
        stopAllRoutines();  // a pending leg recovery is cancelled
        showImage(imageExitHidePlace, true);
        lockedMovement = true;
        crouch = true;
        // Controll does not run while lockedMovement is set, so the body has to take its crouched
        // shape here.
        SetBodyHeight(crouchHeight);
        SetCameraOffset(cameraCrouchOffset);
        return;
    }
    // Any step other than Enter means leaving: control returns and the body stands at once, with
    // no check for space above.
    showImage(imageExitHidePlace, false);
    lockedMovement = false;
    crouch = false;
    moveSpeed = walkSpeed;
    SetBodyHeight(normalHeight);
    SetCameraOffset(cameraNormalOffset);
    ShowStandIcons(true);
}

void PlayerController::CatchPlayer(CatchStep step, const std::string& camHitName) {
    GameControll* house = gameControll.get();
    engine::ClipPlayer* clips = cameraAnimation.get();
    switch (step) {
        case CatchStep::Reached:
            // A leg recovery still waiting must not change lockedMovement or the blood overlay
            // during the catch.
            stopAllRoutines();
            DropHouseItem();
            // With `locked` set onFrame returns early, so the standing height and camera offset
            // are set here rather than eased.
            locked = true;
            SetBodyHeight(normalHeight);
            SetCameraOffset(cameraNormalOffset);
            crouch = false;
            moveSpeed = walkSpeed;
            ShowStandIcons(true);
            break;
        case CatchStep::Struck:
            // Catches in the open play the controller's own hit clip; camHitName is used only by
            // the CaughtInBed step.
            if (clips) clips->play(cameraHitAnimName);
            if (house) house->ScreenFade(GameControll::FadeStep::CatchInTheOpen);
            break;
        case CatchStep::CaughtInBed:  // height and camera offset stay
            if (clips) clips->play(camHitName);
            DropHouseItem();
            locked = true;
            crouch = false;
            moveSpeed = walkSpeed;
            ShowStandIcons(true);
            if (house) house->ScreenFade(GameControll::FadeStep::CatchInHidePlace);
            break;
        case CatchStep::StrikeSound:
            if (house) house->ScreenBlood(GameControll::BloodStep::FadeAway);
            break;
        default:
            break;
    }
}

// ---- trigger zones and footsteps ----------------------------------------------------------

void PlayerController::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.tag();
    GameControll* house = gameControll.get();
    Interact* popup = playerInteract.get();
    if (tag == "DartTrigger") {
        if (house) {
            setActive(house->dartPanel, true);
            setActive(house->dartParticle, false);
        }
        // Set even when no house is linked, since the flag is static and needs no object.
        GameControll::dartActivate = true;
        if (popup) popup->SpecificText("Pick the dart and Aim on Dart Board");
    }
    if (tag == "SmallBallTrigger") {
        if (house) {
            setActive(house->smallBallPanel, true);
            setActive(house->smallBallParticle, false);
        }
        GameControll::smallBallActivate = true;
        if (popup) popup->SpecificText("Pick the ball and Aim on the Basket");
    }
    // What follows only shows things the house owns, so without a house there is nothing left to
    // do.
    if (!house) return;
    if (tag == "ColorBookTrigger") setActive(house->ColorBookPanel, true);
    if (tag == "CarEnter") setActive(house->carEnterBtn, true);
    if (tag == "HeliEnter") setActive(house->heliEnterBtn, true);
    if (tag == "GunPick") setActive(house->gunButton2, true);
}

void PlayerController::onTriggerExit(engine::Collider& other) {
    GameControll* house = gameControll.get();
    if (!house) return;
    const std::string& tag = other.tag();
    // Leaving hides the panel or button of the zone; dartActivate and smallBallActivate keep their
    // values.
    if (tag == "DartTrigger") setActive(house->dartPanel, false);
    if (tag == "SmallBallTrigger") setActive(house->smallBallPanel, false);
    if (tag == "CarEnter") setActive(house->carEnterBtn, false);
    if (tag == "HeliEnter") setActive(house->heliEnterBtn, false);
    if (tag == "GunPick") setActive(house->gunButton2, false);
}

void PlayerController::FootStepPlay() {
    // The first clip is never chosen, so a list needs two clips to play anything.
    const int count = static_cast<int>(footSteps.size());
    if (count < 2) {
        // Footsteps repeat often, so the warning is given once per controller.
        if (!footStepsWarned_) {
            footStepsWarned_ = true;
            world().log().warning("'" + Component::describe() + "': field 'footSteps' holds " + std::to_string(count) +
                                  " clip(s); footsteps need at least two (the first is never played), so none play");
        }
        return;
    }
    // With four clips the index has to be 1, 2 or 3: the upper bound is taken as exclusive, since
    // `count` lies past the last clip.
    const int index = world().random().rangeInt(1, count);
    engine::AudioSource* source = AS.get();
    if (!source) return;
    // A moveSpeed of 3 gives volume 0.5 and 6 gives 1, so slower steps are quieter. The volume
    // stays on the source afterwards.
    source->setVolume(moveSpeed / kFootStepVolumeDivisor);
    // An empty entry in the list makes a silent step.
    if (const engine::AudioClipRef& clip = footSteps[static_cast<std::size_t>(index)]) source->playOneShot(clip);
}

// ---- helpers -------------------------------------------------------------------------------

void PlayerController::SetBodyHeight(float height) {
    engine::CharacterController* controller = characterController.get();
    if (!controller) return;
    controller->setHeight(height);
    // Moves the centre down by half the lost height so that the feet stay put. With a normalHeight
    // of 2 and a height of 1 the centre is at -0.5 and the bottom at -1, the same bottom as when
    // standing. The height is read back, so the centre fits what the controller really took.
    controller->setCenter({0, -(normalHeight - controller->height()) / 2, 0});
}

void PlayerController::SetCameraOffset(float offset) {
    // Sets the camera's sideways and forward offsets to 0 as well, unlike the easing in Controll.
    if (engine::Transform* camera = cameraTransform.get()) camera->setLocalPosition({0, offset, 0});
}

void PlayerController::ShowStandIcons(bool standing) {
    showImage(imageStand, standing);
    showImage(imageCrouch, !standing);
}

void PlayerController::CrossFadeCamera(const std::string& clip, float seconds) {
    engine::ClipPlayer* clips = cameraAnimation.get();
    // A missing clip is passed over quietly on each frame; creation has already reported it.
    if (clips && clips->hasClip(clip)) clips->crossFade(clip, seconds);
}

// Drops from the inventory the house refers to, not from the one looked up on the player's own
// object.
void PlayerController::DropHouseItem() {
    if (GameControll* house = gameControll.get())
        if (Inventory* held = house->inventory.get()) held->DropItem();
}

void PlayerController::ReportMissingReferences() const {
    // Without a clip player the three clip tests below count as met, so one missing reference does
    // not produce three more messages.
    const engine::ClipPlayer* clips = cameraAnimation.get();
    // The required scene fields are reported by the engine; these are found
    // on the player object or named in a clip player.
    const std::pair<const char*, bool> required[] = {
        {"characterController (a CharacterController on the player object)", static_cast<bool>(characterController)},
        {"AS (an AudioSource on the player object)", static_cast<bool>(AS)},
        {"cameraIdleAnimName (a clip of cameraAnimation)", !clips || clips->hasClip(cameraIdleAnimName)},
        {"cameraMoveAnimName (a clip of cameraAnimation)", !clips || clips->hasClip(cameraMoveAnimName)},
        {"cameraHitAnimName (a clip of cameraAnimation)", !clips || clips->hasClip(cameraHitAnimName)},
    };
    reportUnsetFields(required);
}
