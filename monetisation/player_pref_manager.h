#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class World;
}
class Ads_Manager;

// The lasting preference manager of the app: it stores the removal of the
// non-rewarded ads and hides the banners on screen when that happens. It sits
// in the first scene beside the ad manager; a second copy in a later scene
// destroys its own object.
class PlayerPrefManager : public engine::Component {
public:
    // The registered manager; read it through Instance.
    static inline engine::Ref<PlayerPrefManager> _instance;
    // The ad manager found in the scene when this manager was created; empty
    // when there was none then.
    engine::Ref<Ads_Manager> mediation;

    static void describe(engine::TypeBuilder<PlayerPrefManager>& type);

    // The registered manager; when none is registered, the first live one of
    // `world` (active scene and lasting objects) is registered first. Null
    // when the world holds none.
    static PlayerPrefManager* Instance(engine::World& world);

    // Creation step: registers itself and stays across loads, unless a manager
    // is registered already; then finds the ad manager.
    void onCreate() override;

    // Hides the small banner, the second banner and the medium rectangle when
    // an ad manager was found, then stores "RemoveAds" = 1 (the caller saves
    // the settings).
    void RemoveAds();

    // Forgets the registered manager, as at the start of the app. Tests that
    // run many worlds in one process call it between cases.
    static void ResetStatics() { _instance.reset(); }
};
