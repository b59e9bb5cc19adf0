#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace engine {
class Animator;
class AudioSource;
class ClipPlayer;
class Slider;
}  // namespace engine

class Ads_Manager;
class Door;
class Enemy;
class Interact;
class Inventory;
class PlayerController;

// The controller of a house scene: lives, the catch behind the fade, respawn,
// game over, the win, the way home, pause, volume and sensitivity, the danger
// ambience, and the house's hooks for interstitials and the ad break.
class GameControll : public engine::Component {
public:
    int lifeCount = 0;
    engine::Ref<PlayerController> player;
    engine::Ref<Inventory> inventory;
    engine::Ref<Enemy> enemy;
    engine::Ref<engine::Transform> playerSpawnPoint;
    engine::Ref<engine::Transform> enemySpawnPoint;
    engine::Ref<engine::AudioSource> dangerAmbient;
    bool hideCursor = false;
    engine::Ref<engine::Entity> questKey, questKey2, questKey3;
    engine::Ref<Door> questDoor, questDoor2, questDoor3;
    engine::Ref<engine::ClipPlayer> fadeScreen;
    engine::Ref<engine::ClipPlayer> bloodScreen;
    engine::Ref<engine::ClipPlayer> lifesCountScreen;
    std::string bloodPulsingAnimName;
    std::string bloodFadeAnimName;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;
    engine::Ref<engine::Entity> carEnterBtn;
    engine::Ref<engine::Entity> heliEnterBtn;
    engine::Ref<engine::Entity> gameControllPanel;
    engine::Ref<engine::Entity> carCam;
    engine::Ref<engine::Entity> carCanvas;
    engine::Ref<engine::Entity> pausePanel;
    engine::Ref<engine::Entity> gameOverPanel;
    engine::Ref<engine::Entity> gameWinPanel;
    engine::Ref<engine::Entity> dropButton, dropBallButton, dropDartButton;
    engine::Ref<engine::Transform> dartPos;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Entity> CurrentItem;
    engine::Ref<engine::Entity> AdLoading;
    engine::Ref<engine::Entity> adPanel;
    engine::Ref<engine::Entity> dartPanel, smallBallPanel, ColorBookPanel;
    engine::Ref<engine::Entity> smallBallParticle, dartParticle;
    engine::Ref<engine::Entity> gun, gunButton, gunButton2, musicButton, gunDeactivateButton;
    engine::Ref<engine::Entity> carPickups;
    engine::Ref<Interact> playerInteract;
    engine::Ref<engine::Animator> punishPlayerAnimator;
    bool tease = false;

    static inline engine::Ref<GameControll> instance;
    static inline bool isWin = false;
    static inline bool isLose = false;
    static inline bool isInPunishment = false;
    static inline bool smallBallActivate = false;
    static inline bool dartActivate = false;
    static inline bool isHeliFromTutorial = false;
    static inline int questCount = 0;

    static void describe(engine::TypeBuilder<GameControll>& type);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void Respawn();
    void ScreenFade(int state);
    void ScreenBlood(int state);
    void GameOver();
    void GameWin();
    void MainMenuExit(int saveGame);
    void Restart();
    void PauseGame();
    void ConfigureApply();
    void ShowInter();
    void AdPanelActivator();
    void ClosePanel();
    void AmbientChange();
    void ControllGame();
    // Forwards to the interaction layer's popup.
    void SpecificText(const std::string& text);
    // Counts one punishment step (the punishment itself comes later).
    void UpdatePunishSlider();

    bool isPaused() const { return pause; }

private:
    engine::Routine WaitKillAnim(float killTime);
    engine::Routine WaitFadeAnim(std::string name);
    engine::Routine WaitRestart();
    bool AdsAllowed() const;
    void ShowLives();

    bool pause = false;
    int adCounter = 0;
    engine::Ref<Ads_Manager> mediation;
};
