#pragma once

// The main menu: the main panel with the player's coins, then a chain of seven
// choice panels (mode, environment, character, weapon, second weapon, torch,
// bag) before "GamePlay" loads. Between panels a full-screen ad-loading
// overlay covers the screen for a few seconds of real time, and at three steps
// and at the bag the ad manager is asked for an interstitial, steered per step
// by the remote switches. Only the mode is stored ("SelectedMode"); the other
// choices are presentation.
//
// Every handler is bound to a button in the scene data; the model shop calls
// On_NextScene through `Instance`. The overlay waits and the ad steps run as
// routines of this component, so they end with the menu's scene, and nothing
// handed to the ad manager calls back into the menu.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

class Ads_Manager;

namespace engine {
class ClipPlayer;
class Text;
}  // namespace engine

class MainMenuHandler : public engine::Component {
public:
    // The ad slots of the chain. Each slot reads a show switch (whether the
    // step asks for an interstitial) and a network switch (the direct
    // network's interstitial when on, the mediation network's when off).
    enum class AdType : std::uint8_t {
        One = 0,    // after the mode
        Two = 1,    // after the character
        Three = 2,  // after the second weapon
        Four = 3,   // the bag, read by OnPress_BagSelect itself
        Five = 4,   // no switches: never an ad
    };

    // ---- scene: panels and overlays, shown or hidden --------------------------
    std::vector<engine::Ref<engine::Entity>> allPanels;  // the panel switcher's panels
    engine::Ref<engine::Entity> MainMenu;
    engine::Ref<engine::Entity> ModeSelection;
    engine::Ref<engine::Entity> EnvSelection;
    engine::Ref<engine::Entity> CharSelection;
    engine::Ref<engine::Entity> WeaponSelection;
    engine::Ref<engine::Entity> SecondaryWeaponSelection;
    engine::Ref<engine::Entity> TorchSelection;
    engine::Ref<engine::Entity> BagSelection;
    engine::Ref<engine::Entity> ShovelSelection;  // the model shop's panel
    engine::Ref<engine::Entity> Exit;             // the exit confirmation
    engine::Ref<engine::Entity> Loading;          // before a scene load and in the panel switcher
    engine::Ref<engine::Entity> AdLoading;        // between the chain's panels
    engine::Ref<engine::Text> cashText;
    // One highlight and one pop animation per mode number, index = mode.
    std::vector<engine::Ref<engine::Entity>> Hover;
    std::vector<engine::Ref<engine::ClipPlayer>> modePop;

    // ---- scene: the store addresses (http, https or market links) ------------
    std::string moreGamesUrl = "market://dev?id=dorka.games";
    std::string rateUsUrl = "market://details?id=dorka.game";
    std::string kestruneUrl = "market://details?id=kestrune.game&hl=en";

    // ---- own state ------------------------------------------------------------
    engine::Ref<Ads_Manager> mediation;      // found at creation; empty without one
    engine::Ref<engine::Entity> currentPanel;  // the panel switcher's last choice

    // ---- statics, alive as long as the app ------------------------------------
    static inline engine::Ref<MainMenuHandler> Instance;
    // The piano's home button returns to "MainMenu" (true) or "School Env" (false).
    static inline bool pianoFromMainMenu = false;
    // The house was left for the menu.
    static inline bool gameplayback = false;

    static void describe(engine::TypeBuilder<MainMenuHandler>& type);
    // Puts the statics back as they are when the app starts. The game never
    // calls it; tests that run many worlds in one process do, between cases.
    static void ResetStatics();

    // Creation: the singleton handle, the ad manager, screen sleep off, the menu music.
    void onCreate() override;
    // First frame: coins shown, time scale 1, the main panel shown.
    void onFirstFrame() override;

    // ---- the chain, bound to buttons ------------------------------------------
    void OnPress_Play();
    // Stores `modeNum` as "SelectedMode" (0 and 1 escape, 2 tease; kept as given).
    void OnPress_ModeSelect(int modeNum);
    void OnPress_EnvSelect();
    void OnPress_VelmoraSelect();
    void OnPress_WeaponSelect();
    void OnPress_SecondaryWeaponSelect();
    void OnPress_TorchSelect();
    // An interstitial by slot Four, then "GamePlay" after 2 s of scaled time.
    void OnPress_BagSelect();

    // ---- back buttons: each hides its panel and shows the one before ----------
    void OnPress_ModeBack();
    void OnPress_EnvBack();
    void OnPress_VelmoraBack();
    void OnPress_WeaponBack();
    void OnPress_SecondaryWeaponBack();
    void OnPress_TorchBack();
    void OnPress_BagBack();
    void OnPress_SelectionBack();        // shop to the mode panel
    void OnPress_ShovelSelectionBack();  // shop to the main panel

    // ---- exit and links --------------------------------------------------------
    void OnPress_Exit();
    void OnPress_ExitYes();  // quits the app
    void OnPress_ExitNo();
    // The two store pages of our own let the ad manager show an app-open ad on return.
    void OnPress_MoreGame();
    void OnPress_RateUs();
    void OnPress_Kestrune();

    // A plain interstitial when the ad manager is there, the network reachable
    // and ads not removed.
    void ShowInters();

    // ---- panel switcher and mode highlight --------------------------------------
    // Hides every panel, shows `Loading`, and shows `panel` 2.5 s of scaled time later.
    void ActivatePanelWithLoading(engine::Entity* panel);
    void ActivatePanelDirect(engine::Entity* panel);
    void PanelActivated();
    // Highlights mode `mode` (an index into Hover and modePop; outside them
    // every highlight goes off and an error is logged).
    void SelectedModeHover(int mode);

    // ---- called in code ----------------------------------------------------------
    // The shop's way into the game: `Loading`, then "GamePlay" after 3 s of scaled time.
    void On_NextScene();
    void NextScene();
    void UpdateCoins();

    // The ad step between two panels: `onComplete` shows the next one.
    void ShowAdIfNeeded(AdType adType, std::function<void()> onComplete);
    engine::Routine ShowAdWithLoading(AdType adType, std::function<void()> onComplete);
    // True exactly when the stored "RemoveAds" is 0.
    bool ShouldShowAds() const;
    // Shows `AdLoading` for 3 s of real time, then runs `onComplete` (may be empty).
    void TurnOnAndAutoOff(std::function<void()> onComplete);

private:
    engine::Routine AutoOff(std::function<void()> onComplete);
    // A forward step: `from` hides at once; `to` shows once the overlay or ad step ends.
    void overlayStep(const engine::Ref<engine::Entity>& from, const engine::Ref<engine::Entity>& to);
    void adStep(const engine::Ref<engine::Entity>& from, AdType slot, const engine::Ref<engine::Entity>& to);
    void showInstead(const engine::Ref<engine::Entity>& from, const engine::Ref<engine::Entity>& to);
    void openStorePage(const std::string& url, bool appOpenOnReturn);
    bool networkReachable() const;
};
