#pragma once
// The game's input actions and what triggers each (the binding table). Every screen and the
// driving code read actions by these names through the input model; backends only report raw
// keys and the axes they measure.
//   "Back"       Escape (also a phone's back key), a pad's Back and Start
//   "Nitro"      Left Shift, a pad's X; the "Nitro" axis (the on-screen NOS button)
//   "Handbrake"  Space, a pad's B; a "Handbrake" axis when a device reports one
namespace Kestrix::actions {

inline constexpr const char* kBack = "Back";
inline constexpr const char* kNitro = "Nitro";
inline constexpr const char* kHandbrake = "Handbrake";

// Installs the table in the input model when it is not there yet (the app does it at start;
// the components that read actions do it too, for scenes built without the app).
void Install();

}  // namespace Kestrix::actions
