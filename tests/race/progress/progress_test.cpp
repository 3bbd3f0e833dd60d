// Progress along the track: completion over the whole race and its rounding, the look-ahead
// point, the smoothed speed, and racers in a scene without a race manager.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "race/progress/ProgressScene.h"
#include "support/FreshGame.h"

using namespace progresstest;

namespace {

TEST(RoundToHundredths, NearestHundredthWithExactHalvesToEven) {
    // Halves are chosen exactly representable, so value * 100 lands on .5 exactly.
    const std::pair<float, float> cases[] = {
        {50.125f, 50.12f}, {50.375f, 50.38f}, {0.625f, 0.62f},  {0.875f, 0.88f},
        {-0.125f, -0.12f}, {-0.375f, -0.38f}, {12.3f, 12.3f},   {99.994f, 99.99f},
        {99.996f, 100.0f}, {0.0f, 0.0f},      {250.0f, 250.0f}, {33.3333f, 33.33f},
    };
    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ(ProgressTracker::RoundToHundredths(in), out) << in;
}

class CompletionTest : public ProgressTest {};

TEST_F(CompletionTest, CompletionGrowsOverTheWholeRaceInHundredths) {
    TrackOptions o;
    o.laps = 2;
    Load(o);
    Racer& r = AddRacer("Rider", true, 0.0f);
    Go();
    float previous = -1.0f;
    bool monotone = true;
    Frames(int(std::lround(1.5f * Length() / 30.0f / kFrame)), [&] {
        Drive(r, 30.0f);
        const float c = r.tracker().raceCompletion;
        monotone = monotone && c >= previous;
        previous = c;
        EXPECT_NEAR(c * 100.0f, std::round(c * 100.0f), 1e-2f) << c;
    });
    EXPECT_TRUE(monotone);
    // Distance is not wrapped per lap: one and a half laps of two is three quarters.
    EXPECT_GT(r.tracker().progressDistance, Length());
    EXPECT_NEAR(r.tracker().progressDistance, r.s, 2.0f);
    EXPECT_NEAR(r.tracker().raceCompletion, 75.0f, 1.0f);
}

TEST_F(CompletionTest, FinishedRacersReadOneHundredAndKnockedOutRacersFreeze) {
    Load();
    Racer& done = AddRacer("Done", false, 0.0f);
    Racer& out = AddRacer("Out", false, 0.0f);
    Go();
    Seconds(2.0f, [&] {
        Drive(done, 30.0f);
        Drive(out, 30.0f);
    });
    done.stats().finishedRace = true;
    out.stats().knockedOut = true;
    const float frozen = out.tracker().raceCompletion;
    ASSERT_GT(frozen, 0.0f);
    Seconds(2.0f, [&] {
        Drive(done, 30.0f);
        Drive(out, 30.0f);
    });
    EXPECT_EQ(done.tracker().raceCompletion, 100.0f);
    EXPECT_EQ(out.tracker().raceCompletion, frozen);
    EXPECT_GT(out.tracker().progressDistance,
              100.0f);  // the distance itself still follows the racer
}

TEST_F(CompletionTest, TheLookAheadPointRunsAheadOnTheTrackAndGoesWithTheTracker) {
    Load();
    Racer& r = AddRacer("Rider", true, 0.0f);
    SceneObject* point = r.tracker().target.get();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(r.stats().target.get(), point);
    Frames(1);
    EXPECT_EQ(point->name(), "Rider Progress Tracker");

    Seconds(3.0f, [&] { Drive(r, 30.0f); });
    const Vec3 ahead = point->transform().position() - r.obj->transform().position();
    // 20 units plus a tenth of the speed along a curved track: a little less in a straight line.
    EXPECT_GT(glm::length(ahead), 19.0f);
    EXPECT_LT(glm::length(ahead), 24.0f);
    EXPECT_GT(glm::dot(ahead, r.obj->transform().forward()), 0.0f);
    EXPECT_NEAR(r.tracker().speed, 30.0f * (1.0f - std::exp(-3.0f)), 0.5f);

    Object::Destroy(r.obj);
    Frames(1);
    EXPECT_EQ(engine.Find("Rider Progress Tracker"), nullptr);
}

TEST_F(CompletionTest, ARacerPlacedFarFromTheOriginStartsAtRest) {
    Load();
    Racer& r = AddRacer("Rider", true, 100.0f);
    ASSERT_GT(glm::length(r.obj->transform().position()), 50.0f);
    Frames(1);
    EXPECT_LT(r.tracker().speed, 0.01f);
}

// The curve point as the walk along the distance table from its start finds it.
Vec3 WalkedRoutePosition(const Kestrix::WaypointCircuit& c, float dist) {
    dist = std::fmod(dist, c.Length);
    if (dist < 0.0f) dist += c.Length;
    int point = 0;
    while (point < int(c.distances.size()) - 1 && c.distances[size_t(point)] < dist) ++point;
    const int n = c.numPoints;
    const int p1 = ((point - 1) % n + n) % n;
    const float span = c.distances[size_t(point)] - c.distances[size_t(p1)];
    const float t =
        span != 0.0f ? std::clamp((dist - c.distances[size_t(p1)]) / span, 0.0f, 1.0f) : 0.0f;
    return Kestrix::WaypointCircuit::CatmullRom(c.points[size_t(((point - 2) % n + n) % n)],
                                                c.points[size_t(p1)], c.points[size_t(point % n)],
                                                c.points[size_t((point + 1) % n)], t);
}

TEST(WaypointCircuitLookup, FindsTheSamePointsAsAWalkOverTheDistances) {
    struct Case {
        const char* name;
        int missingNode;  // -1: every node present; else that entry of the list is empty
    };
    const Case cases[] = {{"ordered table", -1}, {"a missing node leaves gaps at 0", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene& scene = engine.CreateEmptyScene("Curve");
        auto& path = scene.CreateObject("Path");
        auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
        for (int k = 0; k < 9; ++k) {
            auto& node = path.CreateChild("Node" + std::to_string(k));
            // Uneven spacing and height, so every span differs.
            const float a = 0.7f * float(k) + 0.05f * float(k * k);
            node.transform().setPosition(
                Vec3(60.0f * std::sin(a), 0.3f * float(k), 45.0f * std::cos(a)));
            if (k == c.missingNode) circuit.waypointList.items.emplace_back();
            else circuit.waypointList.items.emplace_back(&node);
        }
        circuit.CachePositionsAndDistances();
        circuit.numPoints = int(circuit.waypointList.items.size());
        circuit.GetRoutePosition(0.0f);
        ASSERT_GT(circuit.Length, 0.0f);
        const float len = circuit.Length;
        // Lap ends, whole laps either way, the edges of the quick wraps, and no number at all.
        std::vector<float> at = {0.0f, -0.0f, len, -len, 2.0f * len, 3.5f * len, -2.5f * len};
        at.insert(at.end(), {std::nextafter(len, 0.0f), std::nextafter(2.0f * len, 0.0f),
                             std::nextafter(4.0f * len, 0.0f), 4.0f * len, std::nanf(""),
                             std::numeric_limits<float>::infinity()});
        for (float d : circuit.distances)
            at.insert(at.end(), {d, std::nextafter(d, -1e9f), std::nextafter(d, 1e9f)});
        for (float d = -3.0f * len; d < 5.0f * len; d += 1.37f) at.push_back(d);
        // Bit for bit: a NaN answer must be NaN in the same places.
        const auto expectSame = [](Vec3 got, Vec3 want, float d, const char* how) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_TRUE(got[axis] == want[axis] ||
                            (std::isnan(got[axis]) && std::isnan(want[axis])))
                    << how << " at " << d << " axis " << axis;
        };
        size_t hint = 0, far = 5;
        for (float d : at) {
            const Vec3 want = WalkedRoutePosition(circuit, d);
            expectSame(circuit.GetRoutePosition(d), want, d, "shared lookup");
            expectSame(circuit.GetRoutePosition(d, hint), want, d, "a caller's own lookup");
            expectSame(circuit.GetRoutePosition(d, far), want, d, "a caller's own lookup");
            // A route point heads from its position towards the one 0.1 further on, and a
            // caller's own lookup leaves the shared lookup's working values alone.
            const Kestrix::RoutePoint shared = circuit.GetRoutePoint(d);
            const float share = circuit.i;
            const Kestrix::RoutePoint own = circuit.GetRoutePoint(d, hint);
            expectSame(own.position, want, d, "a route point's position");
            expectSame(own.direction, shared.direction, d, "a route point's direction");
            EXPECT_TRUE(circuit.i == share || (std::isnan(share) && std::isnan(circuit.i)));
        }
        // Nodes moved and measured again: the curve follows them.
        path.Find("Node4")->transform().setPosition(Vec3(3.0f, 7.0f, -11.0f));
        circuit.CachePositionsAndDistances();
        circuit.Length = 0.0f;
        circuit.GetRoutePosition(0.0f);  // measures the new length
        ASSERT_NE(circuit.Length, len);
        for (float d = 0.0f; d < 2.0f * circuit.distances.back(); d += 3.1f)
            expectSame(circuit.GetRoutePosition(d, hint), WalkedRoutePosition(circuit, d), d,
                       "after the nodes moved");
    }
}

TEST(NoRaceManager, RacerComponentsStayIdleWithoutARaceManager) {
    testsupport::FreshGame game;
    Engine& engine = game.engine;
    Scene& scene = engine.CreateEmptyScene("Bare");
    auto& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (int k = 0; k < 4; ++k) {
        auto& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(Vec3(k % 2 ? 50.0f : 0.0f, 0, k / 2 ? 50.0f : 0.0f));
        circuit.waypointList.items.emplace_back(&node);
    }
    circuit.CachePositionsAndDistances();
    auto& racer = scene.CreateObject("Rider");
    auto& stats = racer.AddComponent<Statistics>();
    auto& tracker = racer.AddComponent<ProgressTracker>();
    racer.transform().setPosition(Vec3(30, 0, 0));
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_FALSE(stats.enabled());
    EXPECT_EQ(stats.lap, 0);
    EXPECT_EQ(tracker.progressDistance, 0.0f);
}

}  // namespace
