#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "missions/heli_manager.h"
#include "presentation/audio_clip.h"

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
class MissionSelector;
class PlayerController;

// The controller of a house scene: lives, the catch behind the fade, respawn,
// game over, the win, the way home, pause, volume and sensitivity, the danger
// ambience, and the house's hooks for interstitials and the ad break.
//
// One per house scene, reachable through `instance`. The statics live as long
// as the app: isWin, isLose and isInPunishment are cleared whenever a
// controller is created, isHeliFromTutorial before each first frame;
// questCount, smallBallActivate and dartActivate are never cleared, so quest
// progress and visited mission spots outlast a reload of the house.
class GameControll : public engine::Component {
public:
    // The steps of the full-screen fade; scene data calls ScreenFade with these numbers.
    enum class FadeStep : int {
        Uncover = 0,           // plays fadeOutAnimName
        Cover = 1,             // plays fadeInAnimName
        CatchInTheOpen = 2,    // the kill sequence, 3 s before the cover
        CatchInHidePlace = 3,  // the kill sequence, 4 s before the cover
    };
    // The steps of the blood overlay; scene data calls ScreenBlood with these numbers.
    enum class BloodStep : int {
        FadeAway = 0,  // plays bloodFadeAnimName
        Pulse = 1,     // plays bloodPulsingAnimName
    };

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
    std::vector<engine::Ref<engine::Entity>> PunishmentScene;
    engine::Ref<engine::Slider> punishmentSlider;
    engine::Ref<Interact> playerInteract;
    engine::Ref<engine::AudioSource> punishAudioSource;
    std::vector<engine::AudioClipRef> punishAudios;
    engine::Ref<engine::Animator> punishMother;
    engine::Ref<engine::Animator> punishPlayerAnimator;
    bool tease = false;
    engine::Ref<engine::Transform> smallBallPlayerPos;
    engine::Ref<engine::Entity> firstSmallBall;
    engine::Ref<engine::Transform> dartPlayerPos;
    engine::Ref<engine::Entity> firstDart;
    std::vector<engine::Ref<engine::Transform>> gunPlayerPos;
    float throwForce = 2;
    engine::Ref<MissionSelector> missionSelector;

    static inline bool isInPunishment = false;
    static inline engine::Ref<GameControll> instance;
    static inline bool isWin = false;
    static inline bool isLose = false;
    static inline bool smallBallActivate = false;
    static inline bool dartActivate = false;
    static inline int questCount = 0;
    // The helicopter scene reads this same flag as HeliManager::launchedFromTutorial.
    static inline bool& isHeliFromTutorial = HeliManager::launchedFromTutorial;

    // Puts the statics back as they are when the app starts (tests that run
    // many worlds in one process; the game never calls it).
    static void ResetStatics();

    static void describe(engine::TypeBuilder<GameControll>& type);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void Respawn();
    // Any other number (from scene data) does nothing.
    void ScreenFade(FadeStep step);
    void ScreenBlood(BloodStep step);
    // The scene-data calls: the number of a step.
    void ScreenFade(int step) { ScreenFade(static_cast<FadeStep>(step)); }
    void ScreenBlood(int step) { ScreenBlood(static_cast<BloodStep>(step)); }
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
    // Quest chain, hints and popups (game_controll_quest.cpp).
    // Shows the quest text of the current step.
    void ShowQuest();
    // Forwards to the interaction layer's popup.
    void SpecificText(const std::string& text);
    void ShowHintPanel(const std::string& text);
    // Asks for a rewarded video that pays GrantHint.
    void OnPress_ShowHint();
    // The hint of the current step, with its off-screen marker.
    void GrantHint();

