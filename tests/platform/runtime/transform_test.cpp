// World placement cache: every read must equal a fresh walk up the parent chain, bit for bit,
// whatever changed since the last read (own locals, an ancestor's, the parent itself).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

using namespace engine;

namespace {

// The uncached derivation, as the engine computed it before world values were cached.
Mat4 FreshMatrix(const Transform& t) {
    Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                 glm::scale(Mat4(1.0f), t.localScale());
    if (const Transform* p = t.parent()) return FreshMatrix(*p) * local;
    return local;
}
Vec3 FreshPosition(const Transform& t) {
    if (const Transform* p = t.parent())
        return Vec3(FreshMatrix(*p) * Vec4(t.localPosition(), 1.0f));
    return t.localPosition();
}
Quat FreshRotation(const Transform& t) {
    if (const Transform* p = t.parent())
        return glm::normalize(FreshRotation(*p) * t.localRotation());
    return t.localRotation();
}
Vec3 FreshInversePoint(const Transform& t, Vec3 world) {
    if (!t.parent())
        return (glm::inverse(t.localRotation()) * (world - t.localPosition())) / t.localScale();
    return Vec3(glm::inverse(FreshMatrix(t)) * Vec4(world, 1.0f));
}
Vec3 FreshScale(const Transform& t) {
    if (const Transform* p = t.parent()) return FreshScale(*p) * t.localScale();
    return t.localScale();
}

template <class T>
std::string Show(const T& v) {
    std::ostringstream os;
    const float* f = reinterpret_cast<const float*>(&v);
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) os << (i ? " " : "") << f[i];
    return os.str();
}

template <class T>
::testing::AssertionResult SameBits(const char* what, const T& got, const T& want) {
    // Bit for bit on purpose: a cached read must be the very floats a fresh derivation gives.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    if (std::memcmp(&got, &want, sizeof(T)) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": got " << Show(got) << ", want " << Show(want);
}

// Every world read of t against the fresh derivation.
::testing::AssertionResult MatchesFresh(const Transform& t) {
    const Vec3 probe(0.3f, -1.7f, 2.9f);
    const Mat4 m = FreshMatrix(t);
    for (auto r : {SameBits("position", t.position(), FreshPosition(t)),
                   SameBits("rotation", t.rotation(), FreshRotation(t)),
                   SameBits("lossyScale", t.lossyScale(), FreshScale(t)),
                   SameBits("forward", t.forward(), FreshRotation(t) * math::Forward),
                   SameBits("localToWorld", t.localToWorld(), m),
                   SameBits("worldToLocal", t.worldToLocal(), glm::inverse(m)),
                   SameBits("TransformPoint", t.TransformPoint(probe), Vec3(m * Vec4(probe, 1.0f))),
                   SameBits("InverseTransformPoint", t.InverseTransformPoint(probe),
                            FreshInversePoint(t, probe))})
        if (!r) return r << " (object " << t.gameObject().name() << ")";
    return ::testing::AssertionSuccess();
}

// Grandparent G → parent P → child C, each turned, scaled unevenly and offset, plus a spare root
// O to move things under.
class TransformCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = &engine.CreateEmptyScene("S");
        g = &scene->CreateObject("G");
        p = &g->CreateChild("P");
        c = &p->CreateChild("C");
        o = &scene->CreateObject("O");
        Place(*g, Vec3(10, 2, -3), Vec3(0, 30, 0), Vec3(2, 2, 2));
        Place(*p, Vec3(0, 1, 4), Vec3(20, 0, 45), Vec3(1, 3, 0.5f));
        Place(*c, Vec3(1, -2, 0.5f), Vec3(-10, 70, 5), Vec3(0.8f, 1.2f, 1.5f));
        Place(*o, Vec3(-5, 0, 7), Vec3(0, -120, 10), Vec3(1.5f, 1, 1));
    }
    static void Place(SceneObject& obj, Vec3 pos, Vec3 euler, Vec3 scale) {
        obj.transform().setLocalPosition(pos);
        obj.transform().setLocalEulerAngles(euler);
        obj.transform().setLocalScale(scale);
    }
    void ReadAll() {
        for (SceneObject* obj : {g, p, c, o}) ASSERT_TRUE(MatchesFresh(obj->transform()));
    }
    Engine engine;
    Scene* scene = nullptr;
    SceneObject *g = nullptr, *p = nullptr, *c = nullptr, *o = nullptr;
};

