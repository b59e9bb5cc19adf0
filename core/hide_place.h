/*
 * Declares the hiding spot as scene data plus two actions, Interact to enter and ExitHidePlace to
 * leave, which share the player found in onCreate.
 */
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

namespace engine {
class ClipPlayer;
}

class PlayerController;

enum class HidePlaceType { bed = 0, chest = 1 };

// The names here are the text form of the enum values, so renaming one affects data that uses it.
template <>
struct engine::EnumNames<HidePlaceType> {
    static constexpr std::array<std::pair<std::string_view, HidePlaceType>, 2> values{
        {{"bed", HidePlaceType::bed}, {"chest", HidePlaceType::chest}}};
};

// A bed or a chest the player hides in.
class HidePlace : public engine::Component {
public:
    HidePlaceType hidePlaceType = HidePlaceType::bed;
    engine::Ref<engine::Transform> enterPlace;
    engine::Ref<engine::Transform> outPlace;
    engine::Ref<engine::Transform> enemyPosition;
    int enemyAnimationState = 0;
    std::string cameraAnimationName;
    // Yaw limits in degrees, relative to the yaw of enterPlace.
    engine::Vec2 clampCameraX{0, 0};
    // Pitch limits in degrees, used without any offset.
    engine::Vec2 clampCameraY{0, 0};
    engine::AudioClipRef hideSound;
    engine::AudioClipRef unhideSound;
    engine::Ref<engine::ClipPlayer> hidePlaceAnimation;
    std::string hidePlaceHideAnimationName;
    std::string hidePlaceUnhideAnimationName;
    // Not a registered field: onCreate fills it.
    engine::Ref<PlayerController> player;

    static void describe(engine::TypeBuilder<HidePlace>& type);

    void onCreate() override;
    // Bound in scene data to the hide place's interaction event.
    void Interact();
    void ExitHidePlace();
};
