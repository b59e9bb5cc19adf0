#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
}
class Ads_Manager;

// The manager of the helicopter scene "Heli": the objective panel (skipped
// when the house launched the mission from the tutorial), the countdown's
// start, pause, the success and fail panels with their stopped time, the way
// home, and the ads: a plain interstitial on closing the ad-break panel
// while the run is neither won nor lost, and an interstitial whose close pays
// a fresh countdown from the fail panel.
//
// Its buttons and the countdown's end (bound to Failed) are wired in the
// scene data; DronePlayer calls Success at the 25th ball.
class HeliManager : public engine::Component {
public:
    engine::Ref<engine::Entity> SuccessPanel;
    engine::Ref<engine::Entity> FailPanel;
    engine::Ref<engine::Entity> PausePanel;
    engine::Ref<engine::Entity> ObjectivePanel;
    engine::Ref<engine::Entity> adPanel;

    // The running manager; empty once its scene is gone.
    static inline engine::Ref<HeliManager> instance;
    // The run was won, or lost; cleared at every scene start. A respawn keeps
    // isLose, so no ad-break close shows an interstitial for the rest of the run.
    static inline bool isWin = false;
    static inline bool isLose = false;
    // Set by the house when it launches the mission from the tutorial; the
    // house clears it before each of its own first frames.
    static inline bool launchedFromTutorial = false;

    static constexpr const char* kHouseScene = "School Env";

    static void describe(engine::TypeBuilder<HeliManager>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Closes the objective panel and starts the countdown.
    void OnObjectiveOk();
    void Pause();
    void Resume();
    // Reloads this scene; time runs again.
    void Restart();
    // Back to the house, which restores the quest progress it keeps.
    void Home();
    // The ad-break panel's close: time runs again, and an interstitial shows
    // while the run is neither won nor lost. The scene data hides the panel.
    void ClosePanel();
    void ShowInter();
    void Success();
    void Failed();
    // Asks for an interstitial that pays a respawn when it closes; without the
    // ad manager, a network or a ready ad, nothing happens.
    void OnPress_Respawn();

    // Puts the statics back as at app start (tests that run many worlds).
    static void ResetStatics();

private:
    void AdPanelActivator();
    // The reward of OnPress_Respawn: a full new countdown; count and balls stay.
    void Respawn();
    void StartCountdown();

    engine::Ref<Ads_Manager> mediation;
};