TEST_F(TransformCacheTest, EveryChangeAfterAWarmCacheShowsInTheNextRead) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Vec3 v(0.25f, -0.5f, 3);
    const Quat q = math::Euler(Vec3(15, -40, 5));
    const std::vector<Case> cases = {
        {"own local position", [&] { c->transform().setLocalPosition(v); }},
        {"own local rotation", [&] { c->transform().setLocalRotation(q); }},
        {"own local euler angles", [&] { c->transform().setLocalEulerAngles(v * 30.0f); }},
        {"own local scale", [&] { c->transform().setLocalScale(v); }},
        {"own Rotate", [&] { c->transform().Rotate(Vec3(0, 5, 0)); }},
        {"parent local position", [&] { p->transform().setLocalPosition(v); }},
        {"parent local rotation", [&] { p->transform().setLocalRotation(q); }},
        {"parent local scale", [&] { p->transform().setLocalScale(v); }},
        {"grandparent local position", [&] { g->transform().setLocalPosition(v); }},
        {"grandparent local rotation", [&] { g->transform().setLocalRotation(q); }},
        {"grandparent local scale", [&] { g->transform().setLocalScale(v); }},
        {"grandparent world position", [&] { g->transform().setPosition(v); }},
        {"parent world rotation", [&] { p->transform().setRotation(q); }},
        {"parent Translate", [&] { p->transform().Translate(v); }},
        {"parent LookAt", [&] { p->transform().LookAt(Vec3(40, 0, 0)); }},
        {"child moved to another root, keeping world", [&] { c->SetParent(o, true); }},
        {"child moved to another root, keeping locals", [&] { c->SetParent(o, false); }},
        {"child made a root", [&] { c->SetParent(nullptr, false); }},
        {"parent made a root", [&] { p->SetParent(nullptr, false); }},
        {"parent moved under the spare root", [&] { p->SetParent(o, false); }},
        {"grandparent moved under the spare root", [&] { g->SetParent(o, false); }},
        {"child moved away and back while its old parent moved",
         [&] {
             c->SetParent(o, false);
             p->transform().setLocalPosition(v);
             (void)p->transform().position();
             c->SetParent(p, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();  // a fresh scene for each case
        ReadAll();
        const Mat4 before = c->transform().localToWorld();
        k.change();
        ReadAll();
        const Mat4 after = FreshMatrix(c->transform());
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bits, as SameBits compares
        EXPECT_NE(std::memcmp(&before, &after, sizeof(Mat4)), 0)
            << "the case must move the child, or it shows nothing";
        // A second change of the same kind after reads: the cache must not stick to the first.
        g->transform().setLocalPosition(g->transform().localPosition() + Vec3(1, 0, 0));
        ReadAll();
    }
}

TEST_F(TransformCacheTest, ARootUndoesItsPlacementAsItsInverseMatrixWould) {
    // Roots take a shortcut past the matrix; it must land where the inverse matrix does.
    for (SceneObject* root : {g, o}) {
        const Mat4 inverse = glm::inverse(FreshMatrix(root->transform()));
        for (Vec3 w : {Vec3(0), Vec3(3, -4, 12), Vec3(-100, 20, 0.5f)}) {
            const Vec3 local = root->transform().InverseTransformPoint(w);
            EXPECT_LT(glm::distance(local, Vec3(inverse * Vec4(w, 1.0f))), 1e-4f) << root->name();
            EXPECT_LT(glm::distance(root->transform().TransformPoint(local), w), 1e-3f);
        }
    }
}

TEST_F(TransformCacheTest, WorldSettersUnderATurnedScaledParentLandWhereAsked) {
    Transform& t = c->transform();
    for (int i = 0; i < 5; ++i) {
        // The parent moves between writes: its cached inverse, used by setPosition, must follow.
        p->transform().setLocalEulerAngles(Vec3(10.0f * float(i), 45, 0));
        g->transform().setLocalScale(Vec3(1.0f + 0.5f * float(i), 2, 1));
        const Vec3 target(3.0f * float(i), -1, 8);
        const Quat facing = math::Euler(Vec3(0, 25.0f * float(i), 0));
        t.setPosition(target);
        t.setRotation(facing);
        ASSERT_TRUE(MatchesFresh(t));
        EXPECT_NEAR(glm::distance(t.position(), target), 0.0f, 1e-4f) << "step " << i;
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), facing)), 1.0f, 1e-5f) << "step " << i;
        EXPECT_NEAR(
            glm::distance(p->transform().InverseTransformPoint(t.position()), t.localPosition()),
            0.0f, 1e-4f);
    }
}

