/*
 * Chooses a scene name at creation, then from the first frame runs a routine that polls the
 * background load once per frame and passes its progress to the bar.
 */
#include "core/scene_loader.h"

#include "engine/settings_store.h"
#include "engine/world.h"
#include "presentation/image.h"

void SceneLoader::describe(engine::TypeBuilder<SceneLoader>& type) {
    type.field("isStartScene", &SceneLoader::isStartScene)
        .field("mainMenuSceneName", &SceneLoader::mainMenuSceneName)
        .field("loadingBar", &SceneLoader::loadingBar);
}

void SceneLoader::onCreate() {
    sceneName = isStartScene ? mainMenuSceneName : world().settings().getString("SceneName");
}

void SceneLoader::onFirstFrame() { startRoutine(SceneLoad()); }

engine::Routine SceneLoader::SceneLoad() {
    const std::shared_ptr<engine::SceneLoad> load = world().loadSceneInBackground(sceneName);
    while (!load->isDone()) {
        // The bar is looked up anew each frame, and the load goes on without it. Progress 0.45
        // gives a fill of 0.5.
        if (engine::Image* bar = loadingBar.get()) bar->setFillAmount(BarFill(load->progress()));
        co_await engine::waitNextFrame();
    }
}
