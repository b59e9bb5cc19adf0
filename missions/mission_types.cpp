/*
 * Binds the mission component classes to the strings they are known by in the type registry.
 * Everything happens in one call that takes the registry by reference and fills it entry by entry.
 * The add calls are templates over the class itself, which is why each component's header is
 * included here.
 */
#include "missions/mission_types.h"

#include "engine/type_registry.h"
#include "missions/basketball_hoop.h"
#include "missions/cat_png_effect.h"
#include "missions/cutscene_completion.h"
#include "missions/dart.h"
#include "missions/drawing_game_manager.h"
#include "missions/drone_player.h"
#include "missions/game_manager_piano.h"
#include "missions/gun_script.h"
#include "missions/heli_manager.h"
#include "missions/mission_selector.h"
#include "missions/particle_color_changer.h"
#include "missions/small_ball.h"
#include "missions/time_controller.h"
#include "missions/toy_bullet.h"
#include "missions/tween_animator.h"
#include "missions/type_writing.h"

// The string, not the C++ class name, is what a lookup by name has to match, so a class can be
// renamed freely while its string stays. A new mission component needs both its include and a line
// here.
void registerMissionTypes(engine::TypeRegistry& types) {
    types.add<MissionSelector>("MissionSelector");
    types.add<Dart>("Dart");
    types.add<SmallBall>("SmallBall");
    types.add<BasketballHoop>("BasketballHoop");
    types.add<GunScript>("GunScript");
    types.add<ToyBullet>("ToyBullet");
    types.add<TypeWriting>("TypeWriting");
    types.add<DrawingGameManager>("DrawingGameManager");
    types.add<CutsceneCompletion>("CutsceneCompletion");
    types.add<HeliManager>("HeliManager");
    types.add<DronePlayer>("DronePlayer");
    types.add<TimeController>("TimeController");
    types.add<GameManagerPiano>("GameManagerPiano");
    types.add<TweenAnimator>("TweenAnimator");
    types.add<CatPngEffect>("CatPngEffect");
    types.add<ParticleColorChanger>("ParticleColorChanger");
}
