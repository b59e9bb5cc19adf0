#include "core/game_controll.h"

#include <string_view>
#include <utility>

#include "audio/audio_manager.h"
#include "core/analytics_events.h"
#include "core/door.h"
#include "core/enemy.h"
#include "core/interact.h"
#include "core/inventory.h"
#include "core/player_controller.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/audio_listener.h"
#include "presentation/presentation_system.h"
#include "presentation/slider.h"
#include "presentation/text.h"

namespace {

constexpr float kDefaultVolume = 1;
constexpr float kDefaultSensitivity = 150;
constexpr float kAmbientRise = 0.5f;    // volume per second while Dorka sees the player
constexpr float kAmbientFall = 0.125f;  // volume per second otherwise
constexpr float kCatchInTheOpen = 3;    // kill-sequence wait of FadeStep::CatchInTheOpen
constexpr float kCatchInHidePlace = 4;  // kill-sequence wait of FadeStep::CatchInHidePlace
constexpr double kRestartWait = 3;


void play(const engine::Ref<engine::ClipPlayer>& player, std::string_view clip) {
    if (engine::ClipPlayer* p = player.get()) p->play(clip);
}

}  // namespace

void GameControll::ResetStatics() {
    instance.reset();
    isWin = false;
    isLose = false;
    isInPunishment = false;
    smallBallActivate = false;
    dartActivate = false;
    questCount = 0;
    isHeliFromTutorial = false;
}

void GameControll::describe(engine::TypeBuilder<GameControll>& type) {
    type.field("lifeCount", &GameControll::lifeCount)
        .field("player", &GameControll::player).required()
        .field("inventory", &GameControll::inventory)
        .field("enemy", &GameControll::enemy).required()
        .field("playerSpawnPoint", &GameControll::playerSpawnPoint).required()
        .field("enemySpawnPoint", &GameControll::enemySpawnPoint).required()
        .field("dangerAmbient", &GameControll::dangerAmbient).required()
        .field("hideCursor", &GameControll::hideCursor)
        .field("questKey", &GameControll::questKey)
        .field("questKey2", &GameControll::questKey2)
        .field("questKey3", &GameControll::questKey3)
        .field("questDoor", &GameControll::questDoor)
        .field("questDoor2", &GameControll::questDoor2)
        .field("questDoor3", &GameControll::questDoor3)
        .field("fadeScreen", &GameControll::fadeScreen).required()
        .field("bloodScreen", &GameControll::bloodScreen).required()
        .field("lifesCountScreen", &GameControll::lifesCountScreen).required()
        .field("bloodPulsingAnimName", &GameControll::bloodPulsingAnimName)
        .field("bloodFadeAnimName", &GameControll::bloodFadeAnimName)
        .field("fadeOutAnimName", &GameControll::fadeOutAnimName)
        .field("fadeInAnimName", &GameControll::fadeInAnimName)
        .field("carEnterBtn", &GameControll::carEnterBtn)
        .field("heliEnterBtn", &GameControll::heliEnterBtn)
        .field("gameControllPanel", &GameControll::gameControllPanel).required()
        .field("carCam", &GameControll::carCam)
        .field("carCanvas", &GameControll::carCanvas)
        .field("pausePanel", &GameControll::pausePanel).required()
        .field("gameOverPanel", &GameControll::gameOverPanel).required()
        .field("gameWinPanel", &GameControll::gameWinPanel).required()
        .field("dropButton", &GameControll::dropButton)
        .field("dropBallButton", &GameControll::dropBallButton)
        .field("dropDartButton", &GameControll::dropDartButton)
        .field("dartPos", &GameControll::dartPos)
        .field("volumeSlider", &GameControll::volumeSlider).required()
        .field("sensitivitySlider", &GameControll::sensitivitySlider).required()
        .field("CurrentItem", &GameControll::CurrentItem)
        .field("AdLoading", &GameControll::AdLoading).required()
        .field("adPanel", &GameControll::adPanel).required()
        .field("dartPanel", &GameControll::dartPanel)
        .field("smallBallPanel", &GameControll::smallBallPanel)
        .field("ColorBookPanel", &GameControll::ColorBookPanel)
        .field("smallBallParticle", &GameControll::smallBallParticle)
        .field("dartParticle", &GameControll::dartParticle)
        .field("gun", &GameControll::gun)
        .field("gunButton", &GameControll::gunButton)
        .field("gunButton2", &GameControll::gunButton2)
        .field("musicButton", &GameControll::musicButton)
        .field("gunDeactivateButton", &GameControll::gunDeactivateButton)
        .field("carPickups", &GameControll::carPickups)
        .field("PunishmentScene", &GameControll::PunishmentScene)
        .field("punishmentSlider", &GameControll::punishmentSlider)
        .field("playerInteract", &GameControll::playerInteract).required()
        .field("punishAudioSource", &GameControll::punishAudioSource)
        .field("punishAudios", &GameControll::punishAudios)
        .field("punishMother", &GameControll::punishMother)
        .field("punishPlayerAnimator", &GameControll::punishPlayerAnimator)
        .field("tease", &GameControll::tease)
        .field("smallBallPlayerPos", &GameControll::smallBallPlayerPos)
        .field("firstSmallBall", &GameControll::firstSmallBall)
        .field("dartPlayerPos", &GameControll::dartPlayerPos)
        .field("firstDart", &GameControll::firstDart)
        .field("gunPlayerPos", &GameControll::gunPlayerPos)
        .field("throwForce", &GameControll::throwForce);
    type.method("Respawn", &GameControll::Respawn)
        .method("ScreenFade", &GameControll::ScreenFade)
        .method("ScreenBlood", &GameControll::ScreenBlood)
        .method("GameOver", &GameControll::GameOver)
        .method("GameWin", &GameControll::GameWin)
        .method("MainMenuExit", &GameControll::MainMenuExit)
        .method("Restart", &GameControll::Restart)
        .method("PauseGame", &GameControll::PauseGame)
        .method("ConfigureApply", &GameControll::ConfigureApply)
        .method("ShowInter", &GameControll::ShowInter)
        .method("AdPanelActivator", &GameControll::AdPanelActivator)
        .method("ClosePanel", &GameControll::ClosePanel);
    describeQuest(type);
    describeMissions(type);
    describePunishment(type);
}

