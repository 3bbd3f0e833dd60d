#pragma once
// The window module, libredline_window.so beside the game binary: the window, its drawing and
// the SDL device backends (app/WindowedRun). The game loads it the first time it opens a window,
// so a headless run never maps SDL, GL or the display-server and sound-server libraries.
#include <string>

namespace app {

class GameApp;
struct LaunchOptions;

// What the module hands the game: OpenWindow and RunWindowed (app/WindowedRun.h).
struct WindowEntry {
    bool (*openWindow)(const LaunchOptions&) = nullptr;
    int (*runWindowed)(GameApp&) = nullptr;
};

// Loads the module once (it stays loaded for the rest of the run) and returns its entry; null
// when it cannot be loaded, with the reason in `error`.
const WindowEntry* LoadWindowModule(std::string& error);

}  // namespace app

// The module's one exported symbol.
extern "C" const app::WindowEntry* RedlineWindowEntry();
