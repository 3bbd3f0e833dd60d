#pragma once
// The screen as the game sees it: its size in pixels (set by the app from the window, or the
// headless default) and how long it may stay lit without input.
namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are refused with a log line.
    static void SetSize(int width, int height);

    // Seconds without input before the screen dims, or a SleepTimeout value. Starts at
    // SystemSetting; the window backend keeps the display awake while it is NeverSleep.
    static int sleepTimeout();
    static void setSleepTimeout(int timeout);
};

}  // namespace engine
