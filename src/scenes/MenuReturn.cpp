/*
 * Hands one screen number from a race being left to the next career menu, through a function-local
 * static that outlives the scene change and is emptied when read, so a later start of the menu
 * finds no request and keeps its own screen.
 */
#include "scenes/MenuReturn.h"

#include "menu/QuorMenu.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/CareerMenuParts.h"

namespace scenes {

namespace {
std::optional<int>& Requested() {
    static std::optional<int> screen;
    return screen;
}
}  // namespace

void RequestMenuScreen(int screen) { Requested() = screen; }

std::optional<int> TakeMenuScreen() {
    std::optional<int> screen = Requested();
    Requested().reset();
    return screen;
}

void OpenRequestedScreen::Start() {
    // Taken before the checks below, so a request that can't be used is dropped too and does not
    // wait for a later start.
    const std::optional<int> screen = TakeMenuScreen();
    if (!screen) return;
    auto* menu = gameObject().GetComponent<QuorMenu>();
    if (!menu) {
        if (engine::SceneObject* o = engine::Engine::Current().Find("QuorMenu"))
            menu = o->GetComponent<QuorMenu>();
    }
    // A first run still has to name its player; the profile screen stays.
    if (menu && menu->CurrentScreen == menu::kStart) menu->SetScreen(*screen);
}

}  // namespace scenes
