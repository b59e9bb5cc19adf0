/*
 * Drives the main menu as a chain of panels. Going forward from mode to bag, each select button
 * hides its panel, and a timed routine shows the next one behind an overlay, with or without an
 * interstitial; the back buttons swap two panels at once. The ad steps check the player's setting
 * first and the remote switches after a wait, and each outcome still runs the callback that shows
 * the next panel. A separate panel switcher keeps its target in currentPanel. The bag step and the
 * shop both end in a delayed NextScene, which loads the game.
 */
#include "frontend/main_menu_handler.h"

#include <array>
#include <cstddef>
#include <utility>

#include "audio/audio_manager.h"
#include "core/constants.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "monetisation/ads_allowed.h"
#include "monetisation/ads_manager.h"
#include "monetisation/remote_configuration_setting.h"
#include "presentation/clip_player.h"
#include "presentation/text.h"
#include "services/analytics.h"
#include "services/services_system.h"

namespace {

// Overlay waits, in real seconds: the overlay alone, and the ad step before
// and after its switches are read.
constexpr double kAutoOffSeconds = 3;
// Together with the second below, an ad step holds the overlay for 3 s before the interstitial, as
// long as the plain overlay stays up.
constexpr double kAdLoadingSeconds = 2;
constexpr double kBeforeInterstitialSeconds = 1;
// Scaled seconds before a scene load or before the panel switcher shows its panel.
constexpr double kBagToGameSeconds = 2;
constexpr double kShopToGameSeconds = 3;
constexpr double kPanelSwitchSeconds = 2.5;

constexpr const char* kGameScene = "GamePlay";

// The remote switches each slot reads; none for a slot without an ad.
struct SlotSwitches {
    // Pointers and not values, so a switch is read when the slot is used and a remote value that
    // arrived after startup counts.
    const bool* show = nullptr;
    const bool* admob = nullptr;
};

using Remote = RemoteConfigurationSetting;
// The order must follow the numeric values of AdType, because switchesOf uses the slot as an
// index; moving a row would hand a slot another slot's switches.
constexpr std::array<SlotSwitches, 5> kSlotSwitches{{
    {&Remote::MainMenuAds_One, &Remote::IsShowAdMobMenuAds_One},
    {&Remote::MainMenuAds_Two, &Remote::IsShowAdMobMenuAds_Two},
    {&Remote::MainMenuAds_three, &Remote::IsShowAdMobMenuAds_Three},
    {&Remote::MainMenuAds_four, &Remote::IsShowAdMobMenuAds_Four},
    {nullptr, nullptr},
}};

// A slot past the end of the table gets two null pointers, which the ad step treats as switched
// off.
SlotSwitches switchesOf(MainMenuHandler::AdType slot) {
    const auto index = static_cast<std::size_t>(slot);
    return index < kSlotSwitches.size() ? kSlotSwitches[index] : SlotSwitches{};
}

const char* yesNo(bool value) { return value ? "True" : "False"; }

}  // namespace

// ============================================================== registration

