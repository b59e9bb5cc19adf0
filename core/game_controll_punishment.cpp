// The house controller's punishment: the bar that counts wipes (and, while
// isInPunishment is set, stand-ups), the closing popup and the reload, the
// rewarded skip, the failure and the yelling character.

#include <cstddef>
#include <string>

#include "core/game_controll.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/slider.h"

namespace {

constexpr int kShortestYellWait = 4;  // whole seconds between yells: 4 or 5
constexpr int kLongestYellWait = 5;

// A pick from a list of `count` entries: an index in 0..count-1, drawn only
// when there is something to pick.
template <class List>
const typename List::value_type* pick(engine::Random& random, const List& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(random.rangeInt(0, static_cast<int>(list.size())))];
}

}  // namespace

void GameControll::describePunishment(engine::TypeBuilder<GameControll>& type) {
    type.method("UpdatePunishSlider", &GameControll::UpdatePunishSlider)
        .method("PunishmentGrant", &GameControll::PunishmentGrant)
        .method("SkipPunishment", &GameControll::SkipPunishment)
        .method("Failed", &GameControll::Failed)
        .method("PlayRandomYelling", &GameControll::PlayRandomYelling);
}

// A bar that stops short of the last step would hold the punishment open for
// ever; that is said once, and the steps still count up to the bar's end.
void GameControll::UpdatePunishSlider() {
    engine::Slider* bar = punishmentSlider.get();
    if (!bar) return;
    if (bar->maxValue() < kPunishmentSteps && !reportedShortBar_) {
        reportedShortBar_ = true;
        world().log().error(sceneLocation() + ": the punishment bar ends at " + std::to_string(bar->maxValue()) +
                            ", below the " + std::to_string(kPunishmentSteps) + " steps that end the punishment");
    }
    bar->setValue(bar->value() + 1);
    if (bar->value() < kPunishmentSteps) return;
    SpecificText(kPunishmentEndText);
    callLater("PunishmentGrant", kPunishmentEndDelay);
}

// No overlay: the punishment goes straight back into the house.
void GameControll::PunishmentGrant() { ReloadScene(); }

void GameControll::SkipPunishment() { LaunchAfterInterstitial(&GameControll::PunishmentGrant); }

void GameControll::Failed() {
    isLose = true;
    if (rand >= 0 && static_cast<std::size_t>(rand) < PunishmentScene.size()) setActive(PunishmentScene[static_cast<std::size_t>(rand)], false);
    setActive(gameOverPanel, true);
}

// ---- the yelling character -----------------------------------------------------------------

void GameControll::PlayRandomYelling() { startRoutine(YellingLoop()); }

// The first yell comes after the first wait; a pause (time scale 0) holds the waits.
engine::Routine GameControll::YellingLoop() {
    for (;;) {
        co_await engine::waitSeconds(world().random().rangeInt(kShortestYellWait, kLongestYellWait + 1));
        Yell();
    }
}

void GameControll::Yell() {
    engine::Random& random = world().random();
    const std::string* state = pick(random, yellingTriggers);
    if (engine::Animator* mother = punishMother.get(); mother && state) mother->play(*state);
    const engine::AudioClipRef* clip = pick(random, punishAudios);
    if (engine::AudioSource* source = punishAudioSource.get(); source && clip) source->playOneShot(*clip);
}
