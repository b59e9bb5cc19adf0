/*
 * Fills the type registry with the house's components, pairing each C++ class with the text that
 * names it in scene data. An entry such as {"type": "DestroyDelay"} can then be matched to the
 * class DestroyDelay. The texts are independent of the class names: a class can be renamed freely,
 * but changing a text breaks the scenes that use it. The function keeps no state of its own.
 */
#include "core/core_types.h"

#include "core/button_controll.h"
#include "core/collide_event.h"
#include "core/complete_game.h"
#include "core/destroy_delay.h"
#include "core/door.h"
#include "core/door_siders.h"
#include "core/enemy.h"
#include "core/enemy_call.h"
#include "core/footstep_mark.h"
#include "core/game_controll.h"
#include "core/hide_place.h"
#include "core/ik_control.h"
#include "core/interact.h"
#include "core/interact_call_event.h"
#include "core/inventory.h"
#include "core/item.h"
#include "core/items_database.h"
#include "core/joystick_controll.h"
#include "core/lock.h"
#include "core/main_menu.h"
#include "core/mission_pickup.h"
#include "core/object_save_id.h"
#include "core/player_controller.h"
#include "core/puzzle.h"
#include "core/puzzle_block.h"
#include "core/return_when_lost.h"
#include "core/save_game_manager.h"
#include "core/scene_loader.h"
#include "core/trigger_events.h"
#include "core/vehicle_trigger_listener.h"
#include "core/wiper.h"

void registerCoreTypes(engine::TypeRegistry& types) {
    types.add<GameControll>("GameControll");
    // This component describes no fields, but it still needs an entry to be named in a scene.
    types.add<CompleteGame>("CompleteGame");
    types.add<PlayerController>("PlayerController");
    types.add<HidePlace>("HidePlace");
    types.add<JoystickControll>("JoystickControll");
    types.add<ButtonControll>("ButtonControll");
    types.add<Enemy>("Enemy");
    // CollideEvent looks for an EnemyCall on its own entity, so scenes that pair them need both
    // entries.
    types.add<EnemyCall>("EnemyCall");
    types.add<CollideEvent>("CollideEvent");
    types.add<IKControl>("IKControl");
    types.add<Interact>("Interact");
    types.add<InteractCallEvent>("InteractCallEvent");
    types.add<MissionPickup>("MissionPickup");
    types.add<Inventory>("Inventory");
    types.add<ItemsDatabase>("ItemsDatabase");
    types.add<Door>("Door");
    // A DoorSiders refers to its Door and passes uses on to it, so these two entries belong
    // together.
    types.add<DoorSiders>("DoorSiders");
    types.add<Lock>("Lock");
    types.add<Puzzle>("Puzzle");
    types.add<PuzzleBlock>("PuzzleBlock");
    types.add<Item>("Item");
    types.add<ReturnWhenLost>("ReturnWhenLost");
    types.add<VehicleTriggerListener>("VehicleTriggerListener");
    types.add<SaveGameManager>("SaveGameManager");
    types.add<ObjectSaveID>("ObjectSaveID");
    types.add<TriggerEvents>("TriggerEvents");
    types.add<DestroyDelay>("DestroyDelay");
    types.add<MainMenu>("MainMenu");
    types.add<SceneLoader>("SceneLoader");
    types.add<FootstepMark>("FootstepMark");
    types.add<Wiper>("Wiper");
}
