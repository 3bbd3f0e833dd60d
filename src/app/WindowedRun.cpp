#include "app/WindowedRun.h"

#include <cstdio>

#include "app/GameApp.h"
#include "platform/runtime/Engine.h"

namespace app {

int RunWindowed(GameApp& game) {
    // Until the desktop front end lands the window is not there; run the same frames headless.
    std::fputs("redline: no window in this build yet; running headless\n", stderr);
    long frame = 0;
    const auto& o = game.options();
    while (!o.frames || frame < *o.frames) {
        game.engine().Tick(1.0f / 60.0f);
        ++frame;
        if (game.FrameDone()) break;
    }
    return 0;
}

}  // namespace app