// ---- creation and first frame ------------------------------------------------

void GameControll::onCreate() {
    instance = this;
    isWin = false;
    isLose = false;
    isInPunishment = false;
    mediation = world().findFirst<Ads_Manager>();
    world().device().setScreenSleep(engine::ScreenSleep::NeverSleep);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayGameplayMusic();
}

void GameControll::onFirstFrame() {
    MainMenuHandler::pianoFromMainMenu = false;
    if (hideCursor) SetCursorForPlay(true);
    world().setTimeScale(1);
    if (PlayerController* p = player.get()) p->locked = true;
    if (Enemy* e = enemy.get()) e->entity().setActive(false);
    setActive(pausePanel, false);
    // A clip player plays one clip at a time: the fade-out that the respawn
    // asks for below replaces this one within the same step.
    play(fadeScreen, "Fade");
    ShowLives();
    Respawn();
    ApplyStoredVolume();
    ApplyStoredSensitivity();
    RestoreQuestState();
    logAnalyticsEvent(world(), tease ? "Tease_Mode_Start" : "School_Mode_Start");
    if (smallBallActivate) setActive(smallBallParticle, false);
    if (dartActivate) setActive(dartParticle, false);
    isHeliFromTutorial = false;
}

void GameControll::ApplyStoredVolume() {
    engine::SettingsStore& settings = world().settings();
    const bool stored = settings.has("Volume");
    if (engine::PresentationSystem* presentation = engine::PresentationSystem::of(world()))
        presentation->listener().setVolume(stored ? settings.getFloat("Volume") : kDefaultVolume);
    if (engine::Slider* slider = volumeSlider.get())
        slider->setValue(stored ? settings.getFloat("Volume") : kDefaultVolume);
}

void GameControll::ApplyStoredSensitivity() {
    engine::SettingsStore& settings = world().settings();
    const float sensitivity = settings.has("Sensitivity") ? settings.getFloat("Sensitivity") : kDefaultSensitivity;
    if (PlayerController* p = player.get()) p->mouseSensetivity = sensitivity;
    if (engine::Slider* slider = sensitivitySlider.get()) slider->setValue(sensitivity);
}

