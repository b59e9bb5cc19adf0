#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

namespace engine {
class AudioSource;
class Entity;
}  // namespace engine
class Ads_Manager;

// The manager of the piano scene "Piano Game": one play panel shown at a time
// (a switch to another costs an interstitial when ads are allowed), the music
// pieces played or toggled on one source, the ad-break panel's time scale and
// the home button, which leaves after a 2 s loading panel for the house or,
// when the main menu asks for it, for the menu.
//
// The playing state is only what PlayOrStopMusic started: PlayMusic and
// StopMusic act on the source and leave it as it was, so after a StopMusic
// the next PlayOrStopMusic of the same piece takes its stopping branch.
class GameManagerPiano : public engine::Component {
public:
    // The play panels; the first is shown first. Required.
    std::vector<engine::Ref<engine::Entity>> AllGames;
    // The music pieces by number (0 up to the count less one).
    std::vector<engine::AudioClipRef> musicAudioClips;
    // Plays the pieces. Required.
    engine::Ref<engine::AudioSource> musicAudioSource;
    // Shown while going home.
    engine::Ref<engine::Entity> loadingPanel;
    // The touch-point effect every animator of the scene moves and replays.
    engine::Ref<engine::Entity> starEffect;
    // The ad-break panel; the scene data closes it.
    engine::Ref<engine::Entity> adPanel;

    // The running manager; empty once its scene is gone.
    static inline engine::Ref<GameManagerPiano> instance;

    static void describe(engine::TypeBuilder<GameManagerPiano>& type);

    void onCreate() override;
    void onFirstFrame() override;

    // Shows `currentPanel` and switches the one shown before off; a panel
    // other than the current one asks for an interstitial first.
    void ActivePanel(engine::Entity* currentPanel);
    // Plays piece `musicNo` from its start; the playing state stays as it was.
    void PlayMusic(int musicNo);
    // Stops piece `musicNo` when it is the one playing, else plays it from its start.
    void PlayOrStopMusic(int musicNo);
    void StopMusic();
    // Time scale 1, the loading panel, and the scene change 2 s later.
    void HomeButton();
    // Loads "MainMenu" when the main menu asked for the piano, else "School Env".
    void SceneLoading();
    // Shows the ad-break panel and holds scaled time.
    void AdPanelActivator();
    // Lets scaled time run again and asks for an interstitial.
    void ClosePanel();

    bool isPlaying() const { return isPlayingMusic; }
    int playingPiece() const { return currentMusic; }
    engine::Entity* currentPanel() const { return currentPanelIndex.get(); }

private:
    static constexpr double kLoadingSeconds = 2.0;

    void ShowInter();
    bool adsAllowed() const;
    // Stops the source and starts piece `musicNo`; false (logged) when the number has no clip.
    bool StartPiece(int musicNo);

    engine::Ref<engine::Entity> currentPanelIndex;
    engine::Ref<Ads_Manager> mediation;
    bool isPlayingMusic = false;
    int currentMusic = 0;
};
