// The remembered lookups give what a fresh GetComponentInParent / GetComponent gives after every
// change that could move the answer: components added nearer, the one found being destroyed, a
// component swapped for another, the object moved to another parent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/ComponentLookup.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// Two lookups are checked against this type: one that may answer from a parent object and one that
// answers from the object itself.
struct Gauge : Component {};
struct Dial : Gauge {};  // found as a Gauge too
struct Other : Component {};

TEST(ComponentLookupTest, FollowsEveryChangeThatMovesTheAnswer) {
    Engine e;
    Scene& scene = e.CreateEmptyScene("Lookup");
    SceneObject& top = scene.CreateObject("Top");
    SceneObject& middle = top.CreateChild("Middle");
    SceneObject& self = middle.CreateChild("Self");
    SceneObject& elsewhere = scene.CreateObject("Elsewhere");
    self.AddComponent<Other>();
    Kestrix::ParentLookup<Gauge> up;
    Kestrix::OwnLookup<Gauge> own;

    // Destroy only marks a component. The steps run a frame to have it really gone, so "marked"
    // and "gone" are tested as separate states.
    const auto frame = [&] { e.Tick(1.0f / 60.0f); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Filled in when the adding steps run and read by later destroying steps, so the steps must
    // run in the listed order.
    Gauge* onMiddle = nullptr;
    Gauge* onSelf = nullptr;
    const std::vector<Step> steps = {
        {"nothing anywhere", [] {}},
        {"a gauge on the top object", [&] { top.AddComponent<Gauge>(); }},
        {"a nearer gauge on the middle object", [&] { onMiddle = &middle.AddComponent<Dial>(); }},
        {"another component on the own object", [&] { self.AddComponent<Other>(); }},
        {"a gauge on the own object", [&] { onSelf = &self.AddComponent<Gauge>(); }},
        {"the own gauge marked for destruction", [&] { e.Destroy(onSelf); }},
        {"the own gauge gone", frame},
        {"the middle gauge destroyed and an unrelated one added in its place",
         [&] {
             // No lookup is asked between these changes, so both arrive at once: the middle object
             // has as many components as before, but none is a Gauge. A lookup that compared only
             // the count would keep the destroyed one.
             e.Destroy(onMiddle);
             frame();
             middle.AddComponent<Other>();
         }},
        {"an unrelated component swapped for a gauge",
         [&] {
             // The last component is the Other added by the step before; a component added in
             // between would be destroyed instead.
             e.Destroy(middle.components().back().get());
             frame();
             middle.AddComponent<Gauge>();
         }},
        {"moved under an object without gauges", [&] { self.SetParent(&elsewhere); }},
        {"a gauge on the new parent", [&] { elsewhere.AddComponent<Dial>(); }},
        {"moved back", [&] { self.SetParent(&middle); }},
        {"a frame with nothing changed", frame},
    };
    for (const Step& s : steps) {
        s.change();
        // Asked twice: once after the change, once from what was remembered.
        for (int ask = 0; ask < 2; ++ask) {
            // The fresh search is the expected value, so no step has to spell out its answer, null
            // included.
            EXPECT_EQ(up.Get(self), self.GetComponentInParent<Gauge>()) << s.what;
            EXPECT_EQ(own.Get(self), self.GetComponent<Gauge>()) << s.what;
        }
    }
}

// One lookup is handed two objects in turn. Neither object changes between the calls, so only the
// different argument can tell it that the remembered gauge does not apply.
TEST(ComponentLookupTest, AskedFromAnotherObjectSearchesAgain) {
    Engine e;
    Scene& scene = e.CreateEmptyScene("Lookup");
    SceneObject& a = scene.CreateObject("A");
    SceneObject& b = scene.CreateObject("B");
    auto& ga = a.AddComponent<Gauge>();
    auto& gb = b.AddComponent<Gauge>();
    Kestrix::ParentLookup<Gauge> lookup;
    EXPECT_EQ(lookup.Get(a), &ga);
    EXPECT_EQ(lookup.Get(b), &gb);
}

}  // namespace
