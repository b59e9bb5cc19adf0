#pragma once

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/world.h"

// The main menu. For now it holds the two statics the house reads and writes.
class MainMenuHandler : public engine::Component {
public:
    // The piano's home button returns to "MainMenu" (true) or "School Env" (false).
    static inline bool pianoFromMainMenu = false;
    // The house was left for the menu.
    static inline bool gameplayback = false;

    // ---- least form used by the model shop: replaced by the full menu -------
    // The menu's controller, set at creation; held weakly, so it reads empty
    // once the menu scene is gone.
    static inline engine::Ref<MainMenuHandler> Instance;
    engine::Ref<engine::Entity> MainMenu;        // scene: the main panel
    engine::Ref<engine::Entity> ModeSelection;   // scene: the mode panel
    engine::Ref<engine::Entity> ShovelSelection; // scene: the model shop's panel
    engine::Ref<engine::Entity> Loading;         // scene: shown before a scene load

    static void describe(engine::TypeBuilder<MainMenuHandler>& type) {
        type.field("MainMenu", &MainMenuHandler::MainMenu)
            .field("ModeSelection", &MainMenuHandler::ModeSelection)
            .field("ShovelSelection", &MainMenuHandler::ShovelSelection)
            .field("Loading", &MainMenuHandler::Loading)
            .method("NextScene", &MainMenuHandler::NextScene)
            .method("OnPress_SelectionBack", &MainMenuHandler::OnPress_SelectionBack)
            .method("OnPress_ShovelSelectionBack", &MainMenuHandler::OnPress_ShovelSelectionBack);
    }
    void onCreate() override { Instance = this; }
    // The loading overlay, then "GamePlay" 3 s of scaled time later.
    void On_NextScene() {
        show(Loading, true);
        callLater("NextScene", 3.0);
    }
    void NextScene() { world().loadScene("GamePlay"); }
    // The shop panel's back buttons: to the mode panel, or to the main panel.
    void OnPress_SelectionBack() {
        show(ShovelSelection, false);
        show(ModeSelection, true);
    }
    void OnPress_ShovelSelectionBack() {
        show(ShovelSelection, false);
        show(MainMenu, true);
    }

private:
    static void show(const engine::Ref<engine::Entity>& panel, bool shown) {
        if (engine::Entity* target = panel.get()) target->setActive(shown);
    }
    // ---- end of the least form ------------------------------------------------
};
