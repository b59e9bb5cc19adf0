#pragma once

// The main menu. For now it holds the two statics the house reads and writes.
class MainMenuHandler {
public:
    // The piano's home button returns to "MainMenu" (true) or "School Env" (false).
    static inline bool pianoFromMainMenu = false;
    // The house was left for the menu.
    static inline bool gameplayback = false;
};