void MainMenuHandler::describe(engine::TypeBuilder<MainMenuHandler>& type) {
    type.field("allPanels", &MainMenuHandler::allPanels)
        .field("MainMenu", &MainMenuHandler::MainMenu).required()
        .field("ModeSelection", &MainMenuHandler::ModeSelection).required()
        .field("EnvSelection", &MainMenuHandler::EnvSelection).required()
        .field("CharSelection", &MainMenuHandler::CharSelection).required()
        .field("WeaponSelection", &MainMenuHandler::WeaponSelection).required()
        .field("SecondaryWeaponSelection", &MainMenuHandler::SecondaryWeaponSelection).required()
        .field("TorchSelection", &MainMenuHandler::TorchSelection).required()
        .field("BagSelection", &MainMenuHandler::BagSelection).required()
        .field("ShovelSelection", &MainMenuHandler::ShovelSelection)
        .field("Exit", &MainMenuHandler::Exit)
        .field("Loading", &MainMenuHandler::Loading)
        .field("AdLoading", &MainMenuHandler::AdLoading).required()
        .field("cashText", &MainMenuHandler::cashText)
        .field("Hover", &MainMenuHandler::Hover)
        .field("modePop", &MainMenuHandler::modePop)
        .field("moreGamesUrl", &MainMenuHandler::moreGamesUrl)
        .field("rateUsUrl", &MainMenuHandler::rateUsUrl)
        .field("kestruneUrl", &MainMenuHandler::kestruneUrl);
    // callLater asks for "NextScene" and "PanelActivated" by these same strings, so renaming
    // either one means changing both places.
    type.method("OnPress_Play", &MainMenuHandler::OnPress_Play)
        .method("OnPress_ModeSelect", &MainMenuHandler::OnPress_ModeSelect)
        .method("OnPress_EnvSelect", &MainMenuHandler::OnPress_EnvSelect)
        .method("OnPress_VelmoraSelect", &MainMenuHandler::OnPress_VelmoraSelect)
        .method("OnPress_WeaponSelect", &MainMenuHandler::OnPress_WeaponSelect)
        .method("OnPress_SecondaryWeaponSelect", &MainMenuHandler::OnPress_SecondaryWeaponSelect)
        .method("OnPress_TorchSelect", &MainMenuHandler::OnPress_TorchSelect)
        .method("OnPress_BagSelect", &MainMenuHandler::OnPress_BagSelect)
        .method("OnPress_ModeBack", &MainMenuHandler::OnPress_ModeBack)
        .method("OnPress_EnvBack", &MainMenuHandler::OnPress_EnvBack)
        .method("OnPress_VelmoraBack", &MainMenuHandler::OnPress_VelmoraBack)
        .method("OnPress_WeaponBack", &MainMenuHandler::OnPress_WeaponBack)
        .method("OnPress_SecondaryWeaponBack", &MainMenuHandler::OnPress_SecondaryWeaponBack)
        .method("OnPress_TorchBack", &MainMenuHandler::OnPress_TorchBack)
        .method("OnPress_BagBack", &MainMenuHandler::OnPress_BagBack)
        .method("OnPress_SelectionBack", &MainMenuHandler::OnPress_SelectionBack)
        .method("OnPress_ShovelSelectionBack", &MainMenuHandler::OnPress_ShovelSelectionBack)
        .method("OnPress_Exit", &MainMenuHandler::OnPress_Exit)
        .method("OnPress_ExitYes", &MainMenuHandler::OnPress_ExitYes)
        .method("OnPress_ExitNo", &MainMenuHandler::OnPress_ExitNo)
        .method("OnPress_MoreGame", &MainMenuHandler::OnPress_MoreGame)
        .method("OnPress_RateUs", &MainMenuHandler::OnPress_RateUs)
        .method("OnPress_Kestrune", &MainMenuHandler::OnPress_Kestrune)
        .method("ShowInters", &MainMenuHandler::ShowInters)
        .method("ActivatePanelWithLoading", &MainMenuHandler::ActivatePanelWithLoading)
        .method("ActivatePanelDirect", &MainMenuHandler::ActivatePanelDirect)
        .method("PanelActivated", &MainMenuHandler::PanelActivated)
        .method("SelectedModeHover", &MainMenuHandler::SelectedModeHover)
        .method("NextScene", &MainMenuHandler::NextScene)
        .method("UpdateCoins", &MainMenuHandler::UpdateCoins);
}

// These members are static and outlive any one menu object, so they do not go back to their
// starting values unless they are reset by hand.
void MainMenuHandler::ResetStatics() {
    Instance.reset();
    pianoFromMainMenu = false;
    gameplayback = false;
}

// ============================================================== engine steps

void MainMenuHandler::onCreate() {
    // Set at creation so that other components can reach the menu; the shop's CarSelect starts the
    // game through it. If several menus are created, the last one holds the place.
    Instance = this;
    mediation = world().findFirst<Ads_Manager>();
    world().device().setScreenSleep(engine::ScreenSleep::NeverSleep);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayMainMenuMusic();
}

