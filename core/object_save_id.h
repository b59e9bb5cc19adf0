#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/save_file.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class SaveGameManager;

// Which state of a saved object the house save file carries; scene data
// gives the name or the number.
enum class ObjectType : std::int32_t {
    item = 0,          // world position and Euler angles
    door = 1,          // the door's key lock, swing state and lock count
    switchable = 2,    // only whether the object is still there
    puzzle = 3,        // world position and the block's slot
    locks = 4,         // world position, Euler angles and whether the lock is open
    triggerEvent = 5,  // whether the one-shot trigger has fired
};

template <>
struct engine::EnumNames<ObjectType> {
    static constexpr std::array<std::pair<std::string_view, ObjectType>, 6> values{
        {{"item", ObjectType::item},
         {"door", ObjectType::door},
         {"switchable", ObjectType::switchable},
         {"puzzle", ObjectType::puzzle},
         {"locks", ObjectType::locks},
         {"triggerEvent", ObjectType::triggerEvent}}};
};

// Marks its object for the house save file. At creation it registers with the
// first SaveGameManager of the scene and leaves that list when it is
// destroyed, so the list holds the live saved objects in creation order.
// A door, puzzle block, lock or trigger kind needs that component (Door,
// PuzzleBlock, Lock, TriggerEvents) on the same object; creation logs an
// error naming the object when it is missing, and such an object writes no
// record.
//
// Scene data: {"type": "ObjectSaveID", "objectID": 7, "objectType": "door"}
class ObjectSaveID : public engine::Component {
public:
    // Links the object to its record; unique among the saved objects of a
    // scene (two objects with one id both take the first record of it).
    std::int32_t objectID = 0;
    ObjectType objectType = ObjectType::door;
    engine::Ref<SaveGameManager> saveManager;

    static void describe(engine::TypeBuilder<ObjectSaveID>& type);

    void onCreate() override;
    void onDestroy() override;

    // This object's "instance" record: "id" first, then the attributes of its
    // kind; none for a kind outside the enumeration or a missing component.
    std::optional<save_file::Record> GetElement() const;

private:
    bool HasStateComponent() const;
    void AddPose(save_file::Record& record, bool withAngles) const;
};
