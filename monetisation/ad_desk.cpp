/*
 * Opens a configured link from a button after setting a static flag on the ad manager.
 */
#include "monetisation/ad_desk.h"

#include "engine/device.h"
#include "engine/world.h"
#include "monetisation/ads_manager.h"

void AdDesk::describe(engine::TypeBuilder<AdDesk>& type) {
    type.field("storePage", &AdDesk::storePage).method("OpenStorePage", &AdDesk::OpenStorePage);
}

void AdDesk::OpenStorePage() {
    // Set before openUrl, since that call can take the user out of the app.
    Ads_Manager::OppenApp_Must_Shown = true;
    world().log().debug("AdDesk: opens the store page");
    world().device().openUrl(storePage);
}
