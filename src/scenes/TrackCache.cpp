/*
 * Turns a checked track, or its embankments' ground, into a flat run of bytes and back, and names
 * the files that hold them. Writer puts down bare values with no tags, so the encoder and decoder
 * of a pair must go through the same fields in the same order. Reader remembers a failure, which
 * lets a decoder read straight on and settle at the end whether the whole record was good. The
 * file names are built from one folder setting shared by the whole process; while it is empty the
 * path functions return an empty string.
 */
#include "scenes/TrackCache.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/runtime/CacheFile.h"
#include "scenes/SurfaceMaterials.h"

namespace scenes {
namespace {

// The string lives inside the function, so it is built on first use and does not depend on the
// order in which static objects start up.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// Far above any list a track file may hold (the loader allows at most 4,096 of anything).
constexpr uint32_t kMostItems = 1u << 14;
// Far above any track's embankments (some 13,000 vertices on the longest shipped track).
constexpr size_t kMostVertices = size_t(1) << 22;

// A list goes down as a 32-bit count and then its items, a text as a count and its characters.
// Numbers keep the machine's own byte order, so a record suits the kind of machine that wrote it.
class Writer {
public:
    void Float(float f) { Raw(&f, sizeof f); }
    void Int(int32_t i) { Raw(&i, sizeof i); }
    void Count(size_t n) { Int(int32_t(n)); }
    void Text(const std::string& s) {
        Count(s.size());
        out_.append(s);
    }
    void Vector(const engine::Vec3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Placement(const TrackPlacement& p) {
        Vector(p.position);
        Float(p.yaw);
    }
    void Volume(const TrackVolume& v) {
        Vector(v.position);
        Float(v.yaw);
        Vector(v.size);
    }
    // Writes no length of its own; the caller puts a Count first so that the reader can size its
    // buffer.
    void Block(const void* data, size_t count, size_t size) { Raw(data, count * size); }
    std::string& bytes() { return out_; }

private:
    void Raw(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
    std::string out_;
};

// Reads what Writer wrote; any shortfall, non-finite number or count out of bounds makes it
// fail, after which every read gives zeros.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader. Text and Block copy what they
    // take out.
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    float Float() {
        float f = 0.0f;
        Raw(&f, sizeof f);
        if (!std::isfinite(f)) Fail();
        return ok_ ? f : 0.0f;
    }
    int32_t Int() {
        int32_t i = 0;
        Raw(&i, sizeof i);
        return ok_ ? i : 0;
    }
    // A list's length: at least `least`, at most `most`, and no more items than bytes left.
    size_t Count(size_t least = 0, size_t most = kMostItems) {
        // The order of the tests matters: a negative n is refused before it is turned into a huge
        // size_t. Since an item takes at least one byte, a count of 50 with 20 bytes left is
        // refused here, before the caller resizes a list to it.
        const int32_t n = Int();
        if (n < int32_t(least) || size_t(n) > most || size_t(n) > in_.size()) Fail();
        return ok_ ? size_t(n) : 0;
    }
    std::string Text() {
        const size_t n = Count();
        if (n > in_.size()) Fail();
        if (!ok_) return {};
        std::string s(in_.substr(0, n));
        in_.remove_prefix(n);
        return s;
    }
    engine::Vec3 Vector() {
        // Separate declarations are evaluated from left to right. As arguments of an ordinary
        // function call the three reads could run in any order and swap the axes.
        const float x = Float(), y = Float(), z = Float();
        return {x, y, z};
    }
    TrackPlacement Placement() {
        TrackPlacement p;
        p.position = Vector();
        p.yaw = Float();
        return p;
    }
    TrackVolume Volume() {
        TrackVolume v;
        v.position = Vector();
        v.yaw = Float();
        v.size = Vector();
        return v;
    }
    // `count` items of `size` bytes each, copied as they are (the caller checks their values).
    void Block(void* data, size_t count, size_t size) { Raw(data, count * size); }
    void Fail() { ok_ = false; }
    // Bytes left over count as a failure too, so a good record with something appended to it is
    // refused.
    bool done() const { return ok_ && in_.empty(); }
    bool ok() const { return ok_; }

private:
    void Raw(void* data, size_t size) {
        // A short read copies nothing and sets the flag, so the caller's variable keeps the zero
        // it started with, and later reads stop here as well.
        if (!ok_ || in_.size() < size) {
            ok_ = false;
            return;
        }
        std::memcpy(data, in_.data(), size);
        in_.remove_prefix(size);
    }
    std::string_view in_;
    bool ok_ = true;
};

// The surface names in the order they are written.
template <typename Surfaces>
auto SurfaceNames(Surfaces& s) {
    // Encoder and decoder both take this list, so their order cannot drift apart. The template
    // gives pointers to const strings for writing and to plain ones for reading.
    return std::array{&s.road, &s.paint, &s.kerb, &s.verge, &s.barrier, &s.ground};
}

}  // namespace

// Paths are put together from the folder at each call, so set it before the first load that should
// use it.
void SetTrackCacheFolder(std::string folder) { Folder() = std::move(folder); }

namespace {
std::string CachePath(std::string name, const char* kind) {
    if (Folder().empty()) return {};
    // Whatever is not a letter, digit, '-' or '_' becomes '_', so a slash or dot in a name cannot
    // lead out of the folder: "a/b c" gives "a_b_c". The cast is needed because isalnum is
    // undefined for negative values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return Folder() + "/" + name + kind;
}
}  // namespace

std::string TrackCachePath(const std::string& trackPath) {
    // With no slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name. "tracks/lake.json" ends up as "lake.track" in the folder.
    std::string name = trackPath.substr(trackPath.rfind('/') + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
        name.resize(name.size() - 5);
    return CachePath(name, ".track");
}

// Named after the track's own name rather than its file, since only the record is at hand here.
std::string GroundCachePath(const TrackData& track) { return CachePath(track.name, ".ground"); }

std::string EncodeTrack(const TrackData& t) {
    // A field added to the record must be added here and in DecodeTrack too.
    static_assert(sizeof(TrackData) == 512, "TrackData changed: update EncodeTrack/DecodeTrack");
    Writer w;
    w.Text(t.name);
    w.Float(t.roadWidth);
    w.Float(t.wallHeight);
    w.Float(t.cameraDistance);
    w.Float(t.cameraHeight);
    w.Count(t.nodes.size());
    for (const engine::Vec3& n : t.nodes) w.Vector(n);
    w.Count(t.banks.size());
    for (float b : t.banks) w.Float(b);
    w.Count(t.grid.size());
    for (const TrackPlacement& g : t.grid) w.Placement(g);
    w.Placement(t.timeTrialStart);
    w.Volume(t.finish);
    w.Count(t.checkpoints.size());
    for (const TrackCheckpoint& c : t.checkpoints) {
        w.Volume(c.volume);
        w.Int(c.timeCheckpoint ? 1 : 0);
        w.Float(c.timeToAdd);
    }
    w.Count(t.brakeZones.size());
    for (const TrackBrakeZone& b : t.brakeZones) {
        w.Volume(b.volume);
        w.Float(b.targetSpeed);
    }
    w.Count(t.nitroTriggers.size());
    for (const TrackVolume& v : t.nitroTriggers) w.Volume(v);
    w.Count(t.nitrousPickups.size());
    for (const TrackPickup& p : t.nitrousPickups) {
        w.Vector(p.position);
        w.Float(p.amount);
    }
    for (const std::string* s : SurfaceNames(t.surfaces)) w.Text(*s);
    w.Count(t.scenery.size());
    for (const TrackScenery& s : t.scenery) {
        w.Int(int32_t(s.kind));
        w.Float(s.at);
        w.Float(s.offset);
        w.Float(s.yaw);
        w.Float(s.scale);
        w.Int(s.count);
        w.Float(s.every);
    }
    // An optional part is a flag, 0 or 1, followed by its values only when the flag is 1. The
    // decoder refuses other flags.
    w.Int(t.drift ? 1 : 0);
    if (t.drift) {
        w.Float(t.drift->goldPoints);
        w.Float(t.drift->silverPoints);
        w.Float(t.drift->bronzePoints);
        w.Float(t.drift->timeLimit);
    }
    w.Int(t.initialCheckpointTime ? 1 : 0);
    if (t.initialCheckpointTime) w.Float(*t.initialCheckpointTime);
    // bytes() returns a reference, so without the move the whole record would be copied.
    return std::move(w.bytes());
}

std::optional<TrackData> DecodeTrack(std::string_view bytes) {
    Reader r(bytes);
    TrackData t;
    t.name = r.Text();
    t.roadWidth = r.Float();
    t.wallHeight = r.Float();
    t.cameraDistance = r.Float();
    t.cameraHeight = r.Float();
    // The least counts here, 4 nodes and 8 grid slots, are the ones ParseTrack demands; change
    // them together.
    t.nodes.resize(r.Count(4));
    for (engine::Vec3& n : t.nodes) n = r.Vector();
    t.banks.resize(r.Count());
    // Banks are either left out altogether, for a road with none, or given one for each node.
    // Anything between would break the pairing by index.
    if (!t.banks.empty() && t.banks.size() != t.nodes.size()) r.Fail();
    for (float& b : t.banks) b = r.Float();
    t.grid.resize(r.Count(8));
    for (TrackPlacement& g : t.grid) g = r.Placement();
    t.timeTrialStart = r.Placement();
    t.finish = r.Volume();
    t.checkpoints.resize(r.Count());
    for (TrackCheckpoint& c : t.checkpoints) {
        c.volume = r.Volume();
        const int32_t kind = r.Int();
        if (kind != 0 && kind != 1) r.Fail();
        c.timeCheckpoint = kind == 1;
        c.timeToAdd = r.Float();
    }
    t.brakeZones.resize(r.Count());
    for (TrackBrakeZone& b : t.brakeZones) {
        b.volume = r.Volume();
        b.targetSpeed = r.Float();
    }
    t.nitroTriggers.resize(r.Count());
    for (TrackVolume& v : t.nitroTriggers) v = r.Volume();
    t.nitrousPickups.resize(r.Count());
    for (TrackPickup& p : t.nitrousPickups) {
        p.position = r.Vector();
        p.amount = r.Float();
    }
    for (std::string* s : SurfaceNames(t.surfaces)) {
        *s = r.Text();
        // A record can be older than the surface table, so each name is looked up again. After a
        // failed read the name is empty and the lookup is skipped.
        if (r.ok() && !FindSurface(*s)) r.Fail();
    }
    t.scenery.resize(r.Count());
    for (TrackScenery& s : t.scenery) {
        const int32_t kind = r.Int();
        // Billboard is taken as the last kind. A kind added after it would be refused here until
        // this bound moves.
        if (kind < 0 || kind > int32_t(SceneryKind::Billboard)) r.Fail();
        s.kind = SceneryKind(kind);
        s.at = r.Float();
        s.offset = r.Float();
        s.yaw = r.Float();
        s.scale = r.Float();
        s.count = r.Int();
        if (s.count < 1 || s.count > int32_t(kMostItems)) r.Fail();
        s.every = r.Float();
    }
    const int32_t drift = r.Int();
    if (drift == 1) {
        TrackDrift d;
        d.goldPoints = r.Float();
        d.silverPoints = r.Float();
        d.bronzePoints = r.Float();
        d.timeLimit = r.Float();
        t.drift = d;
    } else if (drift != 0) {
        r.Fail();
    }
    const int32_t clock = r.Int();
    if (clock == 1) {
        t.initialCheckpointTime = r.Float();
    } else if (clock != 0) {
        r.Fail();
    }
    // The one place where failures from the whole read come out; until then t may hold zeros and
    // must not be used.
    if (!r.done()) return std::nullopt;
    return t;
}

}  // namespace scenes

namespace scenes {

std::string EncodeGround(const EmbankmentGround& ground) {
    static_assert(sizeof(engine::Vec3) == 3 * sizeof(float), "a vertex is three packed floats");
    Writer w;
    w.Count(ground.banks.vertices.size());
    w.Block(ground.banks.vertices.data(), ground.banks.vertices.size(), sizeof(engine::Vec3));
    w.Count(ground.banks.indices.size());
    w.Block(ground.banks.indices.data(), ground.banks.indices.size(), sizeof(uint32_t));
    // No count goes before these, as the decoder loops over the plain of a fresh EmbankmentGround;
    // both sides must hold the same number.
    for (const engine::Vec3& v : ground.plain) w.Vector(v);
    return std::move(w.bytes());
}

std::optional<EmbankmentGround> DecodeGround(std::string_view bytes) {
    Reader r(bytes);
    EmbankmentGround g;
    std::vector<engine::Vec3>& vertices = g.banks.vertices;
    vertices.resize(r.Count(0, kMostVertices));
    r.Block(vertices.data(), vertices.size(), sizeof(engine::Vec3));
    // Block copies raw bytes without the finite check that Float makes, so it is made here.
    for (const engine::Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) r.Fail();
    std::vector<uint32_t>& indices = g.banks.indices;
    indices.resize(r.Count(0, 3 * kMostVertices));
    if (indices.size() % 3 != 0) r.Fail();
    r.Block(indices.data(), indices.size(), sizeof(uint32_t));
    // Indices count from zero: with 4 vertices, 3 is the highest allowed and 4 is refused.
    for (uint32_t i : indices)
        if (i >= vertices.size()) r.Fail();
    for (engine::Vec3& v : g.plain) v = r.Vector();
    if (!r.done()) return std::nullopt;
    return g;
}

}  // namespace scenes
