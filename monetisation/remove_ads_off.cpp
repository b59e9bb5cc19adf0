/*
 * Tests the stored removal a single time, through AdsRemoved.
 */
#include "monetisation/remove_ads_off.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"

void RemoveAdsOff::onFirstFrame() {
    if (AdsRemoved(world())) entity().setActive(false);
}
