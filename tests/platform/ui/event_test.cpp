/*
 * Pins down how an event behaves when its listener list changes under it: cleared and refilled,
 * edited by a listener that is still running, or invoked again from inside a call. All but the
 * empty-listener test log calls into a local vector and compare the whole sequence, so a wrong
 * order, a repeat or an omission fails. Listeners capture those locals by reference, so both must
 * outlive the last Invoke.
 */
#include "platform/ui/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ui::Event;
using engine::ui::ListenerId;

TEST(UiEvent, RemoveAllThenAddRunsOnlyTheNewListener) {
    Event<> click;
    std::vector<std::string> ran;
    click.AddListener([&] { ran.push_back("scene binding"); });
    click.AddListener([&] { ran.push_back("second scene binding"); });

    click.RemoveAllListeners();
    click.AddListener([&] { ran.push_back("rewired"); });
    click.Invoke();

    EXPECT_EQ(ran, std::vector<std::string>{"rewired"});
    EXPECT_EQ(click.ListenerCount(), 1u);
}

TEST(UiEvent, RewiringFromInsideAListenerTakesEffectFromTheNextInvoke) {
    // A prompt's accept handler rewires the very button that is calling it.
    Event<> click;
    std::vector<std::string> ran;
    click.AddListener([&] {
        ran.push_back("first");
        click.RemoveAllListeners();
        click.AddListener([&] { ran.push_back("replacement"); });
    });
    click.AddListener([&] { ran.push_back("cleared before it ran"); });

    click.Invoke();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    click.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "replacement"}));
}

TEST(UiEvent, RemovingDuringInvokeSkipsListenersThatHaveNotRun) {
    Event<int> changed;
    std::vector<int> ran;
    // Declared ahead of the first listener, which captures it by reference and so reads the real
    // id at Invoke, not this 0.
    ListenerId third = 0;
    changed.AddListener([&](int v) {
        ran.push_back(v * 10 + 1);
        changed.RemoveListener(third);
    });
    const ListenerId second = changed.AddListener([&](int v) {
        ran.push_back(v * 10 + 2);
        changed.RemoveListener(second);  // removing itself while running
    });
    third = changed.AddListener([&](int v) { ran.push_back(v * 10 + 3); });

    changed.Invoke(1);
    changed.Invoke(2);
    // Invoke(1) logs 11 and drops the third, then logs 12 as the second drops itself; Invoke(2)
    // finds only the first and logs 21.
    EXPECT_EQ(ran, (std::vector<int>{11, 12, 21}));
    EXPECT_FALSE(changed.RemoveListener(third)) << "already gone";
    EXPECT_FALSE(changed.RemoveListener(0));
}

TEST(UiEvent, ReentrantInvokeAndOrderOfListeners) {
    Event<int> e;
    std::vector<int> ran;
    e.AddListener([&](int depth) {
        ran.push_back(depth);
        if (depth < 2) e.Invoke(depth + 1);
    });
    e.AddListener([&](int depth) { ran.push_back(100 + depth); });
    e.Invoke(0);
    // The nested calls finish first: 0, 1 and 2 are logged on the way in, then the second listener
    // logs 102, 101 and 100 as the calls unwind.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 102, 101, 100}));
}

TEST(UiEvent, EmptyListenerIsNotAdded) {
    Event<> e;
    EXPECT_EQ(e.AddListener(nullptr), 0u);
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Invoke();  // nothing to call, nothing to crash
}
