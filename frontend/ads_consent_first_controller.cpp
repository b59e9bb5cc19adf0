/*
 * Opens on either the consent panel or the filling bar, depending on the stored answer. A stored
 * OK and a press of the OK button both lead to startWaiting, which starts the one routine that
 * fills the bar and then loads the next scene. Without either, no routine runs and the screen
 * stays on the panel.
 */
#include "frontend/ads_consent_first_controller.h"

#include "engine/device.h"
#include "engine/world.h"

void AdsConsentFirstController::describe(engine::TypeBuilder<AdsConsentFirstController>& type) {
    type.field("consentpanel", &AdsConsentFirstController::consentpanel).required("the consent panel is not hidden")
        .field("Loading", &AdsConsentFirstController::Loading).required("the loading indicator is not shown")
        .field("LoadBar", &AdsConsentFirstController::LoadBar).required("the progress is not shown")
        .field("PrivacyLink", &AdsConsentFirstController::PrivacyLink)
        .method("Okbutton", &AdsConsentFirstController::Okbutton)
        .method("PrivacyOpen", &AdsConsentFirstController::PrivacyOpen);
}

void AdsConsentFirstController::onFirstFrame() {
    world().setTimeScale(1);
    if (!frontend::accepted(world().settings(), kAcceptedKey)) {
        Consent1Load();
        return;
    }
    frontend::showPanel(consentpanel, false);
    frontend::showPanel(Loading, true);
    startWaiting();
}

void AdsConsentFirstController::Okbutton() {
    frontend::showPanel(Loading, true);
    frontend::showPanel(consentpanel, false);
    // Stored before the wait starts, so a player who leaves while the bar fills is not asked
    // again.
    frontend::storeAcceptance(world().settings(), kAcceptedKey);
    startWaiting();
}

void AdsConsentFirstController::PrivacyOpen() { world().device().openUrl(PrivacyLink); }

// Nothing here turns the consent panel on, so the scene must have it visible from the start.
void AdsConsentFirstController::Consent1Load() { frontend::showPanel(Loading, false); }

// One bar, however often the OK comes: a second run of it would fill the bar twice as fast.
void AdsConsentFirstController::startWaiting() {
    if (waiting_) return;
    waiting_ = true;
    startRoutine(WaitForMainMenu());
}

engine::Routine AdsConsentFirstController::WaitForMainMenu() {
    fill_.set(LoadBar, 0);
    co_await engine::waitSeconds(kFirstWait);
    for (float fill = fill_.get(LoadBar); static_cast<double>(fill) < kLoadAt; fill = fill_.get(LoadBar)) {
        fill_.set(LoadBar, fill + kBarStep);
        co_await engine::waitSeconds(kStepSeconds);
    }
    world().loadScene(kNextBuildPosition);
}