    // Mission launch and carried throwables (game_controll_missions.cpp).
    void OnGunActivate();
    void OnPress_SmallBall();
    void OnPress_DartMission();
    void ColorBook();
    void OnPress_PianoMode();
    void OnPress_HeliMode();
    void CarEnter();
    void GunActivated();
    void SmallBallMission();
    void DartMission();
    void ColorScene();
    void PianoMode();
    void HeliMode();
    void OnGunDeactivate();
    void CarExit();
    void CarMissionCompleted();
    // Holds a dart (or the ball) at the hold point for the dart throw.
    void AddItem(engine::Entity* ItemGO);
    // The dart throw: along the camera's view.
    void DropItem();
    // Holds the ball at the hold point for the ball throw.
    void AddItemBall(engine::Entity* ItemGO);
    // The ball throw: along the fixed throw direction.
    void DropItemBall();

    // Punishment (game_controll_punishment.cpp): the bar, its end, the skip and the yelling.
    // The closing popup and the delayed reload come once the bar holds this many steps.
    static constexpr int kPunishmentSteps = 20;
    static constexpr double kPunishmentEndDelay = 2;  // seconds of scaled time from the closing popup to the reload
    static constexpr const char* kPunishmentEndText = "Now Go to your room and Study. Don't you dare to Escape from the house.";
    // One punishment step: the bar rises by one; at kPunishmentSteps or more the
    // closing popup shows and each such step schedules one more PunishmentGrant.
    void UpdatePunishSlider();
    // Ends the punishment: the house scene starts again (the statics carry over).
    void PunishmentGrant();
    // The rewarded skip: an interstitial whose close calls PunishmentGrant;
    // nothing without the ad manager or the network.
    void SkipPunishment();
    // The punishment failed: isLose, the first set-up object off, the game-over panel.
    void Failed();
    // Starts the yelling: every 4 or 5 s of scaled time the yelling character
    // plays a random yelling state and a random yell, for as long as the
    // controller lives. Each call starts one more such routine.
    void PlayRandomYelling();

    bool isPaused() const { return pause; }

private:
    engine::Routine WaitKillAnim(float killTime);
    engine::Routine WaitFadeAnim(std::string name);
    engine::Routine WaitRestart();
    engine::Routine YellingLoop();
    void Yell();
    // The active scene again, by its build position.
    void ReloadScene();
    // The ads-allowed test: the ad manager was found, the network is
    // reachable, and the stored "RemoveAds" is not 1.
    bool AdsAllowed() const;
    // The rewarded-ad test: the ad manager was found and the network is reachable.
    bool RewardedAdsAllowed() const;
    // The loading overlay covers the screen and takes every touch until the
    // next scene replaces this one; a scene the build list lacks never comes
    // (the world logs the refused load), so the overlay stays off for it and
    // the house stays playable.
    void ShowLoadingFor(std::string_view scene);
    // Switches the lives screen on, plays "LifesCount" and shows lifeCount.
    void ShowLives();
    void ApplyStoredVolume();
    void ApplyStoredSensitivity();
    // Keys and doors restored from questCount before the first frame.
    void RestoreQuestState();
    static void describeQuest(engine::TypeBuilder<GameControll>& type);
    static void describeMissions(engine::TypeBuilder<GameControll>& type);
    static void describePunishment(engine::TypeBuilder<GameControll>& type);
    // The stored tutorial step of the mission list.
    int TutorialStep() const;
    // The reward-callback launch: an interstitial whose close starts the mission.
    void LaunchAfterInterstitial(void (GameControll::*start)());
    // The player's body takes the stand's local position, then its local rotation.
    void PlaceBody(const engine::Ref<engine::Transform>& stand);
    // The view (playerInteract's transform) gets this local pitch and nothing else.
    void SetViewPitch(float degrees);
    void SetCursorForPlay(bool playing);

    bool pause = false;
    std::vector<std::string> yellingTriggers{"yelling1", "yelling2", "yelling3", "yelling4", "yelling5"};
    engine::Ref<Ads_Manager> mediation;
    int adCounter = 0;
    int rand = 0;
    bool reportedShortBar_ = false;
    engine::Vec3 throwDirection{0, 3, 1};
};
