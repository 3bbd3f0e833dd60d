// Signals between layers: who is told, in which order, and that a gone owner never is.
#include "platform/runtime/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Lifetime;
using engine::Signal;

namespace {

struct Owner : Lifetime {
    void Die() { EndLife(); }
};

TEST(Signal, TellsLiveSubscribersInRankOrderThenSubscriptionOrder) {
    Signal<int> signal;
    Owner level, store, other;
    std::vector<std::string> told;
    // Subscribed in the "wrong" order: the ranks still put the store (0) before the level (1).
    signal.Subscribe(
        level, [&](int v) { told.push_back("level " + std::to_string(v)); }, 1);
    signal.Subscribe(
        store, [&](int v) { told.push_back("store " + std::to_string(v)); }, 0);
    signal.Subscribe(
        other, [&](int v) { told.push_back("other " + std::to_string(v)); }, 0);
    signal.Raise(7);
    EXPECT_EQ(told, (std::vector<std::string>{"store 7", "other 7", "level 7"}));

    told.clear();
    signal.RaiseRanks(1, 1, 8);
    EXPECT_EQ(told, std::vector<std::string>{"level 8"});
}

TEST(Signal, AGoneOwnerIsNeverToldAndIsDropped) {
    Signal<> signal;
    auto gone = std::make_unique<Owner>();
    Owner stays;
    int goneCalls = 0, staysCalls = 0;
    signal.Subscribe(*gone, [&] { ++goneCalls; });
    signal.Subscribe(stays, [&] { ++staysCalls; });
    gone->Die();  // destroyed without unsubscribing
    signal.Raise();
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(staysCalls, 1);
    EXPECT_EQ(signal.SubscriberCount(), 1u);
    // A new owner at the freed address is a new subscriber, not the old one.
    gone.reset();
    auto fresh = std::make_unique<Owner>();
    signal.Subscribe(*fresh, [&] { ++goneCalls; });
    signal.Raise();
    EXPECT_EQ(goneCalls, 1);
    EXPECT_EQ(signal.SubscriberCount(), 2u);
}

TEST(Signal, SubscribingAgainReplacesAndUnsubscribingDuringARaiseSkipsTheRest) {
    Signal<> signal;
    Owner a, b;
    std::vector<std::string> told;
    signal.Subscribe(a, [&] { told.push_back("a1"); });
    signal.Subscribe(b, [&] { told.push_back("b"); });
    signal.Subscribe(a, [&] {
        told.push_back("a2");
        signal.Unsubscribe(b);
    });
    EXPECT_EQ(signal.SubscriberCount(), 2u);
    signal.Raise();
    EXPECT_EQ(told, std::vector<std::string>{"a2"});  // a kept its place; b left before its turn
    signal.Raise();
    EXPECT_EQ(told, (std::vector<std::string>{"a2", "a2"}));
}

}  // namespace
