#include "frontend/loading.h"

#include <algorithm>
#include <utility>

#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/world.h"
#include "presentation/image.h"

void Loading::describe(engine::TypeBuilder<Loading>& type) {
    type.field("fillBar", &Loading::fillBar).required("the progress is not shown")
        .field("speed", &Loading::speed)
        .field("sceneNameToLoad", &Loading::sceneNameToLoad)
        .method("LoadSceneAsync", &Loading::LoadSceneAsync);
}

void Loading::onCreate() {
    if (!(speed > 0)) world().log().error(sceneLocation() + ": field 'speed' is " + engine::numberText(speed) + "; the bar never fills, so the next scene never comes");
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
    if (barFill() < 1) {
        setBarFill(barFill() + static_cast<float>(world().time().delta) * speed);
    } else if (!_loadingComplete) {
        LoadingComplete();
    }
}

float Loading::barFill() const {
    if (const engine::Image* bar = fillBar.get()) return bar->fillAmount();
    return fill_;
}

// Kept within 0..1 as the image keeps it.
void Loading::setBarFill(float fill) {
    fill_ = std::clamp(fill, 0.0f, 1.0f);
    if (engine::Image* bar = fillBar.get()) bar->setFillAmount(fill);
}

void Loading::LoadingComplete() {
    _loadingComplete = true;
    if (_asyncOperation) _asyncOperation->allowActivation = true;
}
