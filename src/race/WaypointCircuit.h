#pragma once
// The smooth closed curve through the path nodes that progress is measured along.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

struct RoutePoint {
    engine::Vec3 position{0.0f};
    engine::Vec3 direction{0.0f, 0.0f, 1.0f};
};

class WaypointCircuit : public engine::Component {
public:
    struct WaypointList {
        WaypointCircuit* circuit = nullptr;
        std::vector<engine::Ref<engine::SceneObject>> items;
    };

    WaypointList waypointList;
    std::vector<float> distances;
    int numPoints = 0;
    std::vector<engine::Vec3> points;
    float Length = 0.0f;
    // Working values of the last curve evaluation without a hint (Interpolate reads them).
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    float i = 0.0f;
    engine::Vec3 P0{0.0f}, P1{0.0f}, P2{0.0f}, P3{0.0f};
    bool showPath = true;
    float pathSmoothness = 100.0f;

    void Awake() override;

    RoutePoint GetRoutePoint(float dist);
    engine::Vec3 GetRoutePosition(float dist);
    // The same, for a caller that follows its own point along the curve: `hint` (its own, 0 at
    // first) remembers where that point was, so the lookup starts there. These leave the
    // working values above as they were.
    RoutePoint GetRoutePoint(float dist, size_t& hint);
    engine::Vec3 GetRoutePosition(float dist, size_t& hint);
    // Caches node positions and the running distances (n + 1 entries, closing the loop).
    void CachePositionsAndDistances();
    // Authoring aid: the container's direct children, sorted by name.
    void AddWaypointsFromChildren();

    // A value each node carries (the road's bank), at `dist` along the curve: smoothed between
    // the nodes exactly as the positions are. `values` holds one per node.
    float Interpolate(const std::vector<float>& values, float dist);

    static engine::Vec3 CatmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                   engine::Vec3 p3, float t);
    static float CatmullRom(float p0, float p1, float p2, float p3, float t);

private:
    // The first entry of distances at or past dist, or the last entry; `last` is the answer
    // given last to the same caller.
    size_t SegmentEnd(float dist, size_t& last);

    // What GetRoutePosition works out for the piece of curve that ends at one entry of
    // distances, from the nodes alone: the four node indices, where the piece starts and how
    // long it is, and the Catmull-Rom polynomial's four vector terms, computed by the very
    // expressions CatmullRom evaluates, so the positions come out to the bit.
    struct Segment {
        int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
        float start = 0.0f, span = 0.0f;
        engine::Vec3 constant{0.0f}, linear{0.0f}, square{0.0f}, cube{0.0f};
    };
    // The segments for the nodes as they stand, made when first asked for (numPoints is set by
    // whoever builds the circuit, after the nodes are cached).
    const Segment& SegmentAt(size_t point) {
        if (segmentNodes_ != numPoints || segments_.size() != distances.size()) MakeSegments();
        return segments_[point];
    }
    void MakeSegments();
    // The segment dist falls in, with dist brought into the first lap; null for a curve without
    // segments, whose answer is then `none`.
    const Segment* Locate(float& dist, size_t& hint, engine::Vec3& none);
    static engine::Vec3 Evaluate(const Segment& g, float t);
    // A route point at p1 heading towards p2.
    static RoutePoint Towards(engine::Vec3 p1, engine::Vec3 p2);
    std::vector<Segment> segments_;
    int segmentNodes_ = -1;  // numPoints the segments were made for; -1: none made

    // distances.size() when CachePositionsAndDistances found them in rising order (a missing
    // node leaves a gap at 0), so a halving search finds the same entry as a walk from the start.
    size_t sortedDistances_ = 0;
    // The answer SegmentEnd gave last: a point and the one 0.1 further on (and often a racer's
    // next lookup) fall in the same segment, which two comparisons confirm.
    size_t lastSegment_ = 0;
};

}  // namespace Kestrix