// ---- respawn, fade, blood ------------------------------------------------------

void GameControll::Respawn() {
    Enemy* chaser = enemy.get();
    if (chaser) chaser->entity().setActive(true);
    PlayerController* p = player.get();
    if (p) {
        p->hidePlace = nullptr;
        p->clampByY = false;
        p->clampXaxis = {-90, 90};
        if (engine::Transform* spawn = playerSpawnPoint.get()) {
            p->transform().setPosition(spawn->position());
            p->transform().setRotation(spawn->rotation());
        }
    }
    if (chaser) {
        if (engine::Transform* spawn = enemySpawnPoint.get()) {
            chaser->transform().setPosition(spawn->position());
            chaser->transform().setRotation(spawn->rotation());
        }
    }
    if (p) {
        p->locked = false;
        p->lockedMovement = false;
        if (engine::Transform* camera = p->cameraTransform.get()) camera->setLocalRotation(engine::identityRotation());
        play(p->cameraAnimation, p->cameraIdleAnimName);
    }
    if (chaser) chaser->RestartEnemyStats();
    ScreenFade(FadeStep::Uncover);
}

void GameControll::ScreenFade(FadeStep step) {
    switch (step) {
        case FadeStep::Uncover: play(fadeScreen, fadeOutAnimName); break;
        case FadeStep::Cover: play(fadeScreen, fadeInAnimName); break;
        case FadeStep::CatchInTheOpen:
            world().log().debug("Caught by Dorka");
            startRoutine(WaitKillAnim(kCatchInTheOpen));
            break;
        case FadeStep::CatchInHidePlace:
            world().log().debug("Caught by Dorka in a hiding place");
            startRoutine(WaitKillAnim(kCatchInHidePlace));
            break;
        default: break;
    }
}

void GameControll::ScreenBlood(BloodStep step) {
    if (step == BloodStep::Pulse) play(bloodScreen, bloodPulsingAnimName);
    else if (step == BloodStep::FadeAway) play(bloodScreen, bloodFadeAnimName);
}

// ---- the kill sequence -----------------------------------------------------------

engine::Routine GameControll::WaitKillAnim(float killTime) {
    co_await engine::waitSeconds(killTime);
    play(fadeScreen, fadeInAnimName);
    startRoutine(WaitFadeAnim(fadeInAnimName));
}

engine::Routine GameControll::WaitFadeAnim(std::string name) {
    const engine::ClipPlayer* fade = fadeScreen.get();
    const double fadeLength = fade ? fade->length(name) : 0.0;
    co_await engine::waitSeconds(fadeLength);
    if (lifeCount >= 2) {
        --lifeCount;
        world().log().debug("Lives: " + std::to_string(lifeCount));
        ShowLives();
        startRoutine(WaitRestart());
    } else {
        GameOver();
    }
}

engine::Routine GameControll::WaitRestart() {
    co_await engine::waitSeconds(kRestartWait);
    if (engine::ClipPlayer* lives = lifesCountScreen.get()) lives->entity().setActive(false);
    world().log().debug("Respawn");
    Respawn();
}

void GameControll::ShowLives() {
    engine::ClipPlayer* lives = lifesCountScreen.get();
    if (!lives) return;
    lives->entity().setActive(true);
    lives->play("LifesCount");
    engine::Entity* first = lives->entity().child(0);
    if (engine::Text* text = first ? first->component<engine::Text>() : nullptr)
        text->setText(std::to_string(lifeCount));
}

// ---- the end of a play ---------------------------------------------------------------

void GameControll::GameOver() {
    world().log().debug("Game over");
    setActive(gameOverPanel, true);
    logAnalyticsEvent(world(), "Game_Fail");
}

void GameControll::GameWin() {
    world().log().debug("You win");
    isWin = true;
    setActive(gameControllPanel, false);
    setActive(gameWinPanel, true);
    if (PlayerController* p = player.get()) p->entity().setActive(false);
    if (Enemy* e = enemy.get()) e->entity().setActive(false);
    world().settings().setInt("HasSaveGame", 0);
}

