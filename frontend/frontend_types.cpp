/*
 * Registers the front end's component classes, each under a string name; scene files refer to
 * those names, so a renamed string no longer matches the scenes using it.
 */
#include "frontend/frontend_types.h"

#include "engine/type_registry.h"
#include "frontend/ads_consent_first_controller.h"
#include "frontend/car_selections.h"
#include "frontend/loading.h"
#include "frontend/main_menu_handler.h"
#include "frontend/spash.h"

void registerFrontendTypes(engine::TypeRegistry& types) {
    types.add<MainMenuHandler>("MainMenuHandler");
    types.add<CarSelections>("CarSelections");
    types.add<AdsConsentFirstController>("AdsConsentFirstController");
    types.add<Spash>("Spash");
    types.add<Loading>("Loading");
}
