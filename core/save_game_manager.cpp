/*
 * Collects the registered objects and the life count into a save file, and brings such a file back
 * onto the scene. Saving replaces the file first and leaves the house only when that worked.
 * Restoring takes two passes: the first reads a RestoreStep for each live object and may refuse
 * the file at any point, the second applies the finished steps and has no way to refuse. Both
 * directions depend on path and gameControll, which onCreate sets, and on objects having
 * registered beforehand, since an object outside the list is neither written, restored nor
 * removed.
 */
#include "core/save_game_manager.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/door.h"
#include "core/game_controll.h"
#include "core/lock.h"
#include "core/object_save_id.h"
#include "core/puzzle.h"
#include "core/puzzle_block.h"
#include "core/save_file.h"
#include "core/trigger_events.h"
#include "engine/entity.h"
#include "engine/settings_store.h"
#include "engine/whole_file.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;

// What the restore will do to one registered object, read and checked in full
// before anything in the scene changes.
struct RestoreStep {
    // Held as a reference that can be asked again, because applying an earlier step may destroy
    // this object before its own turn comes.
    engine::Ref<ObjectSaveID> saved;
    // False tells apply to destroy the object; the fields below then keep their defaults and are
    // not used.
    bool hasRecord = false;
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 angles{0, 0, 0};
    bool flag = false;         // the door's "locked", the lock's "lockState", the trigger's "state"
    std::int32_t state = 0;    // the door's "state"
    std::int32_t count = 0;    // the door's "locks"
    std::int32_t puzzleID = 0;
};

// Reads the named attributes of one record, or says which one it cannot.
class RecordReader {
public:
    // Keeps the record by reference, so the record must outlive the reader. The id serves only the
    // wording of problems.
    RecordReader(const save_file::Record& record, std::int32_t id) : record_(record), id_(id) {}

    const std::string& problem() const { return problem_; }

    float number(std::string_view name) { return read(name, save_file::readFloat, "a number", 0.0f); }
    bool flag(std::string_view name) { return read(name, save_file::readBool, "true or false", false); }
    // Both limits are allowed values: with 0 to 1000, "1000" passes and "1001" is reported. The
    // range is tested only while no problem is noted, so a failed read keeps its own message. An
    // out-of-range value is still returned, which is why problem() has to be asked before the
    // result is used.
    std::int32_t whole(std::string_view name, std::int32_t lowest, std::int32_t highest) {
        const std::int32_t value = read(name, save_file::readInt, "a whole number", lowest);
        if (problem_.empty() && (value < lowest || value > highest))
            fail(name, "lies outside " + std::to_string(lowest) + " to " + std::to_string(highest));
        return value;
    }
    engine::Vec3 vector(std::string_view x, std::string_view y, std::string_view z) {
        // Read one by one: the order of the arguments of a constructor is not fixed.
        const float first = number(x);
        const float second = number(y);
        return {first, second, number(z)};
    }

private:
    // The first problem sticks: after it, each further read returns its fallback without looking
    // at the record. A caller can therefore read a whole row of attributes and ask problem() once
    // at the end. The fallback also fixes T, so its type must match what the parse function
    // yields: 0.0f goes with readFloat.
    template <class T, class Parse>
    T read(std::string_view name, Parse parse, std::string_view expected, T fallback) {
        if (!problem_.empty()) return fallback;
        const auto text = record_.find(name);
        if (!text) {
            fail(name, "is missing");
            return fallback;
        }
        const std::optional<T> value = parse(*text);
        if (!value) {
            fail(name, "is not " + std::string(expected));
            return fallback;
        }
        return *value;
    }
    void fail(std::string_view name, const std::string& what) {
        problem_ = "the record with id " + std::to_string(id_) + ": \"" + std::string(name) + "\" " + what;
    }

    const save_file::Record& record_;
    std::int32_t id_;
    std::string problem_;
};

// Reads what the object's own kind needs from its record (the record's kind
// is not compared).
std::string readStep(const ObjectSaveID& saved, const save_file::Record& record, RestoreStep& step) {
    RecordReader reader(record, saved.objectID);
    switch (saved.objectType) {
        case ObjectType::item:
            step.position = reader.vector("x", "y", "z");
            step.angles = reader.vector("rx", "ry", "rz");
            break;
        case ObjectType::door:
            step.flag = reader.flag("locked");
            // These limits are what allows apply to cast the number to DoorState without a check
            // of its own.
            step.state = reader.whole("state", Door::DoorState::Closed, Door::DoorState::OpenTowardB);
            step.count = reader.whole("locks", 0, SaveGameManager::kMaxCount);
            break;
        // Nothing is read for this kind, yet its record still matters: without one the object is
        // removed like any other.
        case ObjectType::switchable: break;
        case ObjectType::puzzle:
            step.position = reader.vector("x", "y", "z");
            // The limits span the whole type, so only a missing or unreadable value can fail here.
            step.puzzleID = reader.whole("puzzleID", INT32_MIN, INT32_MAX);
            break;
        case ObjectType::locks:
            step.flag = reader.flag("lockState");
            step.position = reader.vector("x", "y", "z");
            step.angles = reader.vector("rx", "ry", "rz");
            break;
        case ObjectType::triggerEvent: step.flag = reader.flag("state"); break;
    }
    return reader.problem();
}

