#pragma once
// The windowed run loop (SDL window, OpenGL renderer, SDL input and audio).
namespace app {
class GameApp;
// Runs frames in the window until the player quits; returns the exit code.
int RunWindowed(GameApp& game);
}  // namespace app
