#include "monetisation/player_pref_manager.h"

#include "engine/entity.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "monetisation/ads_manager.h"

void PlayerPrefManager::describe(engine::TypeBuilder<PlayerPrefManager>& type) {
    type.method("RemoveAds", &PlayerPrefManager::RemoveAds);
}

PlayerPrefManager* PlayerPrefManager::Instance(engine::World& world) {
    // The search of our engine does not fail; finding none leaves the manager
    // empty, and the caller has stored the removal already.
    if (!_instance) {
        if (PlayerPrefManager* found = world.findFirst<PlayerPrefManager>()) _instance = found;
    }
    return _instance.get();
}

void PlayerPrefManager::onCreate() {
    if (_instance && _instance.get() != this) {
        world().destroy(entity());
        return;
    }
    _instance = this;
    world().keepAcrossLoads(entity());
    mediation = world().findFirst<Ads_Manager>();
}

void PlayerPrefManager::RemoveAds() {
    if (Ads_Manager* ads = mediation.get()) {
        ads->HideSmallBanner();
        ads->HideSmallBanner2();
        ads->HideMediumBanner();
    }
    world().settings().setInt("RemoveAds", 1);
}
