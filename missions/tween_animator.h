#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/tween_handle.h"

namespace engine {
class Entity;
class ParticleSystem;
}  // namespace engine

// What a press animates: the local position, the local scale or the local
// Euler angles.
enum class AnimationType : std::int32_t { Move = 0, Scale = 1, Rotate = 2 };

template <>
struct engine::EnumNames<AnimationType> {
    static constexpr std::array<std::pair<std::string_view, AnimationType>, 3> values{
        {{"Move", AnimationType::Move}, {"Scale", AnimationType::Scale}, {"Rotate", AnimationType::Rotate}}};
};

// On an object of the piano scene that reacts to a press (its button binds
// PlayAnimation): each press jumps the object back to `fromValue` and tweens
// it to `toValue`, with loops when asked, replacing the tween of the press
// before where it stands; it can play coloured music particles and show one
// of the scene's pictures, and always replays the shared star effect at the
// touch point.
class TweenAnimator : public engine::Component {
public:
    AnimationType animationType = AnimationType::Move;
    // Local position, local scale, or local Euler angles in degrees (turned in
    // full: 0 to 720 is two turns).
    engine::Vec3 fromValue{0, 0, 0};
    engine::Vec3 toValue{0, 0, 0};
    // Seconds of scaled time for one pass; above 0.
    float duration = 1;
    // Whether loopCount and loopType apply; without it one press gives one pass.
    bool useLoop = false;
    // 0: each pass from the start again; 1: back and forth; 2: each pass on from where the last ended.
    engine::LoopType loopType = engine::LoopType::Yoyo;
    // Passes in all; -1 runs until the next press or the end of the scene.
    std::int32_t loopCount = -1;
    // Play the music particles: each must carry a ParticleColorChanger.
    bool Musiceffect = false;
    std::vector<engine::Ref<engine::ParticleSystem>> musicParticles;
    // Show picture `catPng` of the scene's CatPngEffect.
    bool CatEffect = false;
    std::int32_t catPng = 0;

    static void describe(engine::TypeBuilder<TweenAnimator>& type);

    void onFirstFrame() override;

    void PlayAnimation();

    bool tweenRunning() const { return currentTween.isActive(); }

private:
    static constexpr float kStarDepth = 0.5f;  // world units in front of the main camera

    void StartTween();
    void PlayMusicParticles() const;
    void ShowPicture() const;
    // Moves the star effect to screen point (x, y) (pixels, (0, 0) bottom-left) and replays it.
    void SpawnParticles(const engine::Vec2& screenPosition) const;
    engine::Vec2 lastTouch() const;

    engine::TweenHandle currentTween;
    engine::Ref<engine::Entity> particleEffect;
};