void MainMenuHandler::onFirstFrame() {
    pianoFromMainMenu = false;
    UpdateCoins();
    // The delayed calls below count scaled time, so with the scale left at 0 the game scene would
    // never load.
    world().setTimeScale(1);
    engine::setActive(MainMenu, true);
}

// ============================================================== the chain

void MainMenuHandler::OnPress_Play() {
    // The panels change before the event is logged, and both the services and their analytics part
    // may be missing, so the button works without them.
    showInstead(MainMenu, ModeSelection);
    if (auto* services = engine::services::servicesOf(world()); services && services->analytics)
        services->analytics->logEvent("On_Press_Play");
}

void MainMenuHandler::OnPress_ModeSelect(int modeNum) {
    // Saved before the ad step starts, so going back and picking another mode simply overwrites
    // it. The number is stored as the button gives it, with no range check.
    Constants::SetPref(world().settings(), Constants::SelectedMode, modeNum);
    adStep(ModeSelection, AdType::One, EnvSelection);
}

// Ad steps and plain overlays take turns along the chain: leaving ModeSelection, CharSelection and
// SecondaryWeaponSelection uses slots One to Three, while leaving EnvSelection, WeaponSelection
// and TorchSelection shows just the overlay. The fourth set of switches is read directly in
// OnPress_BagSelect.
void MainMenuHandler::OnPress_EnvSelect() { overlayStep(EnvSelection, CharSelection); }
void MainMenuHandler::OnPress_VelmoraSelect() { adStep(CharSelection, AdType::Two, WeaponSelection); }
void MainMenuHandler::OnPress_WeaponSelect() { overlayStep(WeaponSelection, SecondaryWeaponSelection); }
void MainMenuHandler::OnPress_SecondaryWeaponSelect() { adStep(SecondaryWeaponSelection, AdType::Three, TorchSelection); }
void MainMenuHandler::OnPress_TorchSelect() { overlayStep(TorchSelection, BagSelection); }

// No test of "RemoveAds" or of the network here: the ad manager's own tests decide.
void MainMenuHandler::OnPress_BagSelect() {
    if (Ads_Manager* ads = mediation.get(); ads && RemoteConfigurationSetting::MainMenuAds_four) {
        if (RemoteConfigurationSetting::IsShowAdMobMenuAds_Four) ads->ShowAdmobInterstitial();
        else ads->ShowInterstitial();
    }
    // Runs whether or not an ad was asked for, so a missing manager or a switch that is off never
    // keeps the game from starting.
    callLater("NextScene", kBagToGameSeconds);
}

void MainMenuHandler::overlayStep(const engine::Ref<engine::Entity>& from, const engine::Ref<engine::Entity>& to) {
    engine::setActive(from, false);
    // The target is captured by value because the callback runs about 3 s later, long after this
    // call and its reference parameters are gone.
    TurnOnAndAutoOff([to] { engine::setActive(to, true); });
}

void MainMenuHandler::adStep(const engine::Ref<engine::Entity>& from, AdType slot, const engine::Ref<engine::Entity>& to) {
    engine::setActive(from, false);
    ShowAdIfNeeded(slot, [to] { engine::setActive(to, true); });
}

// ============================================================== back buttons

void MainMenuHandler::showInstead(const engine::Ref<engine::Entity>& from, const engine::Ref<engine::Entity>& to) {
    // Swaps at once, with no overlay and no ad, which is why the back buttons, Play and Exit use
    // it.
    engine::setActive(from, false);
    engine::setActive(to, true);
}

void MainMenuHandler::OnPress_ModeBack() { showInstead(ModeSelection, MainMenu); }
void MainMenuHandler::OnPress_EnvBack() { showInstead(EnvSelection, ModeSelection); }
void MainMenuHandler::OnPress_VelmoraBack() { showInstead(CharSelection, EnvSelection); }
void MainMenuHandler::OnPress_WeaponBack() { showInstead(WeaponSelection, CharSelection); }
void MainMenuHandler::OnPress_SecondaryWeaponBack() { showInstead(SecondaryWeaponSelection, WeaponSelection); }
void MainMenuHandler::OnPress_TorchBack() { showInstead(TorchSelection, SecondaryWeaponSelection); }
void MainMenuHandler::OnPress_BagBack() { showInstead(BagSelection, TorchSelection); }
// The shovel panel has two ways back: this one returns to the mode panel, and the one below
// returns to the main menu.
void MainMenuHandler::OnPress_SelectionBack() { showInstead(ShovelSelection, ModeSelection); }
void MainMenuHandler::OnPress_ShovelSelectionBack() { showInstead(ShovelSelection, MainMenu); }