// The first record whose "id" is the object's; every "id" was checked to read.
const save_file::Record* recordOf(const save_file::Contents& contents, std::int32_t objectID) {
    // Dereferences find() unchecked, so checkIds must have accepted the contents first. Ids are
    // compared as numbers, not as text. When two records carry the same id, the later one is not
    // used.
    for (const save_file::Record& record : contents.instances)
        if (save_file::readInt(*record.find("id")) == objectID) return &record;
    return nullptr;
}

// Returns an empty text when all records pass. Records that no object of the scene asks for are
// checked too, so one bad id refuses the file. Positions are reported from 1: index 0 is "instance
// 1".
std::string checkIds(const save_file::Contents& contents) {
    for (std::size_t i = 0; i < contents.instances.size(); ++i) {
        const auto id = contents.instances[i].find("id");
        if (!id) return "instance " + std::to_string(i + 1) + " has no \"id\"";
        if (!save_file::readInt(*id)) return "instance " + std::to_string(i + 1) + ": \"id\" is not a whole number";
    }
    return {};
}

// A pose goes through the parents' transforms and comes back a little off in
// the last digits; an object that still stands where it was saved keeps its
// pose untouched (and its rigid body is not teleported).
void place(engine::Transform& transform, const engine::Vec3& position) {
    if (transform.position() != position) transform.setPosition(position);
}

// Compared separately from the position, so an object that differs only in its angles is turned
// without being moved.
void turn(engine::Transform& transform, const engine::Vec3& angles) {
    if (transform.eulerAngles() != angles) transform.setEulerAngles(angles);
}

// Carries out one step, relying on readStep for the validity of its values. Where the entity lacks
// the component of its kind, that part is skipped without a message, while a pose is still set.
void apply(const RestoreStep& step, engine::World& world) {
    ObjectSaveID* saved = step.saved.get();
    if (!saved) return;  // went with an object removed earlier in this pass
    engine::Entity& entity = saved->entity();
    // SaveText writes records only for objects alive at that time, so one that was gone when the
    // game was saved is taken out of the freshly set up scene here.
    if (!step.hasRecord) {
        world.destroy(entity);
        return;
    }
    engine::Transform& transform = entity.transform();
    switch (saved->objectType) {
        case ObjectType::item:
            place(transform, step.position);
            turn(transform, step.angles);
            break;
        case ObjectType::door:
            if (Door* door = entity.component<Door>()) {
                // All three fields are written before LoadState, which is handed no values and has
                // to find them on the door.
                door->locked = step.flag;
                door->state = static_cast<Door::DoorState>(step.state);
                door->locksCount = step.count;
                door->LoadState();
            }
            break;
        case ObjectType::switchable: break;
        case ObjectType::puzzle:
            place(transform, step.position);
            if (PuzzleBlock* block = entity.component<PuzzleBlock>()) {
                // The ID goes in before the puzzle is told. The call is made per block, so a
                // puzzle named by several restored blocks receives it several times.
                block->ID = step.puzzleID;
                if (Puzzle* puzzle = block->puzzle.get()) puzzle->KeepRestoredLayout();
            }
            break;
        case ObjectType::locks:
            place(transform, step.position);
            turn(transform, step.angles);
            if (Lock* lock = entity.component<Lock>()) {
                // A lock saved as closed only has its flag cleared; UnlockEvent is run for an open
                // one alone.
                lock->isOpen = step.flag;
                if (lock->isOpen) lock->UnlockEvent();
            }
            break;
        case ObjectType::triggerEvent:
            if (TriggerEvents* trigger = entity.component<TriggerEvents>()) {
                // LoadState tests activated, so the flag has to be written first; with false it
                // runs no event.
                trigger->activated = step.flag;
                trigger->LoadState();
            }
            break;
    }
}

}  // namespace

void SaveGameManager::describe(engine::TypeBuilder<SaveGameManager>& type) {
    type.method("Save", &SaveGameManager::Save).method("Load", &SaveGameManager::Load);
}

// A missing controller is reported but does not stop the component, so Save and Restore each test
// for it again.
void SaveGameManager::onCreate() {
    path = (world().settings().dataFolder() / kFileName).string();
    gameControll = entity().component<GameControll>();
    if (!gameControll)
        world().log().error(sceneLocation() + ": no GameControll on this object; the house is neither saved nor restored");
}

// Only a stored value of exactly 1 starts a restore. The exists() form with an error code does not
// throw on a file system error, which counts here as no file.
void SaveGameManager::onFirstFrame() {
    const engine::SettingsStore& settings = world().settings();
    std::error_code error;
    if (!settings.has("LoadGame") || settings.getInt("LoadGame") != 1 || !fs::exists(path, error)) return;
    if (Restore()) world().log().debug("GameLoaded!");
}

