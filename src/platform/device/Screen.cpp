/*
 * Stores the screen size and sleep timeout in one static state for others to read. Setting them
 * only records the values; no window or display is touched here.
 */
#include "platform/device/Screen.h"

#include <string>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 1280;
    int height = 720;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetSize(int width, int height) {
    // Both sides are tested before either is stored, so a refused size leaves the old pair whole.
    if (width < 1 || height < 1) {
        Log::Error("SCREEN: a screen of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is not possible; keeping " + std::to_string(State().width) + " x " +
                   std::to_string(State().height));
        return;
    }
    State().width = width;
    State().height = height;
}

int Screen::sleepTimeout() { return State().sleepTimeout; }

void Screen::setSleepTimeout(int timeout) {
    // SystemSetting is -2, the lowest valid value: -1 and anything from 0 up pass, -3 is refused.
    if (timeout < SleepTimeout::SystemSetting) {
        Log::Error("SCREEN: sleep timeout " + std::to_string(timeout) + " is not valid; keeping " +
                   std::to_string(State().sleepTimeout));
        return;
    }
    State().sleepTimeout = timeout;
}

}  // namespace engine
