#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "frontend/screen_steps.h"

namespace engine {
class Image;
class SceneLoad;
}  // namespace engine

// The loading screen: loads a scene in the background behind a fill bar that
// rises with scaled time, and lets the loaded scene take over only once the
// bar is full. The load and the bar run on their own, so the new scene comes
// when both are done; a name the build list does not hold loads nothing (the
// engine logs it) and the bar fills and stays full.
class Loading : public engine::Component {
public:
    engine::Ref<engine::Image> fillBar;  // fill 0 to 1
    float speed = 0.01f;                 // fill gained per second of scaled time; above 0
    std::string sceneNameToLoad;
    // Replaces sceneNameToLoad when it is not "-1".
    static inline std::string SceneToLoad = "-1";

    static void describe(engine::TypeBuilder<Loading>& type);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    // Starts the background load of sceneNameToLoad once more.
    void LoadSceneAsync();

    bool loadingComplete() const { return _loadingComplete; }

private:
    engine::Routine LoadScene(std::string name);
    void FakeLoading();
    void LoadingComplete();

    frontend::KeptFill fill_;
    bool _loadingComplete = false;
    std::shared_ptr<engine::SceneLoad> _asyncOperation;
};
