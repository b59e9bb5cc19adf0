#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class GameControll;
class ObjectSaveID;

namespace save_file {
struct Contents;
}

// The house save file: writes the state of the registered saved objects and
// the life count to "save.xml" in the app's data folder, and restores it
// before the first frame when the menu asked to continue (the stored
// "LoadGame" is 1 and the file is there). Sits on the house controller's
// object and needs that controller; without it nothing is saved or restored.
//
// The file is replaced as one step, so it is never found half-written. A
// restore reads and checks the whole file before it changes anything: a file
// that is no XML, lacks "gen" or "lifes", has an "instance" without a whole
// number "id", or misses or garbles a value that a saved object of the scene
// needs restores nothing at all, and the log says why in one line.
//
// Scene data: {"type": "SaveGameManager"} (on the object of GameControll)
class SaveGameManager : public engine::Component {
public:
    static constexpr std::string_view kFileName = "save.xml";
    // Counts read from the file ("lifes", a door's "locks") lie from 0 to this.
    static constexpr std::int32_t kMaxCount = 1000;

    engine::Ref<GameControll> gameControll;
    // The data folder followed by "/save.xml".
    std::string path;
    // The live saved objects in registration order: the order of the records.
    std::vector<engine::Ref<ObjectSaveID>> objectsToSave;

    static void describe(engine::TypeBuilder<SaveGameManager>& type);

    void onCreate() override;
    // Restores the file when a continue was asked for, after every object of
    // the scene has registered.
    void onFirstFrame() override;

    // Writes the file, then leaves for the main menu with the save flag set.
    // When the file cannot be written the house stays and the log says why.
    void Save();
    // Reads the file and restores the scene.
    void Load();

    void Register(ObjectSaveID& saved);
    void Unregister(const ObjectSaveID& saved);

    // The text Save writes for the scene as it stands now.
    std::string SaveText() const;

private:
    // Load; true when the scene was restored.
    bool Restore();
    bool LoadSceneData(const save_file::Contents& contents);
    void ReportRefused(const std::string& problem) const;
};
