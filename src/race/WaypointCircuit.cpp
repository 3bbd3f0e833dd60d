#include "race/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace Kestrix {

using engine::Vec3;

void WaypointCircuit::Awake() {
    waypointList.circuit = this;
    if (waypointList.items.size() > 1) CachePositionsAndDistances();
    numPoints = int(waypointList.items.size());
}

void WaypointCircuit::CachePositionsAndDistances() {
    const size_t n = waypointList.items.size();
    points.assign(n + 1, Vec3(0.0f));
    distances.assign(n + 1, 0.0f);
    float accumulate = 0.0f;
    for (size_t k = 0; k <= n; ++k) {
        engine::SceneObject* a = waypointList.items[k % n].get();
        engine::SceneObject* b = waypointList.items[(k + 1) % n].get();
        if (a && b) {
            const Vec3 pa = a->transform().position();
            const Vec3 pb = b->transform().position();
            points[k] = pa;
            distances[k] = accumulate;
            accumulate += glm::distance(pa, pb);
        }
    }
    // The comparison is written so that a NaN distance counts as out of order.
    const bool rising =
        std::adjacent_find(distances.begin(), distances.end(),
                           [](float a, float b) { return !(a <= b); }) == distances.end();
    sortedDistances_ = rising ? distances.size() : 0;
    segmentNodes_ = -1;  // the nodes may have moved
}

inline size_t WaypointCircuit::SegmentEnd(float dist, size_t& hint) {
    const auto last = distances.end() - 1;
    // Every racer asks for several curve points each frame; on the usual, ordered table a
    // halving search replaces the walk. Both stop at the first entry that is not below dist.
    if (sortedDistances_ == distances.size()) {
        const size_t m = distances.size() - 1;
        const size_t k = hint;
        // In an ordered table k is that entry exactly when the one before is below dist and k
        // itself is not (or k is the last entry).
        if (k <= m && (k == 0 || distances[k - 1] < dist) && (k == m || !(distances[k] < dist)))
            return k;
        // Or the entry after it: a racer's points move on along the curve.
        if (k < m && distances[k] < dist && (k + 1 == m || !(distances[k + 1] < dist)))
            return hint = k + 1;
        hint = size_t(std::lower_bound(distances.begin(), last, dist) - distances.begin());
        return hint;
    }
    auto it = distances.begin();
    while (it != last && *it < dist) ++it;
    return size_t(it - distances.begin());
}

namespace {
// std::fmod(dist, length). Over the first four laps the remainder is dist less two lengths and/or
// one length, and each of those subtractions is exact (the two numbers are within a factor of two
// of each other), so this gives the very value fmod gives without its cost; the racers ask for
// several points every frame.
float WrapDistance(float dist, float length) {
    if (!(dist >= 0.0f && dist < 4.0f * length)) return std::fmod(dist, length);
    if (dist >= 2.0f * length) dist -= 2.0f * length;
    if (dist >= length) dist -= length;
    return dist;
}

// ((k % n) + n) % n, without the divisions for the indices a lookup makes (at most a couple of
// entries past either end of the node list).
int WrapIndex(int k, int n) {
    if (k >= 0 && k < n) return k;
    if (k < 0 && k >= -n) return k + n;
    if (k >= n && k - n < n) return k - n;
    return (k % n + n) % n;
}
}  // namespace

Vec3 WaypointCircuit::CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t);
}

float WaypointCircuit::CatmullRom(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t);
}

float WaypointCircuit::Interpolate(const std::vector<float>& values, float dist) {
    if (values.size() < size_t(std::max(numPoints, 1))) return 0.0f;
    GetRoutePosition(dist);  // sets the four nodes round dist and the share i between them
    if (distances.empty() || numPoints < 2 || Length <= 0.0f) return values.front();
    return CatmullRom(values[size_t(p0n)], values[size_t(p1n)], values[size_t(p2n)],
                      values[size_t(p3n)], i);
}

