/*
 * Puts an object on the save list and turns its state into one record. onCreate finds the manager
 * and registers, GetElement builds the record on request, and onDestroy leaves the list through
 * the same reference. HasStateComponent serves both ends: creation logs by it and GetElement
 * refuses by it.
 */
#include "core/object_save_id.h"

#include "core/door.h"
#include "core/lock.h"
#include "core/puzzle_block.h"
#include "core/save_game_manager.h"
#include "core/trigger_events.h"
#include "engine/entity.h"
#include "engine/world.h"

void ObjectSaveID::describe(engine::TypeBuilder<ObjectSaveID>& type) {
    type.field("objectID", &ObjectSaveID::objectID).field("objectType", &ObjectSaveID::objectType);
}

void ObjectSaveID::onCreate() {
    if (!HasStateComponent())
        world().log().error(sceneLocation() + ": field 'objectType' names a kind whose component is not on the object; "
                            "it is not saved");
    saveManager = world().findFirst<SaveGameManager>();
    // An object that lacks its component is registered all the same; GetElement is what keeps it
    // out of the file.
    if (SaveGameManager* manager = saveManager.get()) manager->Register(*this);
}

void ObjectSaveID::onDestroy() {
    if (SaveGameManager* manager = saveManager.get()) manager->Unregister(*this);
}

bool ObjectSaveID::HasStateComponent() const {
    switch (objectType) {
        case ObjectType::door: return entity().component<Door>() != nullptr;
        case ObjectType::puzzle: return entity().component<PuzzleBlock>() != nullptr;
        case ObjectType::locks: return entity().component<Lock>() != nullptr;
        case ObjectType::triggerEvent: return entity().component<TriggerEvents>() != nullptr;
        // These two kinds need no further component: the pose comes from the transform, and a
        // switchable stores nothing but its id.
        case ObjectType::item:
        case ObjectType::switchable: return true;
    }
    // Reached for a number outside the enumeration, which then counts as having no state to save.
    return false;
}

void ObjectSaveID::AddPose(save_file::Record& record, bool withAngles) const {
    const engine::Vec3 position = transform().position();
    record.add("x", save_file::floatText(position.x));
    record.add("y", save_file::floatText(position.y));
    record.add("z", save_file::floatText(position.z));
    // Puzzle blocks stop here and store only their place; items and locks go on to store their
    // angles.
    if (!withAngles) return;
    const engine::Vec3 angles = transform().eulerAngles();
    record.add("rx", save_file::floatText(angles.x));
    record.add("ry", save_file::floatText(angles.y));
    record.add("rz", save_file::floatText(angles.z));
}

std::optional<save_file::Record> ObjectSaveID::GetElement() const {
    if (!HasStateComponent()) return std::nullopt;
    save_file::Record record;
    record.add("id", save_file::intText(objectID));
    switch (objectType) {
        case ObjectType::item: AddPose(record, true); break;
        case ObjectType::door: {
            // HasStateComponent has already proved that the component exists, so it is used
            // without a test, here and in the cases below.
            const Door& door = *entity().component<Door>();
            record.add("locked", save_file::boolText(door.locked));
            record.add("state", save_file::intText(door.state));
            record.add("locks", save_file::intText(door.locksCount));
            break;
        }
        // The record's presence is the whole state: an object with id 7 writes just that id.
        case ObjectType::switchable: break;
        case ObjectType::puzzle:
            AddPose(record, false);
            record.add("puzzleID", save_file::intText(entity().component<PuzzleBlock>()->ID));
            break;
        case ObjectType::locks:
            AddPose(record, true);
            record.add("lockState", save_file::boolText(entity().component<Lock>()->isOpen));
            break;
        case ObjectType::triggerEvent:
            record.add("state", save_file::boolText(entity().component<TriggerEvents>()->activated));
            break;
        default: return std::nullopt;
    }
    return record;
}