void GameControll::ShowLoadingFor(std::string_view scene) {
    if (world().hasScene(scene)) setActive(AdLoading, true);
}

void GameControll::MainMenuExit(int saveGame) {
    const bool leaving = saveGame == 0 || saveGame == 1;
    if (leaving) ShowLoadingFor("MainMenu");
    else setActive(AdLoading, true);
    MainMenuHandler::gameplayback = true;
    if (leaving) {
        world().settings().setInt("HasSaveGame", saveGame);
        world().settings().setString("SceneName", "MainMenu");
        world().loadScene("MainMenu");
    }
    // The load takes effect after this frame, so the event still belongs to the house.
    logAnalyticsEvent(world(), tease ? "On_Press_Home_Tease" : "On_Press_Home_Escape");
}

void GameControll::Restart() {
    setActive(AdLoading, true);
    ReloadScene();
}

void GameControll::ReloadScene() {
    const engine::Scene* active = world().activeScene();
    if (active && active->buildIndex() >= 0) world().loadScene(active->buildIndex());
    else world().reloadActiveScene();  // a scene given as text has no build position
}

// ---- per frame: ambience and the pause button ------------------------------------------

void GameControll::onFrame() {
    AmbientChange();
    ControllGame();
}

void GameControll::AmbientChange() {
    const Enemy* chaser = enemy.get();
    engine::AudioSource* ambient = dangerAmbient.get();
    if (!chaser || !ambient) return;
    const float delta = static_cast<float>(world().time().delta);
    const float volume = ambient->volume();
    if (chaser->seePlayer && volume < 1) ambient->setVolume(engine::moveTowards(volume, 1.0f, kAmbientRise * delta));
    else if (!chaser->seePlayer && volume > 0) ambient->setVolume(engine::moveTowards(volume, 0.0f, kAmbientFall * delta));
}

void GameControll::ControllGame() {
    if (world().input().buttonWentDown("Pause")) PauseGame();
    // The pause panel asks for an interstitial, and the mediation network's
    // close puts the time scale back to 1; the pause holds the house still
    // until it is left. Nothing scaled moved in the frame of the close: the
    // clocks had advanced before the close arrived.
    if (pause) world().setTimeScale(0);
}

void GameControll::PauseGame() {
    if (!pause) {
        pause = true;
        setActive(pausePanel, true);
        world().setTimeScale(0);
        SetCursorForPlay(false);
    } else {
        pause = false;
        setActive(pausePanel, false);
        world().setTimeScale(1);
        if (hideCursor) SetCursorForPlay(true);
    }
}

void GameControll::SetCursorForPlay(bool playing) {
    world().device().setCursorVisible(!playing);
    world().device().setCursorLocked(playing);
}

// ---- settings --------------------------------------------------------------------------------

void GameControll::ConfigureApply() {
    engine::SettingsStore& settings = world().settings();
    if (const engine::Slider* slider = volumeSlider.get()) settings.setFloat("Volume", slider->value());
    if (const engine::Slider* slider = sensitivitySlider.get()) settings.setFloat("Sensitivity", slider->value());
    if (engine::PresentationSystem* presentation = engine::PresentationSystem::of(world()))
        presentation->listener().setVolume(settings.getFloat("Volume", kDefaultVolume));
    if (PlayerController* p = player.get()) p->mouseSensetivity = settings.getFloat("Sensitivity", kDefaultSensitivity);
}

// ---- ads ---------------------------------------------------------------------------------------

bool GameControll::AdsAllowed() const { return ::AdsAllowed(mediation.get(), world()); }

void GameControll::ShowInter() {
    if (AdsAllowed()) mediation->ShowInterstitial();
}

void GameControll::AdPanelActivator() {
    if (RemoteConfigurationSetting::IsGamePlayAds && AdsAllowed()) {
        setActive(adPanel, true);
        world().setTimeScale(0);
    }
    const std::string prefix = tease ? "Tease_Time_Session_" : "Escape_Time_Session_";
    logAnalyticsEvent(world(), prefix + std::to_string(adCounter * 60));
}

void GameControll::ClosePanel() {
    world().setTimeScale(1);
    if (!isWin && !isLose) ShowInter();
}

// ---- scene data checks -------------------------------------------------------------------------

