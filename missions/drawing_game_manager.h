#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
}
class Ads_Manager;

// The manager of the colouring scene "Album": unlocks the first picture and
// runs a repeating ad loop. ClosePanel asks for an interstitial and brings the
// ad-break panel 80 s later; the panel step asks again 2 s after that. The
// loop runs on its timings whether or not ads are allowed; only the panel and
// the interstitial are skipped. Every ClosePanel starts one more loop.
class DrawingGameManager : public engine::Component {
public:
    // The ad-break panel; switched on by the loop, hidden by the scene data.
    // Optional: without it the loop shows only the interstitials.
    engine::Ref<engine::Entity> adPanel;

    static void describe(engine::TypeBuilder<DrawingGameManager>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Asks for an interstitial now and schedules the panel 80 s later (scaled time).
    void ClosePanel();
    // An interstitial under the ads-allowed test.
    void ShowInter();

    // "ColorShape" followed by the picture number: 1 when the picture is unlocked.
    static constexpr const char* kPictureKeyPrefix = "ColorShape";

private:
    static constexpr double kPanelToInterstitial = 2.0;
    static constexpr double kInterstitialToPanel = 80.0;

    // Switches the ad-break panel on under the ads-allowed test and schedules ClosePanel 2 s later.
    void AdPanelActivator();
    bool adsAllowed() const;

    engine::Ref<Ads_Manager> mediation;
};
