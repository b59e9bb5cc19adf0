/*
 * Keeps two separate states for the piano scene: the panel being shown and the piece being
 * toggled. Panel changes pass through ActivePanel, which compares the request with
 * currentPanelIndex. PlayMusic and PlayOrStopMusic both start a piece through StartPiece, but only
 * the second records the result. HomeButton leads to SceneLoading after a delay, and the ad break
 * stops time in AdPanelActivator and resumes it in ClosePanel.
 */
#include "missions/game_manager_piano.h"

#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "presentation/audio_source.h"

void GameManagerPiano::describe(engine::TypeBuilder<GameManagerPiano>& type) {
    type.field("AllGames", &GameManagerPiano::AllGames).required("no panel is shown")
        .field("musicAudioClips", &GameManagerPiano::musicAudioClips)
        .field("musicAudioSource", &GameManagerPiano::musicAudioSource).required("no music plays")
        .field("loadingPanel", &GameManagerPiano::loadingPanel)
        .field("starEffect", &GameManagerPiano::starEffect)
        .field("adPanel", &GameManagerPiano::adPanel)
        .method("ActivePanel", &GameManagerPiano::ActivePanel)
        .method("PlayMusic", &GameManagerPiano::PlayMusic)
        .method("PlayOrStopMusic", &GameManagerPiano::PlayOrStopMusic)
        .method("StopMusic", &GameManagerPiano::StopMusic)
        .method("HomeButton", &GameManagerPiano::HomeButton)
        .method("SceneLoading", &GameManagerPiano::SceneLoading)
        .method("AdPanelActivator", &GameManagerPiano::AdPanelActivator)
        .method("ClosePanel", &GameManagerPiano::ClosePanel);
}

void GameManagerPiano::onCreate() {
    instance = this;
    mediation = world().findFirst<Ads_Manager>();
}

void GameManagerPiano::onFirstFrame() {
    isPlayingMusic = false;
    if (AllGames.empty()) return;  // reported at creation
    // Recording the panel before the call makes ActivePanel see no change, so the opening panel
    // appears without an interstitial.
    currentPanelIndex = AllGames.front();
    ActivePanel(currentPanelIndex.get());
}

bool GameManagerPiano::adsAllowed() const { return AdsAllowed(mediation.get(), world()); }

void GameManagerPiano::ActivePanel(engine::Entity* currentPanel) {
    if (!currentPanel) {
        world().log().error(sceneLocation() + ": ActivePanel was given no panel; the panel shown stays");
        return;
    }
    // Asking for the panel already shown skips this block, so it costs no ad and is merely
    // switched on again. The old panel goes off before currentPanelIndex is overwritten, because
    // that reference is how it is found.
    if (currentPanel != currentPanelIndex.get()) {
        if (adsAllowed()) mediation->ShowInterstitial();
        setActive(currentPanelIndex, false);
        currentPanelIndex = currentPanel;
    }
    currentPanel->setActive(true);
}

// The source is stopped before the number is checked, so a bad number also silences the piece that
// was playing. With 5 clips, 0 to 4 play, while -1 and 5 are logged and return false.
bool GameManagerPiano::StartPiece(int musicNo) {
    engine::AudioSource* source = musicAudioSource.get();
    if (!source) return false;  // reported at creation
    source->stop();
    if (musicNo < 0 || static_cast<std::size_t>(musicNo) >= musicAudioClips.size()) {
        world().log().error(sceneLocation() + ": no music piece " + std::to_string(musicNo) + " in 'musicAudioClips' (" +
                            std::to_string(musicAudioClips.size()) + " pieces); nothing plays");
        return false;
    }
    source->setClip(musicAudioClips[static_cast<std::size_t>(musicNo)]);
    source->play();
    return true;
}

void GameManagerPiano::PlayMusic(int musicNo) { StartPiece(musicNo); }

// Pressing 2 starts piece 2 and pressing 2 again stops it; pressing 3 while 2 plays goes straight
// to 3, since StartPiece stops the source first. After a failed start currentMusic holds the new
// number but isPlayingMusic is false, so the same press tries again.
void GameManagerPiano::PlayOrStopMusic(int musicNo) {
    if (isPlayingMusic && musicNo == currentMusic) {
        StopMusic();
        isPlayingMusic = false;
        return;
    }
    currentMusic = musicNo;
    // A number without a clip leaves the source stopped, so nothing counts as playing.
    isPlayingMusic = StartPiece(musicNo);
}

void GameManagerPiano::StopMusic() {
    if (engine::AudioSource* source = musicAudioSource.get()) source->stop();
}

void GameManagerPiano::HomeButton() {
    // The delay counts scaled time: if the scale were still 0 from the ad break, the 2 s would
    // never pass.
    world().setTimeScale(1);
    setActive(loadingPanel, true);
    callLater("SceneLoading", kLoadingSeconds);
}

// The destination is chosen when the delay ends, not when the home button is pressed.
void GameManagerPiano::SceneLoading() {
    const std::string home = MainMenuHandler::pianoFromMainMenu ? "MainMenu" : "School Env";
    if (!world().hasScene(home)) {
        // The loading panel takes every touch: a scene that never comes must not leave it up.
        world().log().error(sceneLocation() + ": Scene '" + home + "' is not in the build list; the piano stays");
        setActive(loadingPanel, false);
        return;
    }
    world().loadScene(home);
}

// Shows the panel without asking adsAllowed. Within this class, ClosePanel and HomeButton are what
// set time running again.
void GameManagerPiano::AdPanelActivator() {
    setActive(adPanel, true);
    world().setTimeScale(0);
}

// Time resumes before the ad test, so play continues even when no interstitial is allowed.
void GameManagerPiano::ClosePanel() {
    world().setTimeScale(1);
    ShowInter();
}

void GameManagerPiano::ShowInter() {
    if (adsAllowed()) mediation->ShowInterstitial();
}
