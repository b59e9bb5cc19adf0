#include "monetisation/remove_ads_off.h"

#include "engine/entity.h"
#include "engine/settings_store.h"
#include "engine/world.h"

void RemoveAdsOff::onFirstFrame() {
    if (world().settings().getInt("RemoveAds") == 1) entity().setActive(false);
}
