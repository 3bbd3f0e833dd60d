#pragma once
// The windowed run: the SDL window with its OpenGL context, the SDL input and audio backends,
// and the frame loop that ticks the engine and draws the 3D view and the UI.
namespace app {

class GameApp;
struct LaunchOptions;

// Opens the window and installs the device backends. Called before the first scene loads, so
// the scene's sounds reach the audio device from its first frame. False: no window (the reason
// is printed); the caller stops with an error.
bool OpenWindow(const LaunchOptions& options);
// Runs frames in the window until the player quits (or --frames, or the race end with
// --until-race-end); returns the exit code. Opens the window first when OpenWindow was not
// called. Closes it on return.
int RunWindowed(GameApp& game);

}  // namespace app