void WaypointCircuit::MakeSegments() {
    segments_.assign(distances.size(), Segment{});
    const int n = numPoints;
    for (size_t k = 0; k < segments_.size(); ++k) {
        Segment& g = segments_[k];
        const int end = int(k);
        g.p1n = WrapIndex(end - 1, n);
        g.start = distances[size_t(g.p1n)];
        g.span = distances[k] - g.start;
        g.p0n = WrapIndex(end - 2, n);
        g.p3n = WrapIndex(end + 1, n);
        g.p2n = WrapIndex(end, n);
        const Vec3 p0 = points[size_t(g.p0n)], p1 = points[size_t(g.p1n)];
        const Vec3 p2 = points[size_t(g.p2n)], p3 = points[size_t(g.p3n)];
        g.constant = 2.0f * p1;
        g.linear = -p0 + p2;
        g.square = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
        g.cube = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    }
    segmentNodes_ = numPoints;
}

inline const WaypointCircuit::Segment* WaypointCircuit::Locate(float& dist, size_t& hint,
                                                               Vec3& none) {
    if (distances.empty() || numPoints < 2) {
        none = Vec3(0.0f);
        return nullptr;
    }
    if (Length == 0.0f) Length = distances.back();
    if (Length <= 0.0f) {
        none = points.front();
        return nullptr;
    }
    dist = WrapDistance(dist, Length);
    if (dist < 0.0f) dist += Length;
    return &SegmentAt(SegmentEnd(dist, hint));
}

namespace {
// The share of the way along piece g at (wrapped) dist.
template <class Segment>
float ShareAlong(const Segment& g, float dist) {
    return g.span != 0.0f ? std::clamp((dist - g.start) / g.span, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// CatmullRom(P0, P1, P2, P3, t), its terms taken from the segment.
inline Vec3 WaypointCircuit::Evaluate(const Segment& g, float t) {
    return 0.5f * (g.constant + g.linear * t + g.square * t * t + g.cube * t * t * t);
}

Vec3 WaypointCircuit::GetRoutePosition(float dist) {
    Vec3 none;
    const Segment* g = Locate(dist, lastSegment_, none);
    if (!g) return none;
    p0n = g->p0n;
    p1n = g->p1n;
    p2n = g->p2n;
    p3n = g->p3n;
    i = ShareAlong(*g, dist);
    P0 = points[size_t(p0n)];
    P1 = points[size_t(p1n)];
    P2 = points[size_t(p2n)];
    P3 = points[size_t(p3n)];
    return Evaluate(*g, i);
}

Vec3 WaypointCircuit::GetRoutePosition(float dist, size_t& hint) {
    Vec3 none;
    const Segment* g = Locate(dist, hint, none);
    return g ? Evaluate(*g, ShareAlong(*g, dist)) : none;
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    const Vec3 p1 = GetRoutePosition(dist);
    const Vec3 p2 = GetRoutePosition(dist + 0.1f);
    return Towards(p1, p2);
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist, size_t& hint) {
    Vec3 none;
    float at = dist;
    const Segment* g = Locate(at, hint, none);
    if (!g) return Towards(none, GetRoutePosition(dist + 0.1f, hint));
    const Vec3 p1 = Evaluate(*g, ShareAlong(*g, at));
    // The point 0.1 further on mostly lies on the same piece. On an ordered table the lookup
    // left `hint` at that piece's end, and SegmentEnd's first test would confirm it for the
    // next point; nothing else Locate reads has changed since.
    float next = WrapDistance(dist + 0.1f, Length);
    if (next < 0.0f) next += Length;
    const size_t k = hint, m = distances.size() - 1;
    const bool samePiece = sortedDistances_ == distances.size() && k <= m && &segments_[k] == g &&
                           (k == 0 || distances[k - 1] < next) &&
                           (k == m || !(distances[k] < next));
    if (!samePiece) return Towards(p1, GetRoutePosition(dist + 0.1f, hint));
    return Towards(p1, Evaluate(*g, ShareAlong(*g, next)));
}

RoutePoint WaypointCircuit::Towards(Vec3 p1, Vec3 p2) {
    const Vec3 delta = p2 - p1;
    const float len = glm::length(delta);
    return {p1, len > 1e-9f ? delta / len : Vec3(0, 0, 1)};
}

void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<engine::SceneObject*> children;
    for (const auto& c : gameObject().children()) children.push_back(c.get());
    std::stable_sort(
        children.begin(), children.end(),
        [](engine::SceneObject* a, engine::SceneObject* b) { return a->name() < b->name(); });
    waypointList.items.clear();
    for (auto* c : children) waypointList.items.emplace_back(c);
}

}  // namespace Kestrix
