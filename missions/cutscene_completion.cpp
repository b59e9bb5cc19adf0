#include "missions/cutscene_completion.h"

#include <cstdint>
#include <string>

#include "core/constants.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/world.h"
#include "monetisation/ads_manager.h"
#include "monetisation/reward_user_delegate.h"
#include "monetisation/ads_allowed.h"
#include "presentation/timeline_player.h"

namespace {
constexpr const char* kSceneLoadMethod = "SceneLoad";
constexpr const char* kCutsceneScene = "Cutscene";
constexpr const char* kHouseScene = "School Env";
constexpr const char* kTeaseScene = "Tease";
}  // namespace

void CutsceneCompletion::describe(engine::TypeBuilder<CutsceneCompletion>& type) {
    type.field("Loading", &CutsceneCompletion::Loading)
        .field("nextCutsceneObj", &CutsceneCompletion::nextCutsceneObj)
        .field("nextCutscene", &CutsceneCompletion::nextCutscene)
        .field("StartBtn", &CutsceneCompletion::StartBtn)
        .method("OnPress_Start", &CutsceneCompletion::OnPress_Start)
        .method("Cutscene1Complete", &CutsceneCompletion::Cutscene1Complete)
        .method("On_SkipCutscene", &CutsceneCompletion::On_SkipCutscene)
        .method("CutsceneComplete", &CutsceneCompletion::CutsceneComplete)
        .method("LoadScene1", &CutsceneCompletion::LoadScene1)
        .method("SceneLoad1", &CutsceneCompletion::SceneLoad1)
        .method(kSceneLoadMethod, &CutsceneCompletion::SceneLoad);
}

void CutsceneCompletion::onCreate() { mediation = world().findFirst<Ads_Manager>(); }

void CutsceneCompletion::onFirstFrame() { world().device().setScreenSleep(engine::ScreenSleep::NeverSleep); }

// The references are optional in the scene as a whole (each cutscene object
// uses only some operations), so an operation bound where its reference is
// missing reports it when it runs and does the rest of its work.
void CutsceneCompletion::OnPress_Start() {
    if (engine::Entity* button = StartBtn.get())
        button->setActive(false);
    else
        world().log().error(sceneLocation() + ": field 'StartBtn' is not set; the start button stays");
    engine::TimelinePlayer* timeline = entity().component<engine::TimelinePlayer>();
    if (!timeline) {
        world().log().error(sceneLocation() + ": no TimelinePlayer on this object; the cutscene cannot start");
        return;
    }
    timeline->setEnabled(true);
}

void CutsceneCompletion::Cutscene1Complete() {
    if (engine::Entity* next = nextCutsceneObj.get())
        next->setActive(true);
    else
        world().log().error(sceneLocation() + ": field 'nextCutsceneObj' is not set; no cutscene follows");
    if (engine::TimelinePlayer* timeline = nextCutscene.get())
        timeline->setEnabled(true);
    else
        world().log().error(sceneLocation() + ": field 'nextCutscene' is not set; no cutscene follows");
    entity().setActive(false);
}

void CutsceneCompletion::On_SkipCutscene() {
    // The reward holds this component weakly: a reward that arrives after the
    // scene is gone is dropped.
    if (RewardedAdsAllowed(mediation.get(), world()))
        mediation->ShowRewardedVideo(RewardUserDelegate::bind(*this, &CutsceneCompletion::CutsceneComplete));
}

void CutsceneCompletion::CutsceneComplete() {
    if (engine::Entity* overlay = Loading.get())
        overlay->setActive(true);
    else
        world().log().error(sceneLocation() + ": field 'Loading' is not set; the next scene loads without the overlay");
    // A second completion (the reward and the timeline's end both reaching
    // here) schedules a second load; the first one ends the scene.
    callLater(kSceneLoadMethod, kLoadDelay);
}

void CutsceneCompletion::SceneLoad() { loadByMode(kHouseScene); }

void CutsceneCompletion::LoadScene1() { loadByMode(kCutsceneScene); }

void CutsceneCompletion::SceneLoad1() { world().loadScene(kCutsceneScene); }

void CutsceneCompletion::loadByMode(const char* escape) {
    const std::int32_t mode = Constants::Getprefs(world().settings(), Constants::SelectedMode);
    if (mode == 0 || mode == 1) {
        world().loadScene(escape);
    } else if (mode == 2) {
        world().loadScene(kTeaseScene);
    } else {
        world().log().warning("Stored mode " + std::to_string(mode) + " names no game mode; no scene loads");
    }
}
