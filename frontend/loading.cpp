/*
 * Runs a background scene load beside a bar that grows each frame. The two meet in
 * _loadingComplete and _asyncOperation: if the load starts first, the full bar releases it, and if
 * the bar fills first, the load starts already released.
 */
#include "frontend/loading.h"

#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/world.h"

void Loading::describe(engine::TypeBuilder<Loading>& type) {
    type.field("fillBar", &Loading::fillBar).required("the progress is not shown")
        .field("speed", &Loading::speed)
        .field("sceneNameToLoad", &Loading::sceneNameToLoad)
        .method("LoadSceneAsync", &Loading::LoadSceneAsync);
}

void Loading::onCreate() {
    // Written as a negated test so that a speed that is not a number is reported too, along with
    // zero and negative ones.
    if (!(speed > 0))
        world().log().error(sceneLocation() + ": field 'speed' is " + engine::numberText(speed) +
                            "; the bar never fills, so the next scene never comes");
}

void Loading::onFirstFrame() { startRoutine(LoadScene(sceneNameToLoad)); }

void Loading::onFrame() { FakeLoading(); }

void Loading::LoadSceneAsync() { startRoutine(LoadScene(sceneNameToLoad)); }

engine::Routine Loading::LoadScene(std::string name) {
    if (SceneToLoad != "-1") name = SceneToLoad;
    auto load = world().loadSceneInBackground(name);
    // A load started once the bar is already full has nothing left to wait for.
    load->allowActivation = _loadingComplete;
    _asyncOperation = load;
    while (!load->isDone()) co_await engine::waitNextFrame();
}

void Loading::FakeLoading() {
    if (fill_.get(fillBar) < 1) {
        // At the default speed of 0.01 the bar needs about 100 s of scaled time to fill.
        fill_.set(fillBar, fill_.get(fillBar) + static_cast<float>(world().time().delta) * speed);
    } else if (!_loadingComplete) {
        LoadingComplete();
    }
}

void Loading::LoadingComplete() {
    _loadingComplete = true;
    if (_asyncOperation) _asyncOperation->allowActivation = true;
}