// Each object should register once: the list is not searched for duplicates, and a second entry
// would write a second record.
void SaveGameManager::Register(ObjectSaveID& saved) { objectsToSave.emplace_back(&saved); }

// Entries whose object is already gone are swept out along with the given one. The rest keep their
// order, and with it the order of the records.
void SaveGameManager::Unregister(const ObjectSaveID& saved) {
    std::erase_if(objectsToSave, [&saved](const engine::Ref<ObjectSaveID>& held) {
        return !held || held.get() == &saved;
    });
}

// An object whose GetElement yields nothing gets no record, and a later restore will therefore
// remove it.
std::string SaveGameManager::SaveText() const {
    save_file::Contents contents;
    for (const engine::Ref<ObjectSaveID>& held : objectsToSave)
        if (const ObjectSaveID* saved = held.get())
            if (auto record = saved->GetElement()) contents.instances.push_back(std::move(*record));
    if (const GameControll* controller = gameControll.get()) contents.lifes = controller->lifeCount;
    return save_file::writeText(contents);
}

void SaveGameManager::Save() {
    GameControll* controller = gameControll.get();
    if (!controller) {
        world().log().error(sceneLocation() + ": no GameControll on this object; nothing is saved");
        return;
    }
    // An empty result means the file was replaced. The early return on failure keeps MainMenuExit
    // from running.
    if (const std::string failure = engine::replaceWholeFile(path, SaveText()); !failure.empty()) {
        // Leaving with the save flag set would promise the menu a game it cannot continue.
        world().log().error("Could not save the game to " + path + ": " + failure);
        return;
    }
    world().log().debug(path);
    controller->MainMenuExit(1);
}

// Drops the outcome, so a caller learns of a refusal only through the log.
void SaveGameManager::Load() { Restore(); }

bool SaveGameManager::Restore() {
    std::error_code error;
    if (!fs::exists(path, error)) {
        world().log().debug("Save file not found!");
        return false;
    }
    if (!gameControll) {
        ReportRefused("this object has no GameControll");
        return false;
    }
    // The size is asked before reading, so an oversized file is not pulled into memory. The limit
    // is 4 * 1048576 = 4194304 bytes, and a file of exactly that size passes. If the size cannot
    // be found, the read below decides.
    const auto size = fs::file_size(path, error);
    if (!error && size > save_file::kMaxFileBytes) {
        ReportRefused("it is larger than " + std::to_string(save_file::kMaxFileBytes) + " bytes");
        return false;
    }
    const engine::WholeFile file = engine::readWholeFile(path);
    if (file.problem != engine::FileProblem::None) {
        ReportRefused(file.problem == engine::FileProblem::Folder ? "it is a folder" : "it cannot be read");
        return false;
    }
    const save_file::ReadResult read = save_file::readText(file.text);
    if (!read.contents) {
        ReportRefused(read.problem);
        return false;
    }
    return LoadSceneData(*read.contents);
}

bool SaveGameManager::LoadSceneData(const save_file::Contents& contents) {
    // The parser only ensures a whole number; the range is enforced here, so 1000 is accepted
    // while -1 and 1001 are refused.
    if (contents.lifes < 0 || contents.lifes > kMaxCount) {
        ReportRefused("\"lifes\" lies outside 0 to " + std::to_string(kMaxCount));
        return false;
    }
    if (const std::string problem = checkIds(contents); !problem.empty()) {
        ReportRefused(problem);
        return false;
    }
    std::vector<RestoreStep> steps;
    steps.reserve(objectsToSave.size());
    for (const engine::Ref<ObjectSaveID>& held : objectsToSave) {
        const ObjectSaveID* saved = held.get();
        if (!saved) continue;
        RestoreStep& step = steps.emplace_back();
        step.saved = held;
        const save_file::Record* record = recordOf(contents, saved->objectID);
        step.hasRecord = record != nullptr;
        // A missing record is no reason to refuse the file: the step stays in the list and marks
        // the object for removal.
        if (!record) continue;
        // Returning here discards the steps gathered so far, none of which has touched the scene.
        if (const std::string problem = readStep(*saved, *record, step); !problem.empty()) {
            ReportRefused(problem);
            return false;
        }
    }
    world().log().debug("Lifes: " + std::to_string(contents.lifes));
    // The first write to the scene; every check that can refuse the file must stay above it.
    if (GameControll* controller = gameControll.get()) controller->lifeCount = contents.lifes;
    // Walks the steps rather than objectsToSave, so that objects leaving that list while others
    // are destroyed do not upset the loop.
    for (const RestoreStep& step : steps) apply(step, world());
    return true;
}

void SaveGameManager::ReportRefused(const std::string& problem) const {
    world().log().error("Save file " + path + " cannot be restored: " + problem + "; the scene starts as it is set up");
}
