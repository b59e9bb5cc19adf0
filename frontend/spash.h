#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
}

// The splash: asks once for the acceptance of the privacy terms, then shows its
// loading indicator for a while and goes on to the main menu. The acceptance
// is the stored "gdprok" (0 or absent: not accepted, any other value:
// accepted), so later runs pass straight to the wait.
class Spash : public engine::Component {
public:
    engine::Ref<engine::Entity> Loading;  // the loading indicator, shown while the splash waits
    engine::Ref<engine::Entity> Privicy;  // the privacy panel with its accept and link buttons
    // The privacy-policy page the panel's link opens: an http, https or store link.
    std::string privacyPolicyLink = "https://www.example.com/privacy-policy";

    static void describe(engine::TypeBuilder<Spash>& type);

    void onFirstFrame() override;

    // Button handlers.
    void AcceptPrivicy();
    void PrivicyLink();

    static constexpr const char* kAcceptedKey = "gdprok";
    static constexpr const char* kNextScene = "MainMenu";
    // Seconds of scaled time between the acceptance (or the start, once
    // accepted) and the load of the main menu.
    static constexpr double kWaitSeconds = 8;

private:
    engine::Routine LoadScene();
    void startWaiting();

    bool waiting_ = false;
};