TEST_F(TransformCacheTest, ANewParentAtAFreedAddressIsNotMistakenForTheOld) {
    SceneObject* x = &scene->CreateObject("X");
    Place(*x, Vec3(4, 0, 0), Vec3(0, 30, 0), Vec3(1, 2, 1));
    SceneObject& kid = x->CreateChild("Kid");
    kid.transform().setLocalPosition(Vec3(0, 0, 1));
    ASSERT_TRUE(MatchesFresh(kid.transform()));  // the kid's cache now names X and its stamp
    // Lifted out without a read, so the cache still names X when X dies.
    std::unique_ptr<SceneObject> held = x->DetachChild(&kid);
    const SceneObject* freed = x;
    Object::Destroy(x);
    engine.Tick(1.0f / 60);
    // Objects of one size tend to come back at the address just freed; the stamps must tell the
    // new parent apart even then, though it too has read its placement once.
    SceneObject& y = scene->CreateObject("Y");
    Place(y, Vec3(100, 0, 0), Vec3(0, 90, 0), Vec3(3, 1, 1));
    (void)y.transform().localToWorld();
    y.AdoptChild(std::move(held));
    EXPECT_TRUE(MatchesFresh(kid.transform())) << (&y == freed ? "reused address" : "new address");
}

TEST_F(TransformCacheTest, ObjectsBuiltByABackgroundLoadAndSurvivorsReadTrue) {
    engine.RegisterScene("Loaded", 3, [](Scene& s) {
        SceneObject& root = s.CreateObject("Root");
        root.transform().setLocalPosition(Vec3(1, 2, 3));
        root.transform().setLocalEulerAngles(Vec3(0, 45, 0));
        SceneObject& child = root.CreateChild("Child");
        child.transform().setLocalPosition(Vec3(0, 0, 2));
        (void)child.transform().position();  // read while built: the cache must not go stale
        root.transform().setLocalScale(Vec3(2, 2, 2));
    });
    Object::DontDestroyOnLoad(*g);
    ReadAll();
    auto op = engine.RequestLoadAsync("Loaded");
    for (int i = 0; i < 5 && !op->isDone(); ++i) engine.Tick(1.0f / 60);
    ASSERT_TRUE(op->isDone());
    SceneObject* child = engine.Find("Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(MatchesFresh(child->transform()));
    // The survivor's subtree moved scenes; it still follows its root.
    g->transform().setLocalPosition(Vec3(0, 9, 0));
    EXPECT_TRUE(MatchesFresh(c->transform()));
}

// Random writes, reparentings and reads of a small forest, each read checked bit for bit.
TEST(TransformCacheFuzz, InterleavedWritesReparentingsAndReadsAlwaysMatchAFreshWalk) {
    Engine engine;
    Scene& scene = engine.CreateEmptyScene("S");
    std::vector<SceneObject*> nodes;
    for (int r = 0; r < 2; ++r) {
        SceneObject* at = &scene.CreateObject("R" + std::to_string(r));
        nodes.push_back(at);
        for (int d = 0; d < 4; ++d) {
            at = &at->CreateChild("N" + std::to_string(r) + std::to_string(d));
            nodes.push_back(at);
        }
    }
    std::mt19937 rng(29);
    auto uni = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto pick = [&]() {
        return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
    };
    auto vec = [&](float lo, float hi) { return Vec3(uni(lo, hi), uni(lo, hi), uni(lo, hi)); };
    for (int step = 0; step < 3000; ++step) {
        SceneObject* n = pick();
        Transform& t = n->transform();
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
            case 0: t.setLocalPosition(vec(-10, 10)); break;
            case 1: t.setLocalEulerAngles(vec(0, 360)); break;
            case 2: t.setLocalScale(vec(0.5f, 2)); break;
            case 3: t.setPosition(vec(-10, 10)); break;
            case 4: t.setRotation(math::Euler(vec(0, 360))); break;
            case 5: {
                SceneObject* to = pick();
                n->SetParent(to == n ? nullptr : to, uni(0, 1) < 0.5f);  // cycles are refused
                break;
            }
            default: break;  // reads only
        }
        for (int reads = 0; reads < 3; ++reads)
            ASSERT_TRUE(MatchesFresh(pick()->transform())) << "step " << step;
    }
    for (SceneObject* n : nodes) EXPECT_TRUE(MatchesFresh(n->transform()));
}

}  // namespace
