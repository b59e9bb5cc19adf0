#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Image;
}

// The loading scene's component: loads a scene in the background and shows
// the progress on a fill bar, full once the load reaches 0.9 (a loaded scene
// waiting to be switched in). The scene is the stored "SceneName", or
// mainMenuSceneName for the start variant. A name the build list lacks
// loads nothing, and the loading scene stays on screen.
//
// Scene data: {"type": "SceneLoader", "isStartScene": false, "mainMenuSceneName": "", "loadingBar": "bar"}
class SceneLoader : public engine::Component {
public:
    // The fill at which the bar is full: the progress a loaded scene holds at.
    static constexpr float kLoadedProgress = 0.9f;

    bool isStartScene = false;
    std::string sceneName;  // set at creation
    std::string mainMenuSceneName;
    engine::Ref<engine::Image> loadingBar;

    static void describe(engine::TypeBuilder<SceneLoader>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // The bar's fill for a load progress from 0 to 1: full from 0.9 on.
    static float BarFill(float progress) { return progress / kLoadedProgress; }

private:
    engine::Routine SceneLoad();
};
