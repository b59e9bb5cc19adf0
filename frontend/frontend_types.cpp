#include "frontend/frontend_types.h"

#include "engine/type_registry.h"
#include "frontend/car_selections.h"
#include "frontend/main_menu_handler.h"

void registerFrontendTypes(engine::TypeRegistry& types) {
    types.add<MainMenuHandler>("MainMenuHandler");
    types.add<CarSelections>("CarSelections");
}
