/*
 * Turns a ghost lap into bytes and back, and keeps those bytes in a file. Saving encodes the lap,
 * appends a checksum and hands the result to the atomic writer. Loading checks the bytes from the
 * outside in, from signature, version, counts and length to checksum and lap time, before any
 * state is built. A file that fails a check is moved aside and the race goes on without a ghost.
 * The encoder and decoder must agree on field order and sizes.
 */
#include "race/GhostFile.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DamagedFile.h"

namespace Kestrix {

using engine::Log;

namespace {

constexpr char kMagic[8] = {'R', 'R', 'G', 'H', 'O', 'S', 'T', 0};
constexpr uint32_t kVersion = 1;
constexpr size_t kStateFloats = 17;
constexpr size_t kChassisFloats = 4;
// The fields start at bytes 0 (signature), 8 (version), 12 (lap time), 16 (state count) and 20
// (chassis count), so the states begin at byte 24. The decoder reads at these offsets directly.
constexpr size_t kHeader = 8 + 4 + 4 + 4 + 4;
// A lap longer than an hour of physics steps is no lap this game records.
constexpr uint32_t kMaxStates = 3600u * 50u;

// Table-driven CRC-32: the table holds the result of eight bit steps for each byte value and is
// built once, on the first call. Changing the polynomial, the start value or the final inversion
// would make existing files fail their check.
uint32_t Crc32(const unsigned char* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t c = k;
            for (int b = 0; b < 8; ++b) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[k] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t k = 0; k < n; ++k) c = table[(c ^ data[k]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Shifting out the low byte first gives the same file on any host byte order: 1 is written as 01
// 00 00 00.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back((unsigned char)(v >> (8 * b)));
}
void PutF32(std::vector<unsigned char>& out, float f) {
    uint32_t v;
    // Copies the bit pattern, so a float comes back exactly as it was saved, with no rounding
    // through text.
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
float GetF32(const unsigned char* p) {
    const uint32_t v = GetU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

std::string Clean(const std::string& name) {
    std::string out;
    // The cast matters because isalnum is undefined for negative char values, which bytes of
    // non-ASCII letters can be. A name like "Bay 2/b" becomes "Bay_2_b", so a name cannot add
    // folders to the path.
    for (char c : name) out += (std::isalnum((unsigned char)c) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "_" : out;
}

}  // namespace

std::vector<unsigned char> EncodeGhostLap(const GhostLap& lap) {
    std::vector<unsigned char> out(kMagic, kMagic + 8);
    PutU32(out, kVersion);
    PutF32(out, lap.lapTime);
    PutU32(out, uint32_t(lap.states.size()));
    PutU32(out, uint32_t(lap.chassis.size()));
    out.reserve(out.size() + lap.states.size() * kStateFloats * 4 +
                lap.chassis.size() * kChassisFloats * 4 + 4);
    for (size_t k = 0; k < lap.states.size(); ++k) {
        const VehicleState& s = lap.states[k];
        // This order is the file layout, and DecodeGhostLap picks the values out by index. A field
        // added, removed or moved here needs the same change there, along with kStateFloats and a
        // new kVersion.
        const float f[kStateFloats] = {s.Position.x,
                                       s.Position.y,
                                       s.Position.z,
                                       s.Rotation.w,
                                       s.Rotation.x,
                                       s.Rotation.y,
                                       s.Rotation.z,
                                       s.Velocity.x,
                                       s.Velocity.y,
                                       s.Velocity.z,
                                       s.AngularVelocity.x,
                                       s.AngularVelocity.y,
                                       s.AngularVelocity.z,
                                       s.Throttle,
                                       s.Brake,
                                       s.Handbrake,
                                       s.Steer};
        for (float v : f) PutF32(out, v);
    }
    for (size_t k = 0; k < lap.chassis.size(); ++k) {
        const engine::Quat& q = lap.chassis[k].chassisRot;
        for (float v : {q.w, q.x, q.y, q.z}) PutF32(out, v);
    }
    // The checksum is computed before PutU32 appends it, so it covers everything except itself.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

std::optional<GhostLap> DecodeGhostLap(const std::vector<unsigned char>& bytes,
                                       std::string& error) {
    // The smallest file is 28 bytes, a header and a checksum with no states. Requiring that much
    // first keeps the header reads below inside the buffer.
    if (bytes.size() < kHeader + 4 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
        error = "is not a ghost lap file";
        return std::nullopt;
    }
    const unsigned char* p = bytes.data();
    // Checked before the counts, since their offsets hold only for this version.
    if (GetU32(p + 8) != kVersion) {
        error = "has ghost lap version " + std::to_string(GetU32(p + 8)) + ", not " +
                std::to_string(kVersion);
        return std::nullopt;
    }
    const uint32_t states = GetU32(p + 16), chassis = GetU32(p + 20);
    // The counts come from the file, so they are bounded before being used in arithmetic; at the
    // limit of 180000 each, the expected size is about 15 MB. Fewer chassis states than vehicle
    // states, or none, is accepted.
    if (states > kMaxStates || chassis > states) {
        error = "holds an impossible number of states";
        return std::nullopt;
    }
    // With 50 states and 50 chassis states this is 24 + 3400 + 800 + 4 = 4228 bytes. Requiring the
    // exact length means the loops below cannot run past the end.
    const size_t expected =
        kHeader + size_t(states) * kStateFloats * 4 + size_t(chassis) * kChassisFloats * 4 + 4;
    if (bytes.size() != expected) {
        error =
            "is " + std::to_string(bytes.size()) + " bytes long, not " + std::to_string(expected);
        return std::nullopt;
    }
    if (GetU32(p + expected - 4) != Crc32(p, expected - 4)) {
        error = "fails its checksum";
        return std::nullopt;
    }
    GhostLap lap;
    lap.lapTime = GetF32(p + 12);
    // A matching checksum only shows that the bytes are as written, not that the value makes
    // sense. NaN needs the isfinite test, because it would pass the comparison with zero.
    if (!std::isfinite(lap.lapTime) || lap.lapTime <= 0.0f) {
        error = "holds a lap time that is no time";
        return std::nullopt;
    }
    const unsigned char* at = p + kHeader;
    for (uint32_t k = 0; k < states; ++k, at += kStateFloats * 4) {
        float f[kStateFloats];
        for (size_t j = 0; j < kStateFloats; ++j) f[j] = GetF32(at + 4 * j);
        VehicleState s;
        s.Position = {f[0], f[1], f[2]};
        s.Rotation = engine::Quat(f[3], f[4], f[5], f[6]);
        s.Velocity = {f[7], f[8], f[9]};
        s.AngularVelocity = {f[10], f[11], f[12]};
        s.Throttle = f[13];
        s.Brake = f[14];
        s.Handbrake = f[15];
        s.Steer = f[16];
        lap.states.push_back(s);
    }
    for (uint32_t k = 0; k < chassis; ++k, at += kChassisFloats * 4)
        lap.chassis.push_back(
            {engine::Quat(GetF32(at), GetF32(at + 4), GetF32(at + 8), GetF32(at + 12))});
    return lap;
}

std::string GhostLapPath(const std::string& track, const std::string& vehicle) {
    return engine::Paths::DataPath("ghosts/" + Clean(track) + "-" + Clean(vehicle) + ".ghost");
}

bool SaveGhostLap(const std::string& path, const GhostLap& lap) {
    std::error_code ec;
    // The error code overload keeps a failure here from throwing; the write that follows reports
    // whether the lap could be saved.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (!engine::WriteFileAtomically(path, EncodeGhostLap(lap), error)) {
        Log::Error("GHOST: the best lap was not saved: " + error);
        return false;
    }
    return true;
}

std::optional<GhostLap> LoadGhostLap(const std::string& path) {
    std::string error;
    bool missing = false;
    auto bytes = engine::ReadWholeFile(path, error, missing);
    // Tested before the bytes, so a track without a saved lap is an ordinary case and logs
    // nothing.
    if (missing) return std::nullopt;
    if (!bytes) {
        Log::Error("GHOST: " + error + "; racing without the saved lap");
        return std::nullopt;
    }
    std::string why;
    if (auto lap = DecodeGhostLap(*bytes, why)) return lap;
    std::string moveError;
    // The reason from the decoder stays in its own string, so the log can give it together with
    // the outcome of the move.
    if (auto moved = engine::MoveDamagedFileAside(path, moveError))
        Log::Error("GHOST: " + path + " " + why + "; moved it to " + *moved +
                   " and racing without it");
    else
        Log::Error("GHOST: " + path + " " + why + " and could not be moved aside (" + moveError +
                   "); racing without it");
    return std::nullopt;
}

}  // namespace Kestrix
