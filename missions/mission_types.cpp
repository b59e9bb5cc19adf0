#include "missions/mission_types.h"

#include "engine/type_registry.h"
#include "missions/dart.h"
#include "missions/mission_selector.h"
#include "missions/small_ball.h"

void registerMissionTypes(engine::TypeRegistry& types) {
    types.add<MissionSelector>("MissionSelector");
    types.add<Dart>("Dart");
    types.add<SmallBall>("SmallBall");
}