// ============================================================== exit and links

void MainMenuHandler::OnPress_Exit() { showInstead(MainMenu, Exit); }
void MainMenuHandler::OnPress_ExitYes() { world().device().quit(); }
void MainMenuHandler::OnPress_ExitNo() { showInstead(Exit, MainMenu); }

void MainMenuHandler::OnPress_MoreGame() { openStorePage(moreGamesUrl, true); }
void MainMenuHandler::OnPress_RateUs() { openStorePage(rateUsUrl, true); }
void MainMenuHandler::OnPress_Kestrune() { openStorePage(kestruneUrl, false); }

// The device opens only http, https and store links; anything else the scene
// data names is refused there and logged.
void MainMenuHandler::openStorePage(const std::string& url, bool appOpenOnReturn) {
    // Set before the link opens, so the flag is already in place if the player leaves the app at
    // once. The moreGamesUrl and rateUsUrl buttons set it, while the kestruneUrl button leaves it
    // as it was.
    if (appOpenOnReturn) Ads_Manager::OppenApp_Must_Shown = true;
    world().device().openUrl(url);
}

// ============================================================== ads

bool MainMenuHandler::networkReachable() const {
    return world().device().reachability() != engine::Reachability::NotReachable;
}

void MainMenuHandler::ShowInters() {
    // The test has to come first, since the manager may be absent and is used right after it
    // without another check.
    if (AdsAllowed(mediation.get(), world())) mediation->ShowInterstitial();
}

// Ads are on while "RemoveAds" is 0 or missing; any other stored value turns them off.
bool MainMenuHandler::ShouldShowAds() const { return world().settings().getInt("RemoveAds", 0) == 0; }

void MainMenuHandler::ShowAdIfNeeded(AdType adType, std::function<void()> onComplete) {
    const bool show = ShouldShowAds();
    world().log().debug(std::string("ShouldShowAds : ") + yesNo(show));
    if (!show) {
        // With ads removed the next panel becomes active at once and the overlay is started
        // afterwards, the reverse of overlayStep, where the panel waits for the overlay to end.
        if (onComplete) onComplete();
        // An empty callback, because onComplete has already run and must not run a second time
        // when the overlay ends.
        TurnOnAndAutoOff({});
        return;
    }
    startRoutine(ShowAdWithLoading(adType, std::move(onComplete)));
}

// Both parameters are taken by value so that the coroutine's own frame holds them; a reference
// could dangle once the caller has returned during the first wait.
engine::Routine MainMenuHandler::ShowAdWithLoading(AdType adType, std::function<void()> onComplete) {
    engine::setActive(AdLoading, true);
    co_await engine::waitRealSeconds(kAdLoadingSeconds);

    // Read after the 2 s wait, so remote values that arrive during it still count.
    const SlotSwitches switches = switchesOf(adType);
    // The pointer is tested before it is read, because a slot without an ad has none; such a slot
    // counts as switched off.
    const bool show = switches.show && *switches.show;
    const bool admob = switches.admob && *switches.admob;
    if (adType == AdType::One) world().log().debug(std::string("Add One : ") + yesNo(show) + " : " + yesNo(admob));
    // With the slot off, the next panel comes after 2 s and not 3, and no manager is asked for an
    // ad.
    if (!show) {
        TurnOnAndAutoOff({});
        engine::setActive(AdLoading, false);
        if (onComplete) onComplete();
        co_return;
    }

    co_await engine::waitRealSeconds(kBeforeInterstitialSeconds);
    // The manager is looked up again: it may have gone during the waits.
    if (Ads_Manager* ads = mediation.get()) {
        // The AdMob call goes out without a look at the network here; the other interstitial is
        // asked for only when some network is reachable.
        if (admob) {
            ads->ShowAdmobInterstitial();
            world().log().debug("Add cAll inter");
        } else if (networkReachable()) {
            ads->ShowInterstitial();
        }
    }
    // Reached with or without a manager, a network or an ad. The previous panel is already hidden,
    // so skipping the callback would leave the player with no panel to go on from.
    engine::setActive(AdLoading, false);
    if (onComplete) onComplete();
}

