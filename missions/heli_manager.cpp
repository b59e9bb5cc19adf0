/*
 * Runs the mission as panels laid over the world's time scale: pause, success, failure and the ad
 * break set it to 0, and each way out of them sets it back to 1. A run starts in onFirstFrame,
 * which reaches OnObjectiveOk directly or leaves it to the objective panel. OnObjectiveOk and
 * Respawn both start the clock through StartCountdown. The outcome is kept in isWin and isLose,
 * which ClosePanel reads before asking for an ad.
 */
#include "missions/heli_manager.h"

#include "engine/device.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "missions/time_controller.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/reward_user_delegate.h"

void HeliManager::describe(engine::TypeBuilder<HeliManager>& type) {
    type.field("SuccessPanel", &HeliManager::SuccessPanel).required("the success is not shown")
        .field("FailPanel", &HeliManager::FailPanel).required("the failure is not shown")
        .field("PausePanel", &HeliManager::PausePanel).required("the pause is not shown")
        .field("ObjectivePanel", &HeliManager::ObjectivePanel).required("the objective is not shown")
        .field("adPanel", &HeliManager::adPanel)
        .method("OnObjectiveOk", &HeliManager::OnObjectiveOk)
        .method("Pause", &HeliManager::Pause)
        .method("Resume", &HeliManager::Resume)
        .method("Restart", &HeliManager::Restart)
        .method("Home", &HeliManager::Home)
        .method("ClosePanel", &HeliManager::ClosePanel)
        .method("ShowInter", &HeliManager::ShowInter)
        .method("Success", &HeliManager::Success)
        .method("Failed", &HeliManager::Failed)
        .method("OnPress_Respawn", &HeliManager::OnPress_Respawn)
        .method("AdPanelActivator", &HeliManager::AdPanelActivator);
}

void HeliManager::ResetStatics() {
    instance.reset();
    isWin = false;
    isLose = false;
    launchedFromTutorial = false;
}

void HeliManager::onCreate() {
    instance = this;
    mediation = world().findFirst<Ads_Manager>();
    world().device().setScreenSleep(engine::ScreenSleep::NeverSleep);
}

void HeliManager::onFirstFrame() {
    // Statics outlive the scene, so without this a Restart after a lost run would begin with
    // isLose still true.
    isWin = false;
    isLose = false;
    if (launchedFromTutorial)
        OnObjectiveOk();
    else
        setActive(ObjectivePanel, true);
}

void HeliManager::StartCountdown() {
    if (TimeController* countdown = TimeController::Instance.get())
        countdown->StartTimer();
    else
        world().log().error(Component::describe() + ": no countdown in the scene; the mission has no time limit");
}

void HeliManager::OnObjectiveOk() {
    setActive(ObjectivePanel, false);
    StartCountdown();
}

void HeliManager::Pause() {
    setActive(PausePanel, true);
    world().setTimeScale(0);
}

void HeliManager::Resume() {
    world().setTimeScale(1);
    setActive(PausePanel, false);
}

void HeliManager::Restart() {
    // Restart may come while a panel holds time at 0, so the scale is put back before the scene is
    // loaded anew.
    world().setTimeScale(1);
    world().reloadActiveScene();
}

void HeliManager::Home() {
    world().setTimeScale(1);
    world().loadScene(kHouseScene);
}

// Neither outcome clears the other: a win after a respawn leaves both isWin and isLose true.
void HeliManager::Success() {
    isWin = true;
    setActive(SuccessPanel, true);
    world().setTimeScale(0);
}

void HeliManager::Failed() {
    isLose = true;
    setActive(FailPanel, true);
    world().setTimeScale(0);
}

// The test here is RewardedAdsAllowed, unlike the AdsAllowed of ShowInter, although both paths
// show an interstitial. Nothing else changes at this point: the fail panel and the stopped time
// stay until the bound Respawn is called.
void HeliManager::OnPress_Respawn() {
    if (!RewardedAdsAllowed(mediation.get(), world())) return;
    mediation->ShowInterstitial(RewardUserDelegate::bind(*this, &HeliManager::Respawn));
}

// Undoes what Failed did except for isLose, then starts the countdown by the same call as at the
// mission's start.
void HeliManager::Respawn() {
    world().setTimeScale(1);
    setActive(FailPanel, false);
    StartCountdown();
}

void HeliManager::ShowInter() {
    if (AdsAllowed(mediation.get(), world())) mediation->ShowInterstitial();
}

void HeliManager::ClosePanel() {
    world().setTimeScale(1);
    if (!isWin && !isLose) ShowInter();
}

void HeliManager::AdPanelActivator() {
    // Leaves before time is stopped; otherwise, with ads not allowed, time would stand still with
    // no panel shown to close.
    if (!AdsAllowed(mediation.get(), world())) return;
    setActive(adPanel, true);
    world().setTimeScale(0);
}
