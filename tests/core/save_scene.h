#pragma once

// A small scene with one saved object of every kind on the house controller's
// save manager, for the save-file tests. Objects in creation order: door 7,
// item -4, trigger 12, switchable 3, puzzle block 41, padlock 30 and the
// puzzle's empty slot 42. The puzzle starts unsolved (the block and the
// empty slot hold each other's slots) and shuffles at its first frame, which
// comes after the manager's, so a restore runs before it.

#include <string>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace save_scene {

// A probe the scene's events call: logs "Announcer: " and its text when
// announced, and by itself `delay` seconds after its first frame.
class Announcer : public engine::Component {
public:
    std::string text;
    float delay = 0;

    static void describe(engine::TypeBuilder<Announcer>& type) {
        type.field("text", &Announcer::text).field("delay", &Announcer::delay).method("Announce", &Announcer::Announce);
    }
    void onFirstFrame() override { callLater("Announce", delay); }
    void Announce() { world().log().debug("Announcer: " + text); }
};

inline void registerProbes(engine::TypeRegistry& types) {
    if (!types.find("Announcer")) types.add<Announcer>("Announcer");
}


inline std::string sceneText() {
    return R"({"entities": [
  {"name": "GameControll", "components": [{"type": "SaveGameManager"}, {"type": "GameControll", "lifeCount": 3}]},
  {"name": "Door", "id": "door", "components": [
    {"type": "ObjectSaveID", "objectID": 7, "objectType": "door"},
    {"type": "RigidBody", "isKinematic": true},
    {"type": "ClipPlayer", "clips": ["DoorOpenA", "DoorOpenB"], "playOnEnable": false},
    {"type": "Door", "animationDoor": "door", "openNameA": "DoorOpenA", "openNameB": "DoorOpenB",
     "openSound": "DoorCreak", "closeSound": "DoorShut", "locked": true, "locksCount": 2}]},
  {"name": "Key", "position": [1.5, -0.25, 3.125], "rotation": [0, 180, 0], "components": [
    {"type": "ObjectSaveID", "objectID": -4, "objectType": "item"}]},
  {"name": "Trigger", "id": "trigger", "position": [0, 1, 5], "components": [
    {"type": "ObjectSaveID", "objectID": 12, "objectType": "triggerEvent"},
    {"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true},
    {"type": "TriggerEvents",
     "interactEvent": [{"target": "fired", "component": "Announcer", "method": "Announce"}],
     "OnSaveEvent": [{"target": "restored", "component": "Announcer", "method": "Announce"}]}]},
  {"name": "Fired", "id": "fired", "components": [{"type": "Announcer", "text": "the trigger fired", "delay": 100000}]},
  {"name": "Restored", "id": "restored", "components": [{"type": "Announcer", "text": "after the trigger", "delay": 100000}]},
  {"name": "Switch", "components": [{"type": "ObjectSaveID", "objectID": 3, "objectType": "switchable"}]},
  {"name": "Block", "id": "block", "position": [0.1, 2, -7.3], "components": [
    {"type": "ObjectSaveID", "objectID": 41, "objectType": "puzzle"},
    {"type": "PuzzleBlock", "puzzle": "board", "ID": 0}]},
  {"name": "Padlock", "position": [-11.6, 0.6, -3.67], "components": [
    {"type": "ObjectSaveID", "objectID": 30, "objectType": "locks"},
    {"type": "RigidBody", "isKinematic": true},
    {"type": "Lock", "unlockSound": "PadlockClick"}]},
  {"name": "Board", "id": "board", "components": [
    {"type": "Puzzle", "emptyPuzzle": "empty", "blocks": ["empty", "block"], "randomize": true,
     "SolvedEvent": [{"target": "solved", "component": "Announcer", "method": "Announce"}]}]},
  {"name": "Solved", "id": "solved", "components": [{"type": "Announcer", "text": "the puzzle is solved", "delay": 100000}]},
  {"name": "Empty", "id": "empty", "position": [0.1, 2.25, -7.3], "components": [
    {"type": "ObjectSaveID", "objectID": 42, "objectType": "puzzle"},
    {"type": "PuzzleBlock", "puzzle": "board", "ID": 1}]},
  {"name": "Walker", "tag": "Player", "position": [0, 1, -20], "components": [
    {"type": "BoxCollider", "size": [0.5, 1, 0.5]}, {"type": "RigidBody", "isKinematic": true}]}
]})";
}

}  // namespace save_scene
