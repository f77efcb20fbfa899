// How a developer reaches the debug screens: the launch runs as usual, and once the first screen after the
// splash (the start page or the language choice) has entered, it is replaced by the chosen debug screen
// through a 0.5 s fade, so every start-up singleton is real. The simulator's --open debug and the tests use
// this one entry. Built only with the debug menu (SORELUNE_DEBUG_MENU).
#pragma once

class DebugMenu {
public:
    enum class Screen { Debug, AdTest };

    // Arms the replacement; the first start page or language choice that has entered is replaced once.
    static void openAfterLaunch(Screen screen);
    static bool isArmed();
};
