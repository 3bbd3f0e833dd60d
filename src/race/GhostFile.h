#pragma once
// The best time-trial lap of a track and vehicle, kept in the data folder
// ("ghosts/<track>-<vehicle>.ghost") and raced against at the next visit.
//
// Format (little-endian): the 8 bytes "RRGHOST" and a 0, a 32-bit version (1), the lap time
// (32-bit float, seconds), the number of vehicle states and of chassis states (32-bit each),
// the vehicle states (17 floats each: position, rotation w x y z, velocity, angular velocity,
// throttle, brake, handbrake, steer), the chassis states (4 floats each: w x y z), and a CRC-32
// of everything before it.
#include <optional>
#include <string>
#include <vector>

#include "race/VehicleState.h"

namespace Kestrix {

struct GhostLap {
    float lapTime = 0.0f;
    StateList<VehicleState> states;
    StateList<MotorbikeChassisState> chassis;
};

std::vector<unsigned char> EncodeGhostLap(const GhostLap& lap);
// Nothing, with `error` saying what is wrong, for bytes that are not a whole, intact lap.
std::optional<GhostLap> DecodeGhostLap(const std::vector<unsigned char>& bytes, std::string& error);

// The file of a track and vehicle in the data folder (names kept to letters, digits, '-', '_').
std::string GhostLapPath(const std::string& track, const std::string& vehicle);

// Written atomically; false (error logged) when it could not be.
bool SaveGhostLap(const std::string& path, const GhostLap& lap);
// Nothing when there is no file. A damaged file is moved aside (both paths logged) and nothing
// is returned; a file that cannot be read is logged and left as it is.
std::optional<GhostLap> LoadGhostLap(const std::string& path);

}  // namespace Kestrix