void MainMenuHandler::TurnOnAndAutoOff(std::function<void()> onComplete) { startRoutine(AutoOff(std::move(onComplete))); }

engine::Routine MainMenuHandler::AutoOff(std::function<void()> onComplete) {
    engine::setActive(AdLoading, true);
    // Counted in real seconds, so the overlay ends on time even when the game's time scale is 0.
    co_await engine::waitRealSeconds(kAutoOffSeconds);
    engine::setActive(AdLoading, false);
    if (onComplete) onComplete();
}

// ============================================================== panel switcher and highlight

void MainMenuHandler::ActivatePanelWithLoading(engine::Entity* panel) {
    engine::setActive(Loading, true);
    // Hidden on its own as well as through the list, because currentPanel can be a panel that
    // allPanels does not hold.
    engine::setActive(currentPanel, false);
    for (const auto& each : allPanels) engine::setActive(each, false);
    // Stored before the delayed call because PanelActivated takes no argument and reads it from
    // here. If another panel is chosen during the 2.5 s wait, the pending call shows the newer
    // one.
    currentPanel = panel;
    callLater("PanelActivated", kPanelSwitchSeconds);
}

void MainMenuHandler::ActivatePanelDirect(engine::Entity* panel) {
    engine::setActive(currentPanel, false);
    for (const auto& each : allPanels) engine::setActive(each, false);
    currentPanel = panel;
    // Shares the last step with the delayed route, so a direct switch also turns off a Loading
    // overlay still up from an earlier one.
    PanelActivated();
}

void MainMenuHandler::PanelActivated() {
    engine::setActive(Loading, false);
    engine::setActive(currentPanel, true);
}

void MainMenuHandler::SelectedModeHover(int mode) {
    // All highlights and clips are switched off first, so at most one mode stays marked, and an
    // unknown mode leaves none marked.
    for (const auto& hover : Hover) engine::setActive(hover, false);
    for (const auto& pop : modePop)
        if (engine::ClipPlayer* player = pop.get()) player->setEnabled(false);
    // A negative mode turns into a huge index in this cast, so the index is used only after the
    // tests below have found mode to be 0 or more.
    const auto index = static_cast<std::size_t>(mode);
    const bool hasHover = mode >= 0 && index < Hover.size();
    const bool hasPop = mode >= 0 && index < modePop.size();
    if (!hasHover || !hasPop)
        world().log().error(Component::describe() + ": mode " + std::to_string(mode) + " has no " +
                            (hasHover ? "modePop" : "Hover") + " entry (Hover holds " + std::to_string(Hover.size()) +
                            ", modePop " + std::to_string(modePop.size()) + ")");
    // The two lists are handled apart: with 3 Hover entries and 2 modePop entries, mode 2 still
    // gets its highlight, no clip is enabled, and the error names modePop.
    if (hasHover) engine::setActive(Hover[index], true);
    if (hasPop)
        if (engine::ClipPlayer* player = modePop[index].get()) player->setEnabled(true);
}

// ============================================================== scene loads and coins

void MainMenuHandler::On_NextScene() {
    // The overlay covers the 3 s of scaled time before the load. The shop calls this once the
    // chosen model is stored, so the game scene can read the choice.
    engine::setActive(Loading, true);
    callLater("NextScene", kShopToGameSeconds);
}

void MainMenuHandler::NextScene() { world().loadScene(kGameScene); }

// The text does not follow the store by itself; code that changes the coins has to call this again
// to refresh it.
void MainMenuHandler::UpdateCoins() {
    if (engine::Text* text = cashText.get()) text->setText(std::to_string(Constants::Getprefs(world().settings(), Constants::Cash)));
}
