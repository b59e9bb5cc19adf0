#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "frontend/screen_steps.h"

namespace engine {
class Entity;
class Image;
}  // namespace engine

// The ads-consent screen: asks once for an OK on its consent panel, then fills
// its bar slowly and loads the scene at build position 1. The OK is the stored
// "ConsentAd" (0 or absent: not given, any other value: given), so later runs
// pass straight to the bar.
//
// The bar stays at 0 for 4 s, then gains 0.01 every 0.1 s while it stands below
// 0.9; it takes 91 steps (the single-precision sum of ninety 0.01 lies just
// below 0.9), so the next scene loads about 13.1 s after the OK with the bar
// at about 0.91. All of it in scaled time; the screen sets the time scale to 1
// when it starts.
class AdsConsentFirstController : public engine::Component {
public:
    engine::Ref<engine::Entity> consentpanel;
    engine::Ref<engine::Entity> Loading;  // the loading indicator, holding the bar
    engine::Ref<engine::Image> LoadBar;   // fill 0 to 1
    // The privacy page the panel's link opens: an http, https or store link.
    std::string PrivacyLink;

    static void describe(engine::TypeBuilder<AdsConsentFirstController>& type);

    void onFirstFrame() override;

    // Button handlers.
    void Okbutton();
    void PrivacyOpen();

    static constexpr const char* kAcceptedKey = "ConsentAd";
    static constexpr int kNextBuildPosition = 1;
    static constexpr double kFirstWait = 4;     // seconds at 0 before the bar moves
    static constexpr float kBarStep = 0.01f;    // fill gained per step
    static constexpr double kStepSeconds = 0.1;
    static constexpr double kLoadAt = 0.9;      // the fill at which the next scene loads

private:
    engine::Routine WaitForMainMenu();
    void Consent1Load();
    void startWaiting();

    frontend::KeptFill fill_;
    bool waiting_ = false;
};
