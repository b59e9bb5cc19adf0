/*
 * On the first frame the stored acceptance picks one of two paths: straight to the loading
 * indicator and the wait, or to the privacy panel, whose accept handler stores the answer and
 * joins the same wait. Both paths meet in startWaiting, which starts the routine that loads the
 * next scene.
 */
#include "frontend/spash.h"

#include "engine/device.h"
#include "engine/world.h"
#include "frontend/screen_steps.h"

void Spash::describe(engine::TypeBuilder<Spash>& type) {
    type.field("Loading", &Spash::Loading).required("the loading indicator is not shown")
        .field("Privicy", &Spash::Privicy).required("the privacy panel is not shown")
        .field("privacyPolicyLink", &Spash::privacyPolicyLink)
        .method("AcceptPrivicy", &Spash::AcceptPrivicy)
        .method("PrivicyLink", &Spash::PrivicyLink);
}

void Spash::onFirstFrame() {
    if (frontend::accepted(world().settings(), kAcceptedKey)) {
        frontend::showPanel(Loading, true);
        startWaiting();
        return;
    }
    frontend::showPanel(Privicy, true);
    frontend::showPanel(Loading, false);
}

void Spash::AcceptPrivicy() {
    frontend::storeAcceptance(world().settings(), kAcceptedKey);
    frontend::showPanel(Privicy, false);
    frontend::showPanel(Loading, true);
    startWaiting();
}

void Spash::PrivicyLink() { world().device().openUrl(privacyPolicyLink); }

// One wait, however often the acceptance comes: a second one would only load the menu twice.
void Spash::startWaiting() {
    if (waiting_) return;
    // Set before the routine starts and not cleared afterwards, so one component starts at most
    // one wait.
    waiting_ = true;
    startRoutine(LoadScene());
}

engine::Routine Spash::LoadScene() {
    co_await engine::waitSeconds(kWaitSeconds);
    world().loadScene(kNextScene);
}
