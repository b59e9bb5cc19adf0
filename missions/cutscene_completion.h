#pragma once

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class Ads_Manager;

namespace engine {
class TimelinePlayer;
}

// One story cutscene between the main menu and the house: a timeline on this
// object, started by a button or playing as soon as the object is on. Its
// end (a timeline signal bound in the scene) either hands over to the next
// cutscene of the scene or shows the loading overlay and loads the next
// scene 2 s of scaled time later; a skip button ends it early, but only
// through a watched rewarded video. The next scene follows the stored
// "SelectedMode": 0 and 1 (escape) lead on to "School Env" (or from the
// "GamePlay" scene to "Cutscene"), 2 (tease) to "Tease"; any other value loads
// nothing and leaves the player on the overlay.
//
// Every public operation is bound in scene data to a button or a timeline
// signal; no code calls them.
class CutsceneCompletion : public engine::Component {
public:
    engine::Ref<engine::Entity> Loading;             // shown before the next scene loads
    engine::Ref<engine::Entity> nextCutsceneObj;     // the object of the cutscene that follows
    engine::Ref<engine::TimelinePlayer> nextCutscene;  // its timeline
    engine::Ref<engine::Entity> StartBtn;            // the button that starts this cutscene
    engine::Ref<Ads_Manager> mediation;              // found at creation; may be absent

    static void describe(engine::TypeBuilder<CutsceneCompletion>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // The start button: hides it and enables this object's timeline, which the
    // scene sets to play when enabled.
    void OnPress_Start();
    // The end of a first cutscene: the following one takes over.
    void Cutscene1Complete();
    // The skip button: a rewarded video whose reward completes the cutscene.
    // Without the ad manager or a reachable network nothing happens and the
    // cutscene goes on.
    void On_SkipCutscene();
    // The end of the last cutscene, and the reward of a skip: the loading
    // overlay, then the next scene by mode 2 s of scaled time later.
    void CutsceneComplete();
    // The next scene by mode at once: "Cutscene" (0, 1) or "Tease" (2).
    void LoadScene1();
    // "Cutscene" at once.
    void SceneLoad1();

private:
    static constexpr double kLoadDelay = 2.0;

    // The delayed call of CutsceneComplete: "School Env" (0, 1) or "Tease" (2).
    void SceneLoad();
    // Loads `escape` for the modes 0 and 1 and "Tease" for 2; nothing (logged) otherwise.
    void loadByMode(const char* escape);
};
