/*
 * Alternates an ad-break panel and an interstitial through two methods that schedule each other,
 * so a full round takes 2 + 80 = 82 s. Neither onCreate nor onFirstFrame starts the loop; it
 * begins with the first call of ClosePanel or AdPanelActivator.
 */
#include "missions/drawing_game_manager.h"

#include <string>

#include "engine/entity.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"

// The strings given to callLater match the names registered here; change both together.
void DrawingGameManager::describe(engine::TypeBuilder<DrawingGameManager>& type) {
    type.field("adPanel", &DrawingGameManager::adPanel)
        .method("ClosePanel", &DrawingGameManager::ClosePanel)
        .method("ShowInter", &DrawingGameManager::ShowInter)
        .method("AdPanelActivator", &DrawingGameManager::AdPanelActivator);
}

void DrawingGameManager::onCreate() { mediation = world().findFirst<Ads_Manager>(); }

// Writes "ColorShape1" at every scene start; repeating it leaves the same value.
void DrawingGameManager::onFirstFrame() {
    world().settings().setInt(std::string(kPictureKeyPrefix) + "1", 1);
}

bool DrawingGameManager::adsAllowed() const { return AdsAllowed(mediation.get(), world()); }

void DrawingGameManager::AdPanelActivator() {
    if (adsAllowed()) setActive(adPanel, true);
    callLater("ClosePanel", kPanelToInterstitial);
}

void DrawingGameManager::ClosePanel() {
    ShowInter();
    callLater("AdPanelActivator", kInterstitialToPanel);
}

void DrawingGameManager::ShowInter() {
    if (adsAllowed()) mediation->ShowInterstitial();
}
