#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "physics/layer_mask.h"
#include "presentation/audio_clip.h"

namespace engine {
class AudioSource;
class CharacterController;
class ClipPlayer;
class Image;
}  // namespace engine

class GameControll;
class HidePlace;
class Interact;
class Inventory;

// The player's first-person body in the house: look, walk, crouch, hard
// landings, hiding, the player's side of a catch, and the trigger zones that
// open mission panels.
//
// Each frame: canBeCatchen takes the grounded state of the last move; unless
// locked, the view turns and "Unhide" is tested; unless movement is locked
// too, the body walks and then eases its height, and "Crouch" and "Drop" are
// tested. While movement is locked, isGrounded, canBeCatchen and playerMoving
// keep their last values.
class PlayerController : public engine::Component {
public:
    engine::Ref<GameControll> gameControll;
    engine::Ref<Inventory> inventory;
    float walkSpeed = 0;
    float crouchSpeed = 0;
    bool locked = false;
    bool lockedMovement = false;
    bool canBeCatchen = false;
    engine::Ref<engine::CharacterController> characterController;
    float moveSpeed = 0;
    bool playerMoving = false;
    float mouseSensetivity = 0;
    engine::Ref<engine::Transform> cameraTransform;
    float clampX = 0;
    float clampY = 0;
    engine::Ref<engine::ClipPlayer> cameraAnimation;
    std::string cameraHitAnimName;
    std::string cameraIdleAnimName;
    std::string cameraMoveAnimName;
    float lerpSpeed = 10;
    float normalHeight = 0;
    float crouchHeight = 0;
    float cameraNormalOffset = 0;
    float cameraCrouchOffset = 0;
    engine::LayerMask obstacleLayers;
    bool clampByY = false;
    engine::Vec2 clampXaxis{0, 0};
    engine::Vec2 clampYaxis{0, 0};
    float legsFixTime = 0;
    bool crouch = false;
    bool isGrounded = false;
    engine::Ref<engine::Image> imageStand;
    engine::Ref<engine::Image> imageCrouch;
    engine::Ref<engine::Image> imageExitHidePlace;
    engine::Ref<HidePlace> hidePlace;
    engine::Ref<engine::AudioSource> AS;
    std::vector<engine::AudioClipRef> footSteps;
    engine::AudioClipRef legBreakSound;
    engine::Ref<Interact> playerInteract;
    bool legBreak = false;
    bool isCrouch = false;

    static void describe(engine::TypeBuilder<PlayerController>& type);

    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The numbers the chaser's catch steps and the hide places use.
    enum class HideStep : int { Leave = 0, Enter = 1 };
    enum class CatchStep : int {
        Reached = 1,      // the chaser reaches the player, or pulls the player out of a chest
        Struck = 2,       // the strike in the open
        CaughtInBed = 3,  // the catch in a bed; camHitName is its camera clip
        StrikeSound = 4,  // the strike animation reaches its sound
    };

    void Hide(HideStep step);
    // Any other number does nothing.
    void CatchPlayer(CatchStep step, const std::string& camHitName = {});
    void SetCrouch();
    float CheckDistance();
    void PlayerLegsBreak();
    void CameraRotation();
    void ClampXAxis(float value);
    void ClampYAxis(float value);
    void HidePlaceExit();
    void Movement();
    void Controll();
    void FootStepPlay();

private:
    engine::Routine WaitLegsFix();

    // The body's capsule height at once, with the centre that keeps its bottom at the feet.
    void SetBodyHeight(float height);
    void SetCameraOffset(float offset);
    // Stand icon on and crouch icon off, or the other way round.
    void ShowStandIcons(bool standing);
    void CrossFadeCamera(const std::string& clip, float seconds);
    void DropHouseItem();
    void ReportMissingReferences() const;

    bool footStepsWarned_ = false;
};
