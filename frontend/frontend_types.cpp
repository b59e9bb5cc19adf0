#include "frontend/frontend_types.h"

#include "engine/type_registry.h"
#include "frontend/ads_consent_first_controller.h"
#include "frontend/loading.h"
#include "frontend/spash.h"

void registerFrontendTypes(engine::TypeRegistry& types) {
    types.add<AdsConsentFirstController>("AdsConsentFirstController");
    types.add<Spash>("Spash");
    types.add<Loading>("Loading");
}
